#pragma once

#include "common/storeservice.h"
#include "common/storeservice_outcome.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace CatalogueJson {

// The latest records of local packages, keyed by package key (a server
// package name without a colon gets its install mode behind one); a later
// record of the same key replaces an earlier one, elements that are no
// objects are skipped. 1 with the records, also none when "datas" is
// missing or no array; -1 with none for a blank body, no JSON object or a
// "status" other than the number 200.
StoreService::ServicesInterface parseAppBriefInfosReplyData(const QByteArray &body,
                                                             QMap<QString, StoreService::_AppBriefInfo> &records);

} // namespace CatalogueJson
