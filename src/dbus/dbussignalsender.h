#pragma once

#include "common/storeservice.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>

class QDBusPendingCall;
class WareloftDaemonProxy;

// Sends every package command and machine request to the package daemon.
// Nothing waits: outcomes reach the client only as daemon signals. Before an
// install, a recovery or a removal the package is marked in the status hub
// so every control that shows it changes at once; should the daemon refuse
// such a command or be absent, the package turns into the matching failure
// so the user can try again.
class DbusSignalSender : public QObject
{
    Q_OBJECT
public:
    // Reached through CSingleton<DbusSignalSender>; lives until the process ends.
    static DbusSignalSender *instence();
    explicit DbusSignalSender(QObject *parent = nullptr);
    ~DbusSignalSender() override;

    // Package operations; each carries the client identity first.
    void emitInstallAppSignal(const StoreService::_AppBriefInfo &app);
    void emitInstallAppSignal(QList<StoreService::_AppBriefInfo> apps);
    void emitUpgradePackgeSignal(const StoreService::_AppBriefInfo &app);
    void emitRecoveryDownloadSignal(const StoreService::_AppBriefInfo &app);
    void emitRemoveAppSignal(const QString &key, const QString &appName);
    void emitPauseDownloadSignal(QString key);
    void emitPauseDownloadListSignal(const QStringList &keys);
    void emitCancelInstalSignal(const QString &key);
    void emitPrepareToDeletePackageSignal(QString key);
    void emitDeleteDownloadCompleteListSignal(const QStringList &keys);
    // The answer to a package's configuration question; logged by its
    // length only, never its text.
    void emitConfigureInstallSignal(QString key, QString input);

    // Requests and settings; no client identity.
    void getCpuAndBoardInfo();
    void isQSMainBoard();
    void getLocalUpgradeCheckStatus();
    void emitCheckAppUpgrade();
    void emitGetCacheUpdateData();
    void getWineAutoStartStatus();
    void setWineAutoStartStatus(const QString &package, const bool &enabled);
    void emitSaveHardWareInfo();
    void emitSetNiceAndPriority(int nice, int priority);
    void emitAptUpdateSource();
    void updateLocalOnTheShelfAppDb(const QStringList &keys, const bool &flag);
    void setAgreeSign(QString value);
    void setAgreeVersion(QString value);

    // Reads the daemon's hardware file and hands the description to the
    // status hub; false when the file is missing, unreadable or not an object.
    static bool readHardwareInfoFromFile();

Q_SIGNALS:
    // An install, update or recovery of `key` went to the daemon with the
    // record's version; the download list takes it into the package's row.
    void installSent(QString key, QString version);

private:
    using ErrorHandler = std::function<void(const QString &errorName, const QString &errorText)>;
    using DaemonCall = std::function<QDBusPendingCall(WareloftDaemonProxy &daemon)>;

    void sendInstall(const StoreService::_AppBriefInfo &app, const char *logText, bool recovery);
    // Makes `call` on the daemon without waiting; a refused call is logged
    // as `method`, and handed to onError when one is given.
    void send(const char *method, DaemonCall call, ErrorHandler onError = {});
    // Starts waiting calls while fewer than kMaxCallsInFlight await replies.
    void sendWaiting();
    // Made on first use, on the sender's thread.
    WareloftDaemonProxy &daemon();
    void askDaemonForHardwareInfo();

    QDBusConnection m_bus;
    std::unique_ptr<WareloftDaemonProxy> m_daemon;
    QString m_clientIdentity;

    struct Waiting
    {
        const char *method;
        DaemonCall call;
        ErrorHandler onError;
    };
    static constexpr int kMaxCallsInFlight = 32;
    std::deque<Waiting> m_waiting;
    int m_inFlight = 0;
};
