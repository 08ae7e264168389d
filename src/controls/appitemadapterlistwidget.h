#pragma once

#include "common/windowstatemanagerment.h"

#include <QList>
#include <QWidget>

class AppApplicationItem;
class SwitchPageWidget;

// Application entries laid out as pages of a fixed number of rows and a
// column count that follows the main window's size class, shown one page at
// a time in a carousel the user pages through. The card that shows it makes
// the entries; the grid owns the entries of its current list.
class AppItemAdapterListWidget : public QWidget
{
    Q_OBJECT

public:
    enum ListOrientation {
        OrientationRows = 1,    // a page fills row by row
        OrientationColumns = 2, // a page fills column by column
    };
    Q_ENUM(ListOrientation)

    enum ItemType {
        ItemOther = 0,
        ItemWidget = 1, // the only type that is laid out
    };
    Q_ENUM(ItemType)

    enum CountAdapterType {
        AdapterAllPages = 1,
        AdapterFirstPageOnly = 2, // the carousel shows only its first page
    };
    Q_ENUM(CountAdapterType)

    // Takes the entries but lays nothing out until a setter asks for it.
    AppItemAdapterListWidget(QWidget *parent, QList<AppApplicationItem *> entries, int rows,
                             ListOrientation orientation, ItemType type);
    // Deletes the entries of the current list.
    ~AppItemAdapterListWidget() override;

    // Item type 1 only: deletes every current entry and lays the new ones
    // out, so the new list must not hold any of them.
    void setWidgetList(QList<AppApplicationItem *> entries);
    // Keeps the current entries as hidden children (a later list may hand
    // them in again) and lays the new ones out.
    void setWidgetListRefresh(QList<AppApplicationItem *> entries);
    // Below 1 means 3.
    void setRow(int rows);
    void setListOrientation(ListOrientation orientation);
    void setAdapterType(CountAdapterType type);
    // Take effect the next time the column count is chosen.
    void setSmallColumnCount(int count);
    void setMiddlelColumnCount(int count);
    void setBiglColumnCount(int count);
    void setSwitchBtnLayoutMargin(int left, int top, int right, int bottom);
    void startAnimationTiming();
    void stopAnimationTiming();

    int getCount() const;
    int rowCount() const;
    int columnCount() const;
    QList<AppApplicationItem *> entries() const;
    SwitchPageWidget *switchPageWidget() const;

Q_SIGNALS:
    // The carousel has reached its last page: the card may add entries.
    void fetchData();

public Q_SLOTS:
    void slot_windowSizeChanged(WindowStateManagerment::WindowSize iState);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void takeEntries(const QList<AppApplicationItem *> &entries, bool show);
    void updateColumn();

    QList<AppApplicationItem *> m_entries;
    SwitchPageWidget *m_carousel = nullptr;
    int m_rows = 3;
    int m_columns = 2;
    int m_smallColumn = 2;
    int m_middleColumn = 3;
    int m_bigColumn = 5;
    ListOrientation m_orientation = OrientationRows;
    ItemType m_itemType = ItemWidget;
    CountAdapterType m_adapterType = AdapterAllPages;
};
