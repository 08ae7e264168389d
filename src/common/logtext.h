#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Values from outside (addresses, server bodies, the daemon's JSON, what the
// bus and the command line hand over) as they go into the log. The log file
// is sent with feedback and kept to a size: an address is logged without the
// parts that may hold a secret (a one-time code, a refresh token), and every
// outside value is cut to a length that still identifies it.
namespace LogText {

// The longest part of an outside value that is logged: characters of a
// text, bytes of a body.
constexpr qsizetype kMaxValueLength = 1024;

// A web address without its user part, query and fragment, cut as cut()
// does; one that does not parse is named by its length only.
QString address(const QUrl &url);
// The same for an address given as text, read as QUrl's tolerant mode does.
QString address(const QString &url);

// `text` as it is up to kMaxValueLength characters; a longer one is its
// first kMaxValueLength characters followed by "… (N characters)".
QString cut(const QString &text);
// A body read as UTF-8: up to kMaxValueLength bytes of it, and "… (N bytes)"
// when it is longer.
QString cut(const QByteArray &body);

} // namespace LogText
