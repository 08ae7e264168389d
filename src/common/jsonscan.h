#pragma once

#include "common/jsonview.h"

namespace JsonView {

// The deepest nesting of arrays and objects QJsonDocument::fromJson accepts.
constexpr int kMaxDepth = 1024;

// Indexes the JSON text into `nodes` (emptied first), the top-level value
// first. False, with `nodes` in no useful state, wherever QJsonDocument::fromJson
// refuses the text: a top level that is no array or object, anything but
// white space (space, tab, CR, LF) after it, a missing or extra separator,
// invalid UTF-8 in a string, a bad "\u" escape, an unterminated string or
// container, a number that does not convert, nesting deeper than kMaxDepth.
// Like it, it takes a UTF-8 byte order mark at the start, control
// characters in strings, and any other escaped byte as that character.
// A text of 2 GiB or more is refused (the index keeps 32-bit offsets).
bool scan(const char *text, qsizetype size, std::vector<Node> &nodes);

} // namespace JsonView
