#pragma once

#include <QString>

// In-app page addresses ("tab/update", "app/42", "searchApp?keyword=x") that
// reach the client from outside: the command line, the client's bus service
// and links in server texts. They end up in requests to the store server and
// in names of page copies on disk, so every address is checked before it is
// used.
namespace PageAddress {

// True when the address, trimmed as the router trims it, may be opened: it is
// not blank, starts with neither "/" nor "//", names no scheme ("http:",
// "file:", "wareloft:"), has no ".." part (also percent-encoded) and holds no
// control characters or line breaks. Otherwise false, with the reason in
// `why` when given.
bool isSafe(const QString &address, QString *why = nullptr);

} // namespace PageAddress
