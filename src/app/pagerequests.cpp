#include "app/pagerequests.h"

#include "common/logging.h"

#include <QRegularExpression>

// The page router is not part of the program yet: the requests are logged
// and go no further.

void PageRequests::setStartSource(const QString &source, const QString &address)
{
    qCDebug(logMain()) << "Start source:" << source << "for" << address;
}

void PageRequests::openPage(const QString &address, BufferType type)
{
    qCInfo(logMain()).noquote() << "Page request:" << address << int(type);
}

bool PageRequests::isSafeAddress(const QString &address)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString trimmed = address.trimmed();
    QString why;
    if (trimmed.startsWith(QLatin1Char('/')))
        why = QStringLiteral("leading slash");
    else if (scheme.match(trimmed).hasMatch())
        why = QStringLiteral("scheme");
    else if (trimmed.contains(QLatin1String("..")))
        why = QStringLiteral("parent part");
    else if (std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        why = QStringLiteral("control character");
    if (why.isEmpty())
        return true;
    qCWarning(logMain()) << "Refused page address:" << address << why;
    return false;
}
