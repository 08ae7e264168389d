/*
 * Tells which slots of a card record hold data and which slot a type code should have filled.
 * Everything rests on one table, where each row gives a slot's name, its type codes and two
 * functions that look into a card. A test finds the expected row by the card's type code, lists
 * the rows that the card really touches and compares the two. A slot the card reader learns to
 * fill needs a row here, or data landing in it goes unnoticed.
 */
#pragma once

#include "common/storeservice.h"

#include <QList>
#include <QStringList>

#include <functional>

// The slots of a card record, the type codes that fill each, and whether a
// slot holds anything beyond its initial values.
namespace CardSlots {

using StoreService::_CardDetailInfo;
using StoreService::_CardType;

inline bool headerSet(const _CardType &header)
{
    // Any one of the three is enough, so a header read only in part still shows.
    return header.card_type != 0 || !header.id.isEmpty() || !header.name.isEmpty();
}

struct Slot
{
    const char *name;
    // No code stands in two rows, which gives each type at most one slot.
    QList<int> codes;
    // Returns a reference into the card passed in. The functions in the table spell out their
    // return type for this reason: without it they would return a copy, and the reference would
    // outlive it.
    std::function<const _CardType &(const _CardDetailInfo &)> header;
    std::function<bool(const _CardDetailInfo &)> filled; // beyond the header
};

// Qt defines `slots` as an empty macro unless QT_NO_KEYWORDS is set, so code that includes this
// header has to be built with that setting.
inline const QList<Slot> &slots()
{
    // Built at the first call and kept until the program ends, so pointers to its rows stay valid.
    static const QList<Slot> all = {
        {"big slider", {1, 32}, [](const _CardDetailInfo &c) -> const _CardType & { return c.bigSliderChart.card_def; },
         [](const _CardDetailInfo &c) { return !c.bigSliderChart.datas.isEmpty(); }},
        {"middle slider", {2, 20}, [](const _CardDetailInfo &c) -> const _CardType & { return c.middleSliderChart.card_def; },
         [](const _CardDetailInfo &c) { return !c.middleSliderChart.datas.isEmpty(); }},
        {"small slider", {3, 28, 33}, [](const _CardDetailInfo &c) -> const _CardType & { return c.smallSliderChart.card_def; },
         [](const _CardDetailInfo &c) { return !c.smallSliderChart.datas.isEmpty(); }},
        {"big recommendation", {5}, [](const _CardDetailInfo &c) -> const _CardType & { return c.hotRecommendationBig.card_def; },
         [](const _CardDetailInfo &c) { return !c.hotRecommendationBig.datas.isEmpty(); }},
        {"small recommendation", {4, 35},
         [](const _CardDetailInfo &c) -> const _CardType & { return c.hotRecommendationSmall.card_def; },
         [](const _CardDetailInfo &c) { return !c.hotRecommendationSmall.datas.isEmpty(); }},
        {"ranking", {6}, [](const _CardDetailInfo &c) -> const _CardType & { return c.ranking.card_def; },
         [](const _CardDetailInfo &c) { return !c.ranking.datas.isEmpty(); }},
        {"categories", {7}, [](const _CardDetailInfo &c) -> const _CardType & { return c.totalCategory.card_def; },
         [](const _CardDetailInfo &c) { return !c.totalCategory.datas.isEmpty(); }},
        {"essentials", {12}, [](const _CardDetailInfo &c) -> const _CardType & { return c.essentialSoftwares.card_def; },
         [](const _CardDetailInfo &c) { return !c.essentialSoftwares.datas.isEmpty(); }},
        {"category applications", {10}, [](const _CardDetailInfo &c) -> const _CardType & { return c.categoryApps.card_def; },
         [](const _CardDetailInfo &c) {
             // The paging fields count as well: an answer without applications that still says
             // current_page 1 has filled the slot.
             return !c.categoryApps.datas.isEmpty() || c.categoryApps.current_page != 0 || c.categoryApps.has_next_page != 0;
         }},
        {"picture and words", {13}, [](const _CardDetailInfo &c) -> const _CardType & { return c.lImangerRWord.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.lImangerRWord;
             // The joined text is empty only if every part is, so one field is enough.
             return !(s.name + s.main_title + s.type_name + s.desc + s.image_url).isEmpty();
         }},
        {"words", {14}, [](const _CardDetailInfo &c) -> const _CardType & { return c.word.card_def; },
         [](const _CardDetailInfo &c) { return !(c.word.name + c.word.desc).isEmpty(); }},
        {"page title", {15}, [](const _CardDetailInfo &c) -> const _CardType & { return c.pageTitle.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.pageTitle;
             // A font size of 24 is the initial value, not 0, and so does not count as filled; the
             // other numbers start at 0.
             return !s.name.isEmpty() || s.enable_click_install != 0 || s.font_width != 0 || s.font_size != 24
                 || s.isHover != 0;
         }},
        {"application list", {11}, [](const _CardDetailInfo &c) -> const _CardType & { return c.appList.card_def; },
         [](const _CardDetailInfo &c) {
             return !c.appList.datas.isEmpty() || c.appList.current_page != 0 || c.appList.has_next_page != 0;
         }},
        {"no result", {16}, [](const _CardDetailInfo &c) -> const _CardType & { return c.searchNoResult.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.searchNoResult;
             return !(s.small_image_url + s.medium_image_url + s.big_image_url + s.word).isEmpty();
         }},
        {"application detail", {8, 34}, [](const _CardDetailInfo &c) -> const _CardType & { return c.detailsPage.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.detailsPage;
             // Four fields stand for the whole record; a detail card with none of them counts as
             // not filled.
             return !s.id.isEmpty() || !s.package_name.isEmpty() || !s.name.isEmpty() || !s.screenshots.isEmpty();
         }},
        {"hot words", {18}, [](const _CardDetailInfo &c) -> const _CardType & { return c.hotWord.card_def; },
         [](const _CardDetailInfo &c) { return !c.hotWord.datas.isEmpty(); }},
        {"search recommendation", {19}, [](const _CardDetailInfo &c) -> const _CardType & { return c.searchRecommend.card_def; },
         [](const _CardDetailInfo &c) { return !c.searchRecommend.datas.isEmpty(); }},
        {"sort choices", {29}, [](const _CardDetailInfo &c) -> const _CardType & { return c.categorySort.card_def; },
         [](const _CardDetailInfo &c) { return !c.categorySort.datas.isEmpty(); }},
        {"education cloud", {30}, [](const _CardDetailInfo &c) -> const _CardType & { return c.eduCloudPlatform.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.eduCloudPlatform;
             // The location's id starts at -1, so an id of 0 already counts as read.
             return s.currentLocation.id != -1 || !s.all.isEmpty() || !s.nation.isEmpty() || !s.province.isEmpty();
         }},
        {"rating", {36}, [](const _CardDetailInfo &c) -> const _CardType & { return c.scoreInfo.card_def; },
         [](const _CardDetailInfo &c) {
             const auto &s = c.scoreInfo;
             // A rating of all zeros without levels looks the same as one never read, and counts
             // as not filled.
             return s.totalScore != 0 || s.totalPerson != 0 || s.myScore != 0 || !s.scoreLevel.isEmpty();
         }},
    };
    return all;
}

// The slot that a type code fills; null for a code without one.
inline const Slot *slotOf(int code)
{
    // Code 34 finds "application detail"; code 9 is in no row and gives null.
    for (const Slot &slot : slots()) {
        if (slot.codes.contains(code))
            return &slot;
    }
    return nullptr;
}

// The names of the slots that hold anything, header or body.
inline QStringList touchedSlots(const _CardDetailInfo &card)
{
    QStringList names;
    for (const Slot &slot : slots()) {
        // The header alone is enough here, so a card whose header went to one slot and whose body
        // went to another lists both.
        if (headerSet(slot.header(card)) || slot.filled(card))
            names.append(QString::fromLatin1(slot.name));
    }
    // The names come in table order, whatever the card, so lists can be compared directly.
    return names;
}

} // namespace CardSlots
