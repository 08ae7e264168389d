#include "cards/appscrollpagedfetchdatacard.h"

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/appsmallrecommendwidget.h"
#include "services/cservicesinterfaceex.h"

#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kAppListCard = 11;

} // namespace

AppScrollPagedFetchDataCard::AppScrollPagedFetchDataCard(QWidget *parent)
    : AppScrollPagedFetchDataCard(nullptr, parent)
{
}

AppScrollPagedFetchDataCard::AppScrollPagedFetchDataCard(CServicesInterfaceEx *client, QWidget *parent)
    : BaseCard(parent)
    , m_listWidget(new App3AdapterScrollListWidget(this, true, App3AdapterScrollListWidget::ItemWidget))
    , m_client(client)
    , m_injectedClient(client != nullptr)
{
    if (Utils::getBAppIsFinished())
        return;
    initUi();
    initConnections();
}

AppScrollPagedFetchDataCard::~AppScrollPagedFetchDataCard() = default;

void AppScrollPagedFetchDataCard::initUi()
{
    setContentsMargins(40, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_listWidget);
    // Sized to its rows and the spinner: under the row-limit policy the grid
    // leaves its list view unsized, and a top-aligned view it does not size
    // shows no row at all.
    m_listWidget->setHeightPolicy(App3AdapterScrollListWidget::HeightToRows);
    m_listWidget->setNeedSpinner(true);
    m_listWidget->stopSpinner();
}

void AppScrollPagedFetchDataCard::initConnections()
{
    connect(m_listWidget, &App3AdapterScrollListWidget::fetchMore, this,
            &AppScrollPagedFetchDataCard::slot_onFectchPageData);
}

void AppScrollPagedFetchDataCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data || card.card_type != kAppListCard)
        return;
    addData(*static_cast<StoreService::_AppList_Card *>(data));
}

void AppScrollPagedFetchDataCard::addData(const StoreService::_AppList_Card &card)
{
    if (!m_filled || card.card_def.max_rows != m_cardData.card_def.max_rows)
        setMaxRow(m_isNeedMaxRow ? card.card_def.max_rows : -1);
    m_filled = true;
    m_cardData.card_def = card.card_def;
    m_cardData.current_page = card.current_page;
    m_cardData.has_next_page = card.has_next_page;
    m_cardData.datas.append(card.datas);
    appendItem(card.datas);
}

void AppScrollPagedFetchDataCard::appendItem(const QList<StoreService::_AppBriefInfo> &apps)
{
    QList<AppApplicationItem *> entries;
    for (const StoreService::_AppBriefInfo &app : apps) {
        auto *entry = new AppSmallRecommendWidget(app, this);
        insertItem(entry);
        entries.append(entry);
    }
    m_listWidget->addWidgetList(entries, m_cardData.has_next_page != 0);
}

void AppScrollPagedFetchDataCard::setMaxRow(int iMax)
{
    m_listWidget->setMaxRow(iMax);
}

void AppScrollPagedFetchDataCard::setIsNeedMaxRow(bool isNeed)
{
    m_isNeedMaxRow = isNeed;
}

void AppScrollPagedFetchDataCard::slot_onFectchPageData(int iCurrentAllCount)
{
    Q_UNUSED(iCurrentAllCount)
    if (m_isLoading || m_cardData.has_next_page == 0)
        return;
    // The process's client is looked up only when a page is wanted: a card
    // that never pages starts no client.
    CServicesInterfaceEx *client = m_injectedClient ? m_client.data() : CSingleton<CServicesInterfaceEx>::getInstace();
    if (!client)
        return;
    m_isLoading = true;
    // The answer names no id: the callback takes it from the ticket, which
    // is known before any answer can arrive on this thread.
    auto asked = std::make_shared<qulonglong>(0);
    const AnswerTicket ticket = client->getAppsListCardNextDataAsyn(
        m_cardData.card_def.uri, m_cardData.current_page + 1, m_cardData.card_def.page_results, this,
        [this, asked](StoreService::ServicesInterface ret, const QString &uri,
                      const StoreService::PageTitle_Card &title, const StoreService::SearchNoResult_Card &noResult,
                      const StoreService::AppList_Card &list) {
            slot_replySearchAppPageData(*asked, ret, uri, title, noResult, list);
        });
    *asked = ticket.id();
    m_requestId = ticket.id();
}

void AppScrollPagedFetchDataCard::slot_replySearchAppPageData(qulonglong replyCount, StoreService::ServicesInterface ret,
                                                              const QString &uri,
                                                              const StoreService::PageTitle_Card &pageTitleCard,
                                                              const StoreService::SearchNoResult_Card &searchNoResCard,
                                                              const StoreService::AppList_Card &businessPage)
{
    Q_UNUSED(pageTitleCard)
    Q_UNUSED(searchNoResCard)
    if (!m_isLoading || replyCount != m_requestId || uri != m_cardData.card_def.uri)
        return;
    // A reply without this list's card (the reader keeps only a list card
    // of the asked address) would leave the card without its address.
    if (ret == StoreService::ServicesSuccess && businessPage.card_def.card_type == kAppListCard)
        addData(businessPage);
    m_listWidget->stopSpinner();
    m_isLoading = false;
}

StoreService::_AppList_Card AppScrollPagedFetchDataCard::cardData() const
{
    return m_cardData;
}

bool AppScrollPagedFetchDataCard::isLoading() const
{
    return m_isLoading;
}

App3AdapterScrollListWidget *AppScrollPagedFetchDataCard::listWidget() const
{
    return m_listWidget;
}
