/*
 * Signs a report in three steps: key() finds the key, signedText() joins it to the fields, and
 * sign() hashes the result. The key is looked up again for each report, so an edited key file
 * counts from the next one.
 */
#include "services/reportsignature.h"

#include "common/systempaths.h"

#include <QCryptographicHash>
#include <QFile>

#ifndef WARELOFT_REPORT_SIGN_KEY
#define WARELOFT_REPORT_SIGN_KEY ""
#endif

namespace ReportSignature {

// No separators: appid 7, mac "ab", state 1, type 2, uri "u" and key "k" give
// "appid7macabstate1type2uriuk".
QString signedText(const _BI_DownloadInstall_Data &data, const QString &key)
{
    return QStringLiteral("appid") + QString::number(data.appid) + QStringLiteral("mac") + data.mac
           + QStringLiteral("state") + QString::number(data.state) + QStringLiteral("type")
           + QString::number(data.type) + QStringLiteral("uri") + data.uri + key;
}

QByteArray sign(const _BI_DownloadInstall_Data &data, const QString &key)
{
    if (key.isEmpty())
        return QByteArray();
    return QCryptographicHash::hash(signedText(data, key).toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString key()
{
    QFile file(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kReportSignKeyFile)));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // A file with only blank lines and # lines falls through to the build's default.
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            return line;
        }
    }
    return buildDefaultKey();
}

QString buildDefaultKey()
{
    return QString::fromUtf8(WARELOFT_REPORT_SIGN_KEY);
}

} // namespace ReportSignature

QByteArray signReport(const _BI_DownloadInstall_Data &data)
{
    return ReportSignature::sign(data, ReportSignature::key());
}
