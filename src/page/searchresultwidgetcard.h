#pragma once

#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"

#include <QString>
#include <QWidget>

#include <QWheelEvent>

// The paged application list of search, tag and list pages, which the card
// page shows in place of its column when its page holds an application list.
// Its content is still to come: it keeps the address and the page and
// reports the page as loaded once, from the event loop.
class SearchResultWidgetCard : public QWidget
{
    Q_OBJECT

public:
    explicit SearchResultWidgetCard(QWidget *parent = nullptr);

    // The page address; before loadConfigData().
    void setParam(const QString &address);
    QString param() const;
    // The page reply the card page received.
    void loadConfigData(const StoreService::_Business_Page &page);
    StoreService::_Business_Page configData() const;
    bool getBackToTopVisible() const;

public Q_SLOTS:
    void slotBackToTopClicked();
    void slotMouseWheelRolled(QWheelEvent *event);

Q_SIGNALS:
    // The page's first list is in (1), or could not be had (0, -1).
    void sigAppListFirstLoadComplete(StoreService::ServicesInterface result);
    void sigBackToTopVisible(bool visible);
    // Emitted by the card page on this page; heard by its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

private:
    QString m_address;
    StoreService::_Business_Page m_page;
    bool m_backToTopVisible = false;
};
