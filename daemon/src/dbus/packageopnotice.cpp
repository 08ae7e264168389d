#include "dbus/packageopnotice.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

bool _System_Notification_Data::fromJsonString(const QString &json)
{
    if (json.isEmpty())
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (document.isEmpty() || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("opt")))
        opt = object.value(QLatin1String("opt")).toInt();
    if (object.contains(QLatin1String("appName")))
        appName = object.value(QLatin1String("appName")).toString();
    if (object.contains(QLatin1String("packageName")))
        packageName = object.value(QLatin1String("packageName")).toString();
    if (object.contains(QLatin1String("logname")))
        logname = object.value(QLatin1String("logname")).toString();
    return true;
}

bool _System_Notification_Data::isEmpty() const
{
    return opt == OptNone && appName.isEmpty() && packageName.isEmpty() && logname.isEmpty();
}

namespace PackageOpNotice {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

bool describe(int opt, const QString &appName, const QString &packageName, QString *summary, QString *icon)
{
    switch (opt) {
    case OptInstallSucceeded:
        *summary = tr("\"%1\" installed successfully").arg(appName);
        *icon = QStringLiteral("package-install-succeed");
        return true;
    case OptInstallFailed:
        *summary = tr("Failed to install \"%1\"").arg(appName);
        *icon = QStringLiteral("package-install-failed");
        return true;
    case OptUpdateSucceeded:
        *summary = tr("\"%1\" updated successfully").arg(appName);
        *icon = QStringLiteral("package-updated-succeed");
        return true;
    case OptUpdateFailed:
        *summary = tr("Failed to update \"%1\"").arg(appName);
        *icon = QStringLiteral("package-updated-failed");
        return true;
    case OptRemoveSucceeded:
        *summary = tr("%1 removed successfully").arg(appName.isEmpty() ? packageName : appName);
        *icon = QStringLiteral("application-default-icon");
        return true;
    case OptRemoveFailed:
        *summary = tr("Failed to remove the app");
        *icon = QStringLiteral("application-default-icon");
        return true;
    case OptNewVersion:
        *summary = tr("\"%1\" new version available").arg(appName);
        icon->clear();
        return true;
    default:
        return false;
    }
}

} // namespace PackageOpNotice
