#pragma once

#include <QString>

// In-app page addresses ("tab/update", "app/42", "searchApp?keyword=x") that
// reach the client from outside: the command line, the client's bus service,
// the store server and links in server texts. They end up in requests to the
// store server and in names of page copies on disk, so every address is
// checked before it is used, by the one rule below: the router, the catalogue
// client's requests and its page copies all ask isSafe.
namespace PageAddress {

// An address taken apart as its request sends it.
struct Parts
{
    // The text before the first "?" or "#", as written (escapes kept).
    QString path;
    // The text after a "?" that comes before any "#", whole: a "#" in it
    // belongs to a value (a keyword such as "c#").
    QString query;
    bool hasQuery = false;
    // A fragment before any query is never sent and is not kept.
};
Parts split(const QString &address);

// True when the address, trimmed as the router trims it, may be opened: it is
// not blank, holds no control characters or line breaks, starts with neither
// "/" nor "//", names no scheme ("http:", "file:", "wareloft:"), and its path
// (split's, percent-decoded before it is split at "/" and "\", so an encoded
// separator separates too) has no ".." part (also before an escaped "?" or
// "#"), no "." part and no empty part. The query is not judged: it never
// becomes a path. Otherwise false, with the reason in `why` when given.
bool isSafe(const QString &address, QString *why = nullptr);

} // namespace PageAddress
