#include "page/searchresultwidgetcard.h"

#include <QMetaObject>

SearchResultWidgetCard::SearchResultWidgetCard(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("SearchResultWidgetCard"));
    connect(this, &SearchResultWidgetCard::sigBackToTopClicked, this, &SearchResultWidgetCard::slotBackToTopClicked);
    connect(this, &SearchResultWidgetCard::sigMouseWheelRolled, this, &SearchResultWidgetCard::slotMouseWheelRolled);
}

void SearchResultWidgetCard::setParam(const QString &address)
{
    m_address = address;
}

QString SearchResultWidgetCard::param() const
{
    return m_address;
}

void SearchResultWidgetCard::loadConfigData(const StoreService::_Business_Page &page)
{
    m_page = page;
    // The host may still be setting the page up when this returns.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT sigAppListFirstLoadComplete(StoreService::ServicesSuccess); },
        Qt::QueuedConnection);
}

StoreService::_Business_Page SearchResultWidgetCard::configData() const
{
    return m_page;
}

bool SearchResultWidgetCard::getBackToTopVisible() const
{
    return m_backToTopVisible;
}

void SearchResultWidgetCard::slotBackToTopClicked()
{
}

void SearchResultWidgetCard::slotMouseWheelRolled(QWheelEvent *event)
{
    Q_UNUSED(event)
}
