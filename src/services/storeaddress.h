#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

// Request addresses of the store server's services, built from values that
// come from the server or the user (comment ids, versions, page numbers):
// each value is one path segment or one query value, percent-encoded
// whole, so that no value can change the endpoint ("/", "..", "?", "&" and
// "#" included).
namespace StoreAddress {

using QueryItems = QList<QPair<QString, QString>>;

// `value` as one path segment: everything but letters, digits, "-", ".",
// "_" and "~" percent-encoded, "/" among them.
QByteArray segment(const QString &value);

// base + path (fixed, beginning with "/"), then "/" and each of `segments`
// encoded, then the query built with QUrlQuery from `query` in its order,
// every value taken literally ("+" goes as %2B, "%" as %25).
QUrl make(const QString &base, const QString &path, const QStringList &segments = QStringList(),
          const QueryItems &query = QueryItems());

// An id the store server hands out: 1 to 64 letters, digits, "-" or "_".
bool isPlainId(const QString &id);
// A whole number of 1 to 10 decimal digits, not 0 and without sign.
bool isDecimalId(const QString &id);
// A text that may go as a query value: at most `maxLength` characters, no
// control characters or line breaks (it may be empty).
bool isPlainText(const QString &text, int maxLength = 128);

} // namespace StoreAddress
