#pragma once

#include "common/windowstatemanagerment.h"

#include <QList>
#include <QSize>
#include <QWidget>

class AppApplicationItem;
class CustomSpinner;
class QStandardItemModel;

namespace Rvk {
namespace Widget {
class DListView;
}
} // namespace Rvk

// A grid of application entries whose column count follows the main
// window's size class. It sizes itself to its rows, so that the page around
// it scrolls, not the grid; below the rows it can show a spinner while the
// page fetches more entries. The page makes and fills the entries; the grid
// only places them, and owns them once handed over.
class App3AdapterScrollListWidget : public QWidget
{
    Q_OBJECT

public:
    enum ItemType {
        ItemOther = 0,
        ItemWidget = 1, // entries whose own heights make the row heights
    };
    Q_ENUM(ItemType)

    enum HeightPolicy {
        HeightByMaxRow = 0, // the rows' height, or none for a maximum row of 0
        HeightToRows = 1,   // the rows' height plus the spinner's while shown
    };
    Q_ENUM(HeightPolicy)

    // `stopSpinnerNow` hides the spinner at once (every page asks for it).
    App3AdapterScrollListWidget(QWidget *parent, bool stopSpinnerNow, ItemType type);
    ~App3AdapterScrollListWidget() override;

    // Item type 1 only. Replaces the entries; the old ones are disposed of,
    // so the new list must not hold any of them. `hasMore`: whether the page
    // can fetch further entries.
    void setWidgetList(const QList<AppApplicationItem *> &entries, bool hasMore);
    // Item type 1 only. Appends the entries.
    void addWidgetList(const QList<AppApplicationItem *> &entries, bool hasMore);
    // Inserts one entry (at the end for a row past the last); lays out later.
    void addItem(int row, AppApplicationItem *entry);
    // A row past the last changes nothing; lays out later.
    void removeItem(int row);
    // Deletes every entry at once; lays out later.
    void clear();

    void startSpinner();
    void stopSpinner();
    // false also stops the spinner.
    void setNeedSpinner(bool need);

    void setHeightPolicy(HeightPolicy policy);
    // Under policy 0: 0 collapses the grid, a negative value sets no limit.
    void setMaxRow(int maxRow);
    void setSmallColumn(int count);
    void setMiddleColumn(int count);
    void setBigColumn(int count);
    int getSmallColumn() const;
    int getMiddleColumn() const;
    int getBigColumn() const;
    void setMaxCount(int count);
    int getMaxCount() const;

    int getAllCount() const;
    int getCurrentColumn() const;
    int getCurrentSuitableHeight() const;
    // The first entry's height; -1 without entries or for another item type.
    int getItemHeight() const;

    QList<AppApplicationItem *> entries() const;
    Rvk::Widget::DListView *listView() const;
    CustomSpinner *spinner() const;
    QStandardItemModel *model() const;
    // The height the rows need, the list's frame included.
    int listHeight() const;

Q_SIGNALS:
    // The page should fetch the next entries after the `currentCount` shown.
    void fetchMore(int currentCount);
    void heightChanged(int oldHeight, int newHeight);
    void sig_sizeChanged(QSize iSize);

public Q_SLOTS:
    void mainResizeEvent(QSize size);
    void slotScrollBarValueChanged(int value);
    void slotWindowSizeChanged(WindowStateManagerment::WindowSize state);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void appendRows(const QList<AppApplicationItem *> &entries);
    void handleHeight();
    void layoutLater();

    Rvk::Widget::DListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    CustomSpinner *m_spinner = nullptr;
    ItemType m_itemType = ItemWidget;
    HeightPolicy m_heightPolicy = HeightToRows;
    QList<AppApplicationItem *> m_entries;
    int m_maxCount = 2000;
    int m_count = 0;
    int m_maxRow = 3;
    int m_rowCount = 0;
    int m_currentColumn = 2;
    int m_smallColumn = 2;
    int m_middleColumn = 3;
    int m_bigColumn = 5;
    bool m_needSpinner = true;
    bool m_hasMore = false;
    int m_currentSuitableHeight = -1;
    int m_listHeight = 0;
};
