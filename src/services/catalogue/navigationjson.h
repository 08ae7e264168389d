#pragma once

#include "common/storeservice.h"

#include <QByteArray>
#include <QJsonObject>

namespace CatalogueJson {

// A navigation reply body into `navigation`, which the caller passes fresh.
// True when the envelope is accepted; then Utils::templateId takes the
// template's id and Utils::tabId its detail tab's address, also when the
// reply names none. A rejected or unreadable reply publishes nothing.
bool parseLeftNavInfoReplyData(const QByteArray &body, StoreService::_TemplateTabData &navigation);

// An "external_link_info" object into `link` (a new, empty record): its
// texts, the string elements of its two lists and one application per
// object element of "reliant_apps".
void parseExternalLinkInfo(const QJsonObject &obj, StoreService::_WebGameInfo &link);

// The "external_link_info" that a tab or banner item `owner` holds, when it
// holds one (read as an object).
void readExternalLinkOf(const QJsonObject &owner, StoreService::_WebGameInfo &link);

} // namespace CatalogueJson
