#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QJsonObject>

namespace CatalogueJson {

// A tab-page reply body into `page` (new and empty): its page numbers and
// one card per element of "datas", also for elements that are empty or of
// no known type. True when the envelope is accepted.
bool parseNavInfoTabPageReplyData(const QByteArray &body, StoreService::_Business_Page &page);

// One card object into a freshly constructed record: the header from
// "card_def" (a "max_rows" below 1 becomes 3), then the body "datas" into
// the one slot that the card type selects:
//   1 32 big slider; 2 20 middle slider; 3 28 33 small slider;
//   5 big recommendation; 4 35 small recommendation; 6 ranking;
//   7 categories; 12 essential software; 10 category applications;
//   13 picture and words; 14 words; 15 page title; 11 application list;
//   16 no result; 8 34 application detail; 18 hot words;
//   19 search recommendation; 29 sort choices; 30 education cloud; 36 rating.
// Every other type carries only its header. What cannot be read keeps the
// record's initial values.
void parseCardDetailInfoByJsonObj(const QJsonObject &card, StoreService::_CardDetailInfo &info);

// The keys of a "card_def" object, "card_config" among them, into `header`;
// no rule on "max_rows".
void parseCardType(const QJsonObject &cardDef, StoreService::_CardType &header);

// The pictures and text of a no-result card's body (type 16).
void parseNoResultBody(const QJsonObject &datas, StoreService::_SearchNoResult_Card &noResult);

} // namespace CatalogueJson
