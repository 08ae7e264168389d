#pragma once

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/appcontrolbasewidget.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/listbuildthread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>

// The status hub, the state store and status records as the hub tests use them.
namespace HubFixtures {

using AppStatus = AppControlBaseWidget::AppStatus;

inline DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

inline DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// Waits until the installed-list work posted so far (the end of an install,
// the install hook's answer) has run and handed its result back: the list
// builds run one after another and hand back in that order.
inline bool settleListBuilds(int timeoutMs = 20000)
{
    QObject context;
    bool settled = false;
    ListBuildThread::run(
        &context, []() { return true; }, [&settled](bool) { settled = true; });
    return QTest::qWaitFor([&settled]() { return settled; }, timeoutMs);
}

inline AppStatus makeStatus(int status, int progress = 0, qint64 bytes = 0, int errorCode = 0, QString message = {})
{
    AppStatus s;
    s.status = status;
    s.progress = progress;
    s.bytes = bytes;
    s.errorCode = errorCode;
    s.message = std::move(message);
    return s;
}

// A record that names only a package key and its version.
inline StoreService::_AppBriefInfo makeRecord(const QString &key, const QString &version = QStringLiteral("1.0"))
{
    StoreService::_AppBriefInfo record;
    record.package_name = key;
    record.package_version = version;
    return record;
}

// The record an application entry installs from: a "deb" named after its
// package.
inline StoreService::_AppBriefInfo makeOffer(const QString &key, const QString &version = QStringLiteral("3.1"))
{
    StoreService::_AppBriefInfo app = makeRecord(key, version);
    app.name = Utils::ensurePackageName(key);
    app.pkgInstallMode = 1;
    return app;
}

// One package of the stand-in daemon's fixture that it can install, at 3.1.
inline QJsonObject availablePackage(const QString &key, qint64 downloadSize, qint64 installedSize,
                                    const QStringList &desktopFiles)
{
    return QJsonObject{
        {QStringLiteral("package"), key},
        {QStringLiteral("version"), QStringLiteral("3.1")},
        {QStringLiteral("downloadSize"), downloadSize},
        {QStringLiteral("installedSize"), installedSize},
        {QStringLiteral("desktopFiles"), QJsonArray::fromStringList(desktopFiles)},
        {QStringLiteral("channel"), QString()},
        {QStringLiteral("record"), QJsonObject{{QStringLiteral("name"), Utils::ensurePackageName(key)},
                                               {QStringLiteral("id"), QStringLiteral("app-") + key}}},
    };
}

// The stand-in daemon's fixture text of those packages.
inline QString availableFixture(const QJsonArray &available)
{
    const QJsonObject fixture{{QStringLiteral("available"), available}};
    return QString::fromUtf8(QJsonDocument(fixture).toJson(QJsonDocument::Compact));
}

} // namespace HubFixtures
