#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Request addresses of the catalogue: the server's base address, an endpoint
// and a page address that may come from outside (links, the command line,
// the search box). The page address must be safe (PageAddress::isSafe) and is
// taken apart as that rule judged it (PageAddress::split): its path is
// percent-encoded, a fragment dropped, and its query and the extra query items
// are split into keys and values and every value is percent-encoded ("+" as
// %2B), so the request always stays under its endpoint and asks what the
// caller meant.
namespace CatalogueAddress {

using QueryItems = QList<QPair<QString, QString>>;

// base + endpoint + pageAddress, then the page address's own query followed
// by `extra`. An invalid URL when the page address is refused, with the
// reason in `why` when given. An empty page address is allowed.
QUrl make(const QString &base, const QString &endpoint, const QString &pageAddress, const QueryItems &extra,
          QString *why = nullptr);

// One query value as it goes on the wire.
QByteArray encodeQueryValue(const QString &value);

} // namespace CatalogueAddress
