/*
 * Turns outside values into bounded log text. An address given as text is parsed first and then
 * handed to the QUrl overload, which strips it before cut() measures the length.
 */
#include "common/logtext.h"

namespace LogText {

QString address(const QUrl &url)
{
    // Tested before validity, because an empty QUrl also counts as invalid and would otherwise get
    // the message below.
    if (url.isEmpty())
        return QString();
    if (!url.isValid())
        return QStringLiteral("(an address that does not parse)");
    return cut(url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString());
}

QString address(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!url.isEmpty() && !parsed.isValid())
        return QStringLiteral("(an address of %1 characters that does not parse)").arg(url.size());
    return address(parsed);
}

QString cut(const QString &text)
{
    if (text.size() <= kMaxValueLength)
        return text;
    // A high surrogate at index 1023 lowers this to 1023, so the whole pair is dropped.
    qsizetype kept = kMaxValueLength;
    // Never half a surrogate pair.
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + QStringLiteral("… (%1 characters)").arg(text.size());
}

QString cut(const QByteArray &body)
{
    if (body.size() <= kMaxValueLength)
        return QString::fromUtf8(body);
    return QString::fromUtf8(body.left(kMaxValueLength)) + QStringLiteral("… (%1 bytes)").arg(body.size());
}

} // namespace LogText
