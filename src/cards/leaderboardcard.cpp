/*
 * Turns a ranking record into numbered rows and decides which of them show. updateData copies the
 * record, addRows makes one hidden row per application and registers it through addFilterEntry,
 * and doFilterLayout then shows, numbers and hands the chosen rows to the grid. Later changes of
 * the filter setting or of the installed applications run doFilterLayout again on the rows already
 * made. The grid pointer doubles as the sign that the card was built, so the methods that fill or
 * lay out the grid return early while it is null.
 */
#include "cards/leaderboardcard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/appitemadapterlistwidget.h"
#include "controls/cardtitle.h"
#include "controls/leaderboardcarditem.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Checked at both ways in, updateData and slot_appDataRecv; in updateData the check also justifies
// the cast of the record.
constexpr int kRanking = 6;

} // namespace

LeaderboardCard::LeaderboardCard(QWidget *parent)
    : BaseCard(parent)
    , m_cardTitle(new CardTitle(this))
{
    // Returning here leaves m_appListWidget and m_mainLayout null, while the title from the
    // initialiser list exists in either case.
    if (Utils::getBAppIsFinished())
        return;
    setAccessibleName(QStringLiteral("LeaderboardCard"));
    initUi();
    initConnections();
}

LeaderboardCard::~LeaderboardCard() = default;

void LeaderboardCard::initUi()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    initTopWidget();
    initBottomWidget();
}

void LeaderboardCard::initTopWidget()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(40, 0, 40, 0);
    row->addWidget(m_cardTitle);
    m_mainLayout->addLayout(row);
    m_mainLayout->setSpacing(7);
}

void LeaderboardCard::initBottomWidget()
{
    m_appListWidget = new AppItemAdapterListWidget(this, {}, 3, AppItemAdapterListWidget::OrientationRows,
                                                   AppItemAdapterListWidget::ItemWidget);
    m_appListWidget->setSwitchBtnLayoutMargin(0, AppApplicationItem::upLineSpcing, 0, 0);
    m_appListWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_appListWidget->setListOrientation(AppItemAdapterListWidget::OrientationColumns);
    m_mainLayout->addWidget(m_appListWidget);
}

void LeaderboardCard::initConnections()
{
    // The address is read at the click, so it follows the record held then, not the one held when
    // the card was built.
    connect(m_cardTitle, &CardTitle::sig_catAllButtonClicked, this,
            [this] { CardParts::openPage(m_cardData.card_def.show_all_uri); });
}

CardTitle *LeaderboardCard::cardTitle() const
{
    return m_cardTitle;
}

AppItemAdapterListWidget *LeaderboardCard::appListWidget() const
{
    return m_appListWidget;
}

void LeaderboardCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    // A header of another type, or no record, would be read as a ranking.
    if (Utils::getBAppIsFinished() || !m_appListWidget || !data || card.card_type != kRanking)
        return;
    m_cardType = card;
    m_cardData = *static_cast<StoreService::_Ranking_Card *>(data);
    parseCardBaseData();
    // An early hide for a record that cannot reach two rows; doFilterLayout at the end sets the
    // visibility again from the rows it lays out.
    if (m_isNeedFilter && m_cardData.datas.size() <= 1) {
        setVisible(false);
        setNeedVisible(false);
    }
    addRows(m_cardData.datas);
    m_installFilter = Utils::getInstallFilter();
    m_appListWidget->setRow(m_cardData.card_def.max_rows);
    doFilterLayout();
}

void LeaderboardCard::addRows(const QList<StoreService::_AppBriefInfo> &apps)
{
    for (const StoreService::_AppBriefInfo &app : apps) {
        // Ranks go on from the entries already held: with 10 in m_allItems the first new row gets
        // 11. The number is provisional, since doFilterLayout numbers the shown rows afresh.
        auto *row = new LeaderboardCardItem(int(m_allItems.size()) + 1, app, this);
        row->hide();
        connect(row, &AppControlBaseWidget::itemClicked, this, &LeaderboardCard::itemClicked);
        addFilterEntry(row, app.package_name);
    }
}

void LeaderboardCard::parseCardBaseData()
{
    CardParts::fillTitle(m_cardTitle, m_cardType);
    m_appListWidget->setAdapterType(m_cardType.supportPageTurning == 1 ? AppItemAdapterListWidget::AdapterFirstPageOnly
                                                                       : AppItemAdapterListWidget::AdapterAllPages);
}

void LeaderboardCard::doFilterLayout()
{
    if (!m_appListWidget)
        return;
    const QList<AppApplicationItem *> shown = entriesToLayOut();
    for (qsizetype p = 0; p < shown.size(); ++p) {
        // The cast holds because addRows registers only LeaderboardCardItem rows. The number
        // follows the place among the shown rows: when the second of three drops out, the third
        // stands at p = 1 and becomes 2.
        shown.at(p)->show();
        static_cast<LeaderboardCardItem *>(shown.at(p))->setNum(int(p) + 1);
    }
    // On a page that does not filter, a ranking of one row or none still shows; with filtering,
    // two rows are the least.
    const bool enough = !m_isNeedFilter || shown.size() > 1;
    setVisible(enough);
    setNeedVisible(enough);
    m_appListWidget->setRow(m_cardData.card_def.max_rows);
    m_appListWidget->setWidgetListRefresh(shown);
}

void LeaderboardCard::OnGetAllInsatlledAppListFinishStatusChangedSlot()
{
    if (!m_appListWidget)
        return;
    dropInstalledEntries();
    doFilterLayout();
}

void LeaderboardCard::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                              const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (!m_appListWidget || !isFilterChange(appId, name, key, value))
        return;
    if (m_cardData.datas.size() <= 1) {
        setVisible(false);
        setNeedVisible(false);
    }
    m_installFilter = value.toBool();
    doFilterLayout();
}

void LeaderboardCard::fetchData(int page, const QString &iUrl)
{
    Q_UNUSED(page)
    Q_UNUSED(iUrl)
}

void LeaderboardCard::slot_fetchData()
{
}

void LeaderboardCard::slot_appDataRecv(const StoreService::_CardDetailInfo &iData)
{
    if (iData.card_def.card_type == kRanking)
        addData(iData.ranking);
}

void LeaderboardCard::addData(const StoreService::_Ranking_Card &data)
{
    if (!m_appListWidget)
        return;
    m_cardData.datas.append(data.datas);
    addRows(data.datas);
}
