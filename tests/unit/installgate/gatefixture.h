#pragma once

// What the install gate's tests read and stage: the daemon stand-in's
// install requests, the install records the store-server stand-in received,
// a "df" that reports what a test sets, and the three refusals.
#include "fixturefiles.h"
#include "standincontrol.h"
#include "storeservercontrol.h"

#include "common/csingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbussignalreceiversig.h"
#include "services/downloadrecordservice.h"
#include "services/requestheaders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <memory>

namespace GateFixture {

constexpr int kWaitMs = 15000;

inline DownloadRecordService *records()
{
    return CSingleton<DownloadRecordService>::getInstace();
}

// Install records go out as for a user of the region "CN".
inline void signInForRecords()
{
    records()->setLoginLookup([] {
        return DownloadRecordService::Login{StoreService::LoggedIn, QVariantMap{{QStringLiteral("Region"), "CN"}}};
    });
}

// The package keys of the daemon's install requests, in arrival order, once
// the client's queued steps have run; a request of another client shows as
// "<another client>" before its key.
inline QStringList sentKeys(StandinControl &daemon)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QStringList keys;
    for (const StandinCall &call : daemon.calls(QStringLiteral("IntallPackage"))) {
        if (call.args.value(0).toString() != QString::fromLatin1(kClientIdentity))
            keys.append(QStringLiteral("<another client>"));
        keys.append(QJsonDocument::fromJson(call.args.value(1).toString().toUtf8())
                        .object()
                        .value(QStringLiteral("package_name"))
                        .toString());
    }
    return keys;
}

// The package names of each install record the server received, once a
// later request of the record service has come back.
inline QList<QStringList> recordedNames(StoreServerControl &server)
{
    bool answered = false;
    QObject barrier;
    QObject::connect(records(), &DownloadRecordService::sigReplyAllRecordDataFinished, &barrier,
                     [&answered](qulonglong, StoreService::ServicesInterface, const StoreService::AppList_Card &) {
                         answered = true;
                     });
    records()->requestAllRecord(1, 50);
    if (!QTest::qWaitFor([&answered] { return answered; }, kWaitMs))
        return {{QStringLiteral("<no answer from the record service>")}};
    QList<QStringList> names;
    for (const StoreServerRequest &request : server.requests(QStringLiteral("submitRecord"))) {
        QStringList batch;
        for (const QJsonValue &record : QJsonDocument::fromJson(request.body).array())
            batch.append(record.toObject().value(QStringLiteral("pkgName")).toString());
        names.append(batch);
    }
    return names;
}

// A "df" in `folder` that reports `freeKb` free KiB on "/var" and notes each run.
inline void stageDf(const QString &folder, qint64 freeKb)
{
    const QString script = folder + QStringLiteral("/df");
    FixtureFiles::writeFile(script,
                            QStringLiteral("#!/bin/sh\necho run >> '%1/df-runs'\n"
                                           "echo 'Filesystem 1K-blocks Used Available Use% Mounted on'\n"
                                           "echo '/dev/vda 100000000 1000 %2 1% /var'\n")
                                .arg(folder)
                                .arg(freeKb)
                                .toUtf8(),
                            FixtureFiles::kExecutable);
    Utils::setDfProgram(script);
}

inline int dfRuns(const QString &folder)
{
    QFile runs(folder + QStringLiteral("/df-runs"));
    return runs.open(QIODevice::ReadOnly) ? int(runs.readAll().count('\n')) : 0;
}

// "policy": the administrator forbids installing; "forced": the client must
// update itself first; "disk": 2 GiB free, less than any package leaves.
inline void refuse(StandinControl &acl, const QString &dfFolder, const QString &refusal)
{
    if (refusal == QLatin1String("policy")) {
        QVERIFY(acl.configure(QStringLiteral("mode"), 1));
        QVERIFY(acl.configure(QStringLiteral("appTypes"), QStringLiteral("[[0, false]]")));
    } else if (refusal == QLatin1String("forced")) {
        Utils::setWareLoftNeedForceUpgrade(true);
    } else if (refusal == QLatin1String("disk")) {
        stageDf(dfFolder, Utils::kMinFreeSpaceKb);
    }
}

// What a widget test of the gate sets up once its stand-ins stand: the
// "/var" whose free space is asked, in the staged root; a token and a
// signed-in user for the install records; the install-policy stand-in,
// reset. Null with a message when that stand-in cannot be had.
inline std::unique_ptr<StandinControl> prepare(const QString &stagedRoot, const QString &token, QString &why)
{
    if (!QDir(stagedRoot).mkpath(QStringLiteral("var"))) {
        why = QStringLiteral("no staged /var");
        return nullptr;
    }
    RequestHeaders::setTokenLookup([token] { return token; });
    signInForRecords();
    auto acl = std::make_unique<StandinControl>(QStringLiteral("com.orvane.daemon.ACL"));
    if (!acl->reset()) {
        why = QStringLiteral("install-policy stand-in: ") + acl->lastError();
        return nullptr;
    }
    return acl;
}

// The install hook's answers for packages, so that no answer lands on a
// later case's hub.
class InstallWatch
{
public:
    InstallWatch()
    {
        QObject::connect(CSingleton<DbusSignalReceiverSig>::getInstace(), &DbusSignalReceiverSig::sig_AppDataChanged,
                         &m_watch,
                         [this](const StoreService::_AppBriefInfo &info) { m_answered.insert(info.package_name); });
    }
    // Every package answered and shown installed.
    bool waitFor(const QStringList &keys, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString &key : keys) {
                    AppStatus status;
                    CSingleton<DbusSignalReceiverSig>::getInstace()->findStatus(key, status);
                    if (!m_answered.contains(key)
                        || (status.status != AppStatusCodes::Installed
                            && status.status != AppStatusCodes::InstalledCantOpen))
                        return false;
                }
                return true;
            },
            timeoutMs);
    }

private:
    QObject m_watch;
    QSet<QString> m_answered;
};

} // namespace GateFixture
