#pragma once

#include "common/storeservice.h"


namespace CatalogueJson {

// The body of an application-detail card (types 8 and 34) into its slot:
// every key the body holds, the package name made the package key, the
// channel variants kept as compact JSON text and as the channel map, and
// last `header` as the slot's own header.
void parseDetailsPageData(const QJsonObject &datas, const StoreService::_CardType &header,
                          StoreService::_DetailsPage_Card &detail);

// A rating object (a type 36 card's body, a detail's "score_info"): a
// fresh record whose header keeps its initial values.
StoreService::_ScoreInfo parseScoreInfo(const QJsonObject &obj);

} // namespace CatalogueJson
