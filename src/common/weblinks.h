#pragma once

#include <QString>
#include <QUrl>

namespace WebLinks {

// An absolute http or https address with a host: the only kind of address
// the client hands to a browser or to another program. A relative one, a
// "file:" one or one that starts with "-" (an option to the program) is not.
bool isAbsoluteWebAddress(const QUrl &url);
// The same for a text, parsed strictly: it must already be in its encoded
// form, so that it stays one argument.
bool isAbsoluteWebAddress(const QString &text);

} // namespace WebLinks
