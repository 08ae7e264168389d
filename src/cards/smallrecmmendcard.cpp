/*
 * Adapts the paged grid of RecommendGridCard to compact entries and gives type 35 its own title
 * and limit. updateData() checks the header and hands the record to setData(), which passes it to
 * the base class's fill(). The overrides makeEntry(), applyTitle() and entryLimit() supply what
 * differs, the last two choosing by the type in m_header.
 */
#include "cards/smallrecmmendcard.h"

#include "cards/cardparts.h"
#include "cards/cardresources.h"
#include "common/utils.h"
#include "controls/appsmallrecommendwidget.h"
#include "controls/cardtitle.h"

#include <QColor>

namespace {

constexpr int kRelatedApps = 35;
constexpr int kRelatedAppsLimit = 5;

} // namespace

SmallRecmmendCard::SmallRecmmendCard(QWidget *parent)
    : RecommendGridCard(QStringLiteral("SmallRecommendCard"), true, parent)
{
    CardResources::init();
}

SmallRecmmendCard::~SmallRecmmendCard() = default;

// The header passed in serves only as a gate; what goes on to fill() is the card_def inside the
// record. Both accepted types are read as the same record type.
void SmallRecmmendCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !m_appListWidget || !data
        || (card.card_type != 4 && card.card_type != kRelatedApps))
        return;
    setData(*static_cast<StoreService::_Hot_Recommendation_Small_Card *>(data));
}

void SmallRecmmendCard::setData(const StoreService::_Hot_Recommendation_Small_Card &data)
{
    fill(data.card_def, data.datas);
}

void SmallRecmmendCard::applyTitle()
{
    // A reference, so the changes below land in the stored header itself and not in a copy.
    StoreService::_CardType &card = m_header;
    if (card.card_type != kRelatedApps) {
        RecommendGridCard::applyTitle();
        return;
    }
    const bool youngster = Utils::getBIsYoungster();
    card.name = QObject::tr("Related Apps");
    card.max_rows = 1;
    card.fontColor = youngster ? QStringLiteral("#FF5681") : QStringLiteral("#000000");
    card.iconUrl = youngster ? QStringLiteral(":/images/EducationCenter/titleicons/applications.svg") : QString();
    m_cardTitle->setData(card.iconUrl, card.name, youngster ? 24 : 20, QColor::fromString(card.fontColor), -1, false,
                         true);
    // The server's title is replaced, but its show_all_uri still decides about this button: an
    // empty one turns it off.
    m_cardTitle->catAllButtonShow(!card.show_all_uri.isEmpty());
}

// Gives 5 for type 35, so of eight applications three are left out; other types give -1, meaning
// no limit.
int SmallRecmmendCard::entryLimit() const
{
    return m_header.card_type == kRelatedApps ? kRelatedAppsLimit : -1;
}

void SmallRecmmendCard::slot_appDataRecv(const StoreService::_CardDetailInfo &iData)
{
    // Tests the type of the outer header, then passes on the header nested in the record.
    if (iData.card_def.card_type == 4)
        addData(iData.hotRecommendationSmall.card_def, iData.hotRecommendationSmall.datas);
}

AppControlBaseWidget *SmallRecmmendCard::makeEntry(const StoreService::_AppBriefInfo &app, int index)
{
    auto *entry = new AppSmallRecommendWidget(app, this);
    entry->setAccessibleName(QStringLiteral("AppSmallRecommendWidget_%1").arg(index));
    return entry;
}
