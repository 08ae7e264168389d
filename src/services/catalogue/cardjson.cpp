/*
 * Turns tab-page replies into card records. The page parser opens the envelope and hands each
 * element of "datas" to the card parser, which reads the header first, because readBody then
 * chooses the slot by the card type stored there. The chosen case fills its slot with a reader
 * suited to the shape of the body, such as a list of banners, a list of applications or a single
 * object. Absent keys leave initial values in place, so a record must be new when it is filled.
 */
#include "services/catalogue/cardjson.h"

#include "common/jsonfields.h"
#include "services/catalogue/detailcardjson.h"
#include "services/catalogue/navigationjson.h"
#include "services/catalogue/sharedjson.h"


using namespace Qt::Literals::StringLiterals;
using JsonFields::read;
using namespace StoreService;

namespace CatalogueJson {

namespace {

// A banner item's "id": text as it stands, a number in decimal (0 for a
// fraction or beyond 32 bits), "0" for any other kind.
QString bannerId(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    return QString::number(value.toInt(0));
}

_RotationChart_Data readBanner(const QJsonObject &obj)
{
    _RotationChart_Data item;
    const QJsonValue id = obj.value("id"_L1);
    // bannerId would turn a missing key into "0", so absence is tested first and leaves the
    // record's initial id.
    if (!id.isUndefined())
        item.id = bannerId(id);
    read(obj, "slider_image_url"_L1, item.slider_image_url);
    read(obj, "slider_bg_image_url"_L1, item.slider_bg_image_url);
    read(obj, "uri"_L1, item.uri);
    read(obj, "show_name"_L1, item.show_name);
    read(obj, "type_name"_L1, item.type_name);
    readExternalLinkOf(obj, item.external_link_info);
    read(obj, "main_title"_L1, item.main_title);
    read(obj, "sub_title"_L1, item.sub_title);
    read(obj, "ad_type"_L1, item.ad_type);
    return item;
}

_CategorySort_Data readSortChoice(const QJsonObject &obj)
{
    _CategorySort_Data choice;
    read(obj, "uri"_L1, choice.uri);
    read(obj, "name"_L1, choice.name);
    return choice;
}

_Total_Category readCategory(const QJsonObject &obj)
{
    _Total_Category category;
    read(obj, "id"_L1, category.id);
    read(obj, "name"_L1, category.name);
    read(obj, "image_url"_L1, category.image_url);
    // The rules are the same "uri" and "name" pairs that make up the body of a type 29 card, hence
    // the shared reader.
    forEachObject(obj, "sort_rule"_L1,
                  [&category](const QJsonObject &rule) { category.sort_rule.append(readSortChoice(rule)); });
    return category;
}

// The types whose body is a list; the header follows the list when the
// card has a body at all.
template <typename Slot>
void readBanners(const QJsonObject &card, const _CardType &header, bool copyHeader, Slot &slot)
{
    // Only the presence of the key counts: an empty list is still a body, so the header is copied
    // although no item is added.
    if (!card.contains("datas"_L1))
        return;
    forEachObject(card, "datas"_L1, [&slot](const QJsonObject &obj) { slot.datas.append(readBanner(obj)); });
    // Types 32 and 33 pass false here. Their slots keep the initial card_def, and the card's type
    // can then be read only from the record's own header.
    if (copyHeader)
        slot.card_def = header;
}

template <typename Slot>
void readApps(const QJsonObject &card, const _CardType &header, Slot &slot)
{
    const QJsonValue datas = card.value("datas"_L1);
    if (datas.isUndefined())
        return;
    appendApps(datas, slot.datas);
    slot.card_def = header;
}

// Types 10 and 11: the card object's page numbers go with the list.
template <typename Slot>
void readPagedApps(const QJsonObject &card, const _CardType &header, Slot &slot)
{
    readApps(card, header, slot);
    // These two lines run even when readApps found no "datas" and returned early. A missing value,
    // or one that is no number such as the text "2", gives page 1 with no next page.
    slot.current_page = card.value("current_page"_L1).toInt(1);
    slot.has_next_page = card.value("has_next_page"_L1).toInt(0);
}

void readPictureWords(const QJsonObject &datas, _LImangerRWord_Card &slot)
{
    read(datas, "name"_L1, slot.name);
    read(datas, "main_title"_L1, slot.main_title);
    read(datas, "type_name"_L1, slot.type_name);
    read(datas, "desc"_L1, slot.desc);
    read(datas, "image_url"_L1, slot.image_url);
}

void readPageTitle(const QJsonObject &datas, _PageTitle_Card &slot)
{
    read(datas, "name"_L1, slot.name);
    read(datas, "enable_click_install"_L1, slot.enable_click_install);
    read(datas, "font_width"_L1, slot.font_width);
    read(datas, "font_size"_L1, slot.font_size);
    read(datas, "isHover"_L1, slot.isHover);
}

void readEduCloud(const QJsonObject &datas, _EduCloudPlatform_Card &slot)
{
    const QJsonValue current = datas.value("currentLocation"_L1);
    // Without the key the initial location stays; a value that is present but no object is parsed
    // as an empty object.
    if (!current.isUndefined())
        slot.currentLocation = parseEduPlatformLocation(current.toObject());
    // A missing "locationDefs" gives an empty object, and that in turn gives an empty array for
    // each of the three lists, so the chain needs no checks.
    const QJsonObject defs = datas.value("locationDefs"_L1).toObject();
    slot.all.append(parseEduPlatformLocationDef(defs.value("all"_L1).toArray()));
    slot.nation.append(parseEduPlatformLocationDef(defs.value("nation"_L1).toArray()));
    slot.province.append(parseEduPlatformLocationDef(defs.value("province"_L1).toArray()));
}

// The types whose body is one object; their header is copied whether or not
// the card has a body.
template <typename Slot, typename ReadBody>
void readObjectBody(const QJsonObject &card, const _CardType &header, Slot &slot, ReadBody readBody)
{
    // In this template readBody is the callable passed in, not the function of the same name
    // further down. A body that is no object reaches it as an empty one.
    const QJsonValue datas = card.value("datas"_L1);
    if (!datas.isUndefined())
        readBody(datas.toObject(), slot);
    slot.card_def = header;
}

void readBody(const QJsonObject &card, _CardDetailInfo &info)
{
    // Refers to the header inside the record being filled. The cases write to other members, so it
    // stays unchanged while it is copied into a slot.
    const _CardType &header = info.card_def;
    switch (header.card_type) {
    case 1: return readBanners(card, header, true, info.bigSliderChart);
    case 32: return readBanners(card, header, false, info.bigSliderChart);
    // Types that share a slot can still be told apart where the header is copied: after a type 20
    // card, card_type in the slot's card_def is 20.
    case 2:
    case 20: return readBanners(card, header, true, info.middleSliderChart);
    case 3:
    case 28: return readBanners(card, header, true, info.smallSliderChart);
    case 33: return readBanners(card, header, false, info.smallSliderChart);
    case 4:
    case 35: return readApps(card, header, info.hotRecommendationSmall);
    case 5: return readApps(card, header, info.hotRecommendationBig);
    case 6: return readApps(card, header, info.ranking);
    case 12: return readApps(card, header, info.essentialSoftwares);
    case 18: return readApps(card, header, info.hotWord);
    case 19: return readApps(card, header, info.searchRecommend);
    case 10: return readPagedApps(card, header, info.categoryApps);
    case 11: return readPagedApps(card, header, info.appList);
    case 7: {
        // As with the banner lists, a card without "datas" leaves the whole slot alone, its header
        // included.
        if (!card.contains("datas"_L1))
            return;
        forEachObject(card, "datas"_L1,
                      [&info](const QJsonObject &obj) { info.totalCategory.datas.append(readCategory(obj)); });
        info.totalCategory.card_def = header;
        return;
    }
    case 8:
    case 34: {
        // The header is handed to the detail parser together with the body, so without a body
        // neither reaches the slot.
        const QJsonValue datas = card.value("datas"_L1);
        if (!datas.isUndefined())
            parseDetailsPageData(datas.toObject(), header, info.detailsPage);
        return;
    }
    case 13: return readObjectBody(card, header, info.lImangerRWord, readPictureWords);
    case 14:
        return readObjectBody(card, header, info.word, [](const QJsonObject &datas, _Word_Card &slot) {
            read(datas, "name"_L1, slot.name);
            read(datas, "desc"_L1, slot.desc);
        });
    case 15: return readObjectBody(card, header, info.pageTitle, readPageTitle);
    case 16: return readObjectBody(card, header, info.searchNoResult, parseNoResultBody);
    // Unlike type 7, there is no test for the key, so the header is copied even when the list is
    // missing.
    case 29:
        forEachObject(card, "datas"_L1,
                      [&info](const QJsonObject &obj) { info.categorySort.datas.append(readSortChoice(obj)); });
        info.categorySort.card_def = header;
        return;
    case 30: return readObjectBody(card, header, info.eduCloudPlatform, readEduCloud);
    // The parsed rating replaces the slot as a whole, and no header is copied with it.
    case 36: {
        const QJsonValue datas = card.value("datas"_L1);
        if (!datas.isUndefined())
            info.scoreInfo = parseScoreInfo(datas.toObject());
        return;
    }
    default:
        return; // a type without a body of its own
    }
}

} // namespace

void parseCardType(const QJsonObject &cardDef, _CardType &header)
{
    // Every card of every page has one.
    static const JsonFields::FieldTable<_CardType> keys = {
        {"id"_L1, &_CardType::id},
        {"card_name"_L1, &_CardType::card_name},
        {"name"_L1, &_CardType::name},
        {"card_type"_L1, &_CardType::card_type},
        {"max_rows"_L1, &_CardType::max_rows},
        {"enable_copywriting"_L1, &_CardType::enable_copywriting},
        {"uri"_L1, &_CardType::uri},
        {"show_all_uri"_L1, &_CardType::show_all_uri},
        {"page_results"_L1, &_CardType::page_results},
    };
    // These keys sit one level deeper, inside "card_config", but land in the same flat record. The
    // two tables have no field in common, so neither read can overwrite what the other has set.
    static const JsonFields::FieldTable<_CardType> configKeys = {
        {"is_show_order"_L1, &_CardType::is_show_order},
        {"fontSize"_L1, &_CardType::fontSize},
        {"fontColor"_L1, &_CardType::fontColor},
        {"iconUrl"_L1, &_CardType::iconUrl},
        {"img_direction"_L1, &_CardType::img_direction},
        {"supportPageTurning"_L1, &_CardType::supportPageTurning},
    };
    // Both tables are static: they are built on the first call and reused for every later card.
    keys.read(cardDef, header);
    const QJsonValue config = cardDef.value("card_config"_L1);
    if (!config.isUndefined())
        configKeys.read(config.toObject(), header);
}

void parseNoResultBody(const QJsonObject &datas, _SearchNoResult_Card &noResult)
{
    read(datas, "small_image_url"_L1, noResult.small_image_url);
    read(datas, "medium_image_url"_L1, noResult.medium_image_url);
    read(datas, "big_image_url"_L1, noResult.big_image_url);
    read(datas, "word"_L1, noResult.word);
}

void parseCardDetailInfoByJsonObj(const QJsonObject &card, _CardDetailInfo &info)
{
    const QJsonValue cardDef = card.value("card_def"_L1);
    // The "max_rows" rule belongs to cards that have a "card_def": there 0 or -2 becomes 3, while
    // 1 stays 1. Without the key the header keeps its initial values, max_rows among them.
    if (!cardDef.isUndefined()) {
        parseCardType(cardDef.toObject(), info.card_def);
        if (info.card_def.max_rows < 1)
            info.card_def.max_rows = 3;
    }
    read(card, "current_results"_L1, info.current_results);
    // Must come after the header has been read and corrected, since readBody switches on its
    // card_type and copies it, with the final max_rows, into the slot.
    readBody(card, info);
}

bool parseNavInfoTabPageReplyData(const QByteArray &body, _Business_Page &page)
{
    QJsonObject reply;
    // When the envelope is refused the page has not been touched yet.
    if (!openReply(body, "Parse NavInfoTabPage failed:", QStringLiteral("parseNavInfoTabPageReplyData"), reply))
        return false;

    read(reply, "has_next_page"_L1, page.has_next_page);
    read(reply, "current_page"_L1, page.current_page);
    const QJsonValue datas = reply.value("datas"_L1);
    // An accepted reply whose "datas" is missing or is no array counts as a success: the page has
    // its numbers but gains no cards.
    if (!datas.isArray())
        return true;
    const QJsonArray cards = datas.toArray();
    // Room for all the new cards is made at once, 20 for a new page and 20 elements, so that
    // appending does not move the large records already filled. The reference from emplaceBack is
    // used only within its own call, before the next card is added.
    page.datas.reserve(page.datas.size() + cards.size());
    // Each card is filled where it stays: the record is large.
    for (const QJsonValue &element : cards)
        parseCardDetailInfoByJsonObj(element.toObject(), page.datas.emplaceBack());
    return true;
}

} // namespace CatalogueJson
