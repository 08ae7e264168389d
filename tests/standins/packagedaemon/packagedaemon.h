/*
 * Declares the object that clients see on the bus: callable methods, two properties and the
 * signals that carry results and progress. Calls that start work return no result, and the outcome
 * follows in signals. The private part holds one live database, shared by this object and its
 * simulator, beside a copy of the startup state that reset() restores.
 */
#pragma once

#include "installsimulator.h"
#include "packagedatabase.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <functional>

class TestControl;

// The stand-in package daemon's object at "/wareloft". The generated adaptor calls these
// members by the daemon's method names and relays the signals of the same names; every call
// goes through the test control first, which may answer it instead.
class PackageDaemon : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_PROPERTY(bool IsQuillonSupported READ isQuillonSupported)
    Q_PROPERTY(bool LocalUpgradeCheckStatus READ localUpgradeCheckStatus)

public:
    static constexpr const char *kServiceName = "com.home.wareloft.daemon";
    static constexpr const char *kObjectPath = "/wareloft";
    static constexpr const char *kInterface = "com.home.wareloft.daemon.interface";

    // The database is copied, so the caller's object is neither changed nor needed afterwards.
    // stepMs is passed on as it is, so the caller has to see that it is positive.
    PackageDaemon(const QDBusConnection &bus, const PackageDatabase &database, int stepMs, QObject *parent = nullptr);
    ~PackageDaemon() override;

    // Registers the daemon object and the test control; the caller then claims the name.
    bool registerOnBus();

    // Both property getters read the state directly, without passing through the test control.
    bool isQuillonSupported() const;
    bool localUpgradeCheckStatus() const;

    void IntallPackage(const QString &id, const QString &appBriefInfoJson);
    // Package names in these calls serve as database keys, a name with its format such as
    // org.example.paint:1.
    void RemovePackage(const QString &id, const QString &packageName, const QString &appName);
    void PauseInstallPackage(const QString &id, const QString &packageName);
    void PausePartAptTasks(const QString &id, const QStringList &packageNames);
    void CancelInstall(const QString &id, const QString &packageName);
    void prepareToDeletePackage(const QString &id, const QString &packageName);
    void ClearPartHistoryInstalledPackageList(const QString &id, const QStringList &packageNames);
    void ConfigureInstallPackage(const QString &id, const QString &packageName, const QString &input);

    // The answers of this method and of those after it, up to saveHardWareInfo(), come as signals
    // one step later and not in the reply.
    void GetCpuAndBoardInfo();
    void IsQSMainBoard();
    void getLocalUpgradeCheckStatus();
    void CheckAppUpgrade();
    void getCacheUpdateInfo();
    void GetWineAutoStart();
    void SetWineAutoStart(const QString &packageName, bool enabled);
    void saveHardWareInfo();
    void setNiceAndPriority(int nice, int priority);
    void AptUpdateSource(bool startup);
    void setAgreeSign(const QString &value);
    void setAgreeVersion(const QString &value);
    QString GetConfigByNodeName(const QString &nodeName);
    void SetConfigByNodeName(const QString &nodeName, const QString &value);
    void SetSystemProxy(const QString &logname, const QString &json);

    QStringList GetPackageDesktopFile(const QString &packageName);
    QString GetLocalPackageInfo(const QString &packageName);
    QStringList GetLocalPackageList();
    QStringList GetLocalOnTheShelvesAppInfo();
    QStringList GetPackageLatestList(const QStringList &packageNames, bool flag);
    QStringList GetHistoryInstalledPackageList();
    QStringList GetAptOperationList();
    QString GetPackageAptOperationInfo(const QString &packageName);
    QString GetAgreeState();
    QString GetAgreeVersion();

Q_SIGNALS:
    // state is the phase, 0 for download and 1 for install. In emitConfigurationOutput() a total
    // of -1 marks plain tool output, and a progress of -1 marks the failure.
    void sigIntallProgress(const QString &id, const QString &packageName, int state, qlonglong total,
                           qlonglong progress, const QString &msg);
    void sigStartPurge(const QString &id, const QString &packageName);
    void sigRemoveProgress(const QString &id, const QString &packageName, bool issuccess);
    void sigPauseFinished(const QString &id, const QString &packageName);
    void sigCancelInstall(const QString &id, const QString &packageName);
    void sigStartInstall(const QString &id, const QString &packageName);
    void sigInstallPackageFromHook(const QString &packageName, const QString &packageVersion,
                                   const QString &packageSize, const QStringList &desktopList,
                                   const QString &channelId);
    void sigRemovePackageFromHook(const QString &packageName);
    void sigLocalOnTheShelvesAppChanged(const QStringList &records);
    void sigSaveAllHardWareFileFinished();
    void sigLocalAppsUpgradeNotify(const QStringList &records);
    void sigWareloftUpgradeNotify(const QString &info);
    void sigGetCpuAndBoardInfoFinished(const QStringList &hardware);
    void sigGetIsQSMotherBoard(int isQSMotherboard);
    void sigGetLocalUpgradeCheckStatus(bool isLocalUpgradeCheckRunning);
    void WineAutoStartChanged(const QStringList &packageNames);
    void sigConfigNodeStatusChanged(const QString &nodeName, const QString &status);
    void sigSystemNotificationSent(const QString &noticeJson);

private:
    // Returns an empty text when the setting was taken, otherwise the message that explains the
    // refusal.
    QString configure(const QString &key, const QVariant &value);
    // The "configurationOutput" setting: the chunks as installation output, then a failure.
    QString emitConfigurationOutput(const QJsonObject &script);
    void reset();
    // Daemon answers that come as signals go out after the reply, one step later.
    void later(std::function<void()> emitter);

    QDBusConnection m_bus;
    // Not changed after construction; reset() copies it back over m_database.
    PackageDatabase m_startDatabase;
    int m_startStepMs;
    // Assigned in place and never swapped for another object, because m_simulator keeps a pointer
    // to it. It must stay declared above m_simulator, so that it is built first and destroyed
    // last.
    PackageDatabase m_database;
    InstallSimulator m_simulator;
    // Created with this object as parent, which deletes it.
    TestControl *m_control;
    // Lives outside the database, so a new fixture leaves it alone and reset() has to clear it
    // separately.
    bool m_localUpgradeCheckRunning = false;
};
