#include "dbus/updatenotice.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace UpdateNotice {

QString packageBase(const QString &keyOrName)
{
    const qsizetype colon = keyOrName.indexOf(QLatin1Char(':'));
    return colon < 0 ? keyOrName : keyOrName.left(colon);
}

QSet<QString> ignoredNames(const QStringList &appsIgnoreUpdates)
{
    QSet<QString> names;
    for (const QString &key : appsIgnoreUpdates)
        names.insert(packageBase(key));
    return names;
}

QList<Entry> keptEntries(const QStringList &infos, const QSet<QString> &ignored, bool wayland)
{
    QList<Entry> kept;
    for (const QString &info : infos) {
        const QJsonObject object = QJsonDocument::fromJson(info.toUtf8()).object();
        if (wayland && object.value(QLatin1String("supportWayland")).toInt() != 1)
            continue;
        const QString packageName = object.value(QLatin1String("package_name")).toString();
        if (ignored.contains(packageBase(packageName)))
            continue;
        kept.append({packageName, object.value(QLatin1String("name")).toString()});
    }
    return kept;
}

QString body(const QList<Entry> &kept)
{
    const int count = int(kept.size());
    QString text = count == 1 ? QCoreApplication::translate("QObject", "1 app")
                              : QCoreApplication::translate("QObject", "%n apps", "", count);
    text += QLatin1String(": ");
    const int shown = qMin(count, 3);
    for (int i = 0; i < shown; ++i) {
        text += kept.at(i).name.toHtmlEscaped();
        if (i < 2 && i + 1 < count)
            text += QLatin1String(", ");
    }
    if (count > 3)
        text += QLatin1String("...");
    return text;
}

} // namespace UpdateNotice
