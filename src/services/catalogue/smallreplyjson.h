#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"

#include <QByteArray>
#include <QString>

// The readers of the catalogue client's small replies.
namespace CatalogueJson {

// The agreement service's form, without the store envelope: the text of
// "data"."version". False for a blank body, no JSON object, or no version.
bool parseAgreeVersionReplyData(const QByteArray &body, QString &version);

// An empty-page picture set: 1 with the card's pictures and text (an empty
// card when "datas" is missing or no object), -1 for a blank body, no JSON
// object or a rejected envelope.
StoreService::ServicesInterface parseNoDataPageInfo(const QByteArray &body, StoreService::_SearchNoResult_Card &card);

// The unread markers: 1 with the three counts (0 for a missing one), -1 for a
// blank body, no JSON object, a rejected envelope or a "datas" that is no object.
StoreService::ServicesInterface parseUserReadStatus(const QByteArray &body, StoreService::_UserReadStatus &status);

// The delivery link: true with the text of "datas" (empty when it is no text);
// false for no JSON object, a rejected envelope or no "datas".
bool parseAppDeliveryLink(const QByteArray &body, QString &link);

} // namespace CatalogueJson
