/*
 * Accepts only valid http and https addresses that name a host.
 */
#include "common/weblinks.h"

namespace WebLinks {

bool isAbsoluteWebAddress(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    return !url.host().isEmpty();
}

bool isAbsoluteWebAddress(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The round trip also refuses text that QUrl would normalise, such as an upper-case scheme.
    return isAbsoluteWebAddress(url) && url.toString(QUrl::FullyEncoded) == text;
}

} // namespace WebLinks
