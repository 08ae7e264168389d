#pragma once

#include "common/storeservice_page.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppLineLabel;
class ApplicationTextLabel;
class NoBearigCommandLinkButton;
class ScrollArea;

// The information strip of an application's detail header: under a thin
// line, one column each for the category, the package name with "Copy",
// the size, the last update with "Ask for update", and the developer, in a
// strip that scrolls sideways when the card is narrow. A column without a
// value is hidden, and the whole strip when none has one.
class DetailInfoStrip : public QWidget
{
    Q_OBJECT
public:
    enum Column { Category = 0, PackageName, Size, VersionUpdate, Developer, ColumnCount };

    static constexpr int kMinimumColumnWidth = 150;

    explicit DetailInfoStrip(QWidget *parent = nullptr);
    ~DetailInfoStrip() override;

    // Shows the record's values with the version and size in force and
    // decides which columns show; hides the strip when none does.
    void showValues(const StoreService::_DetailsPage_Card &details, const QString &version, qint64 size);
    // Every column gets max(150, (cardWidth - 100) / shown columns) pixels;
    // with no column shown (or none decided yet) the strip hides.
    void fitColumns(int cardWidth);
    // As last decided; false before the first showValues.
    bool isColumnShown(Column column) const;
    int shownColumnCount() const;

    // Gives the texts the ink of `owner`'s window again.
    void applyColours(const QWidget *owner);

    QWidget *column(Column column) const;
    AppLineLabel *divider(Column column) const;
    ApplicationTextLabel *valueLabel(Column column) const;
    ApplicationTextLabel *titleLabel(Column column) const;
    NoBearigCommandLinkButton *copyButton() const { return m_copyButton; }
    NoBearigCommandLinkButton *askButton() const { return m_askButton; }
    ApplicationTextLabel *askStatusLabel() const { return m_askStatus; }
    ScrollArea *scrollArea() const { return m_scrollArea; }

private:
    QWidget *makeColumn(Column column, const QString &title, const char *sample, QWidget *valueLine);

    ScrollArea *m_scrollArea = nullptr;
    QList<QWidget *> m_columns;
    QList<AppLineLabel *> m_dividers;
    QList<ApplicationTextLabel *> m_titles;
    QList<ApplicationTextLabel *> m_values;
    QList<bool> m_shown; // by Column; empty until the first showValues
    NoBearigCommandLinkButton *m_copyButton = nullptr;
    NoBearigCommandLinkButton *m_askButton = nullptr;
    ApplicationTextLabel *m_askStatus = nullptr;
};
