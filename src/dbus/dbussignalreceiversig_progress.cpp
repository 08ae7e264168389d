// Download and install progress, the end of an installation, and the
// registrations of installed packages.

#include "dbus/dbussignalreceiversig.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "common/storeenums.h"
#include "common/utils.h"
#include "dbus/dbusmessagemanager.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/installedlistbuild.h"
#include "dbus/listbuildthread.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using CardMap = QMap<QString, QList<StoreService::_LocalAppBriefInfo>>;

namespace {

constexpr double kDownloadShare = 75.0;
constexpr double kInstallShare = 25.0;

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

bool isInstalledStatus(int status)
{
    return status == AppStatusCodes::Installed || status == AppStatusCodes::InstalledCantOpen;
}

// The package is busy with an operation that began after an install ended.
bool runsAnotherOperation(int status)
{
    switch (status) {
    case AppStatusCodes::Waiting:
    case AppStatusCodes::WaitingForRemoval:
    case AppStatusCodes::Downloading:
    case AppStatusCodes::Removing:
    case AppStatusCodes::Paused:
        return true;
    default:
        return false;
    }
}

// The failure of a download or a removal, stored after an install's hook,
// ends an operation that began after that install; an install failure may
// be the hooked install's own (its daemon went) and is left to the hook.
bool endsLaterOperation(int status)
{
    return status == AppStatusCodes::DownloadFailed || status == AppStatusCodes::RemoveFailed;
}

// A failure must never be reported with a success code.
bool isFailureCode(int code)
{
    return code != ErrorNone && code != ErrorSuccess;
}

// The result code of a failed download. An empty or unreadable message
// leaves the download failure code.
DownloadErrorCode downloadFailureCode(const QString &msg)
{
    DownloadMessage parsed;
    parsed.code = ErrorDownloadFailed;
    Utils::parseDownloadMessage(msg, parsed);
    return isFailureCode(parsed.code) ? parsed.code : ErrorDownloadFailed;
}

// The result code of a failed installation: {"code":{"code":N}} names it;
// anything else, or a code that is unknown or no failure, leaves 500.
DownloadErrorCode installFailureCode(const QString &msg)
{
    const QJsonObject outer = QJsonDocument::fromJson(msg.toUtf8()).object();
    const QJsonObject inner = outer.value(QLatin1String("code")).toObject();
    const int raw = inner.value(QLatin1String("code")).toInt(0);
    if (raw == 0)
        return ErrorDownloadFailed;
    const DownloadErrorCode code = Utils::getErrorCode(raw);
    return (code == ErrorUnknown || !isFailureCode(code)) ? ErrorDownloadFailed : code;
}

qint64 sizeFromText(const QString &text)
{
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? size : 0;
}

// The installed-applications row of a package that has nothing to open.
// Its install time may ask "qn-cli": not on the GUI thread.
CardMap noDesktopCard(const QString &key, const StoreService::_AppBriefInfo &app, qint64 size)
{
    StoreService::_LocalAppBriefInfo card(app);
    card.desktopKey = key + QLatin1String("[]");
    card.installedSize = size;
    card.installTime = Utils::getPackageInstallTime(key);
    CardMap cards;
    cards.insert(key, {card});
    return cards;
}

// What the installed-applications page would list of the package with
// `desktops`; empty when it has nothing to show. A package whose desktop
// files are all among its not-shown entries, in the same order, shows
// nothing.
CardMap needToShowList(InstalledListBuild &build, const QString &key, const QStringList &desktops, bool keepOnShelf)
{
    QMap<QString, QStringList> desktopMap{{key, desktops}};
    DBussMessageStorer *storer = store();
    storer->removeExecInfoMapItem(key);
    CardMap result = build.needToShow(desktopMap, true, false, keepOnShelf);
    if (!result.contains(key))
        return result;

    const QList<StoreService::_LocalAppBriefInfo> hidden = storer->getNoNeedToShowAppMap().value(key);
    if (hidden.isEmpty())
        return result;
    QStringList hiddenFiles;
    for (const StoreService::_LocalAppBriefInfo &entry : hidden) {
        const QString file = entry.desktopFilePath();
        if (!file.isEmpty() && !hiddenFiles.contains(file))
            hiddenFiles.append(file);
    }
    if (desktops == hiddenFiles)
        result.remove(key);
    return result;
}

// What the installed-applications page lists of a package that has just
// installed, and whether it has an entry to open; `record` stands for the
// catalogue's while the package is judged, the store's on-the-shelf map is
// left as it is.
struct InstalledJudgement
{
    CardMap cards;
    bool canOpen = false;
};

InstalledJudgement judgeInstalled(const QString &key, const StoreService::_AppBriefInfo &record)
{
    InstalledListBuild build;
    if (!record.package_name.isEmpty())
        build.setOnShelfRecord(key, record);
    const QStringList desktops = store()->getLocalPackageDesktopMapValue(key);
    InstalledJudgement judged;
    judged.cards = needToShowList(build, key, desktops, false);
    judged.canOpen = !needToShowList(build, key, desktops, true).isEmpty();
    return judged;
}

// The same after the install hook: the rows of the desktop files it
// reported, or the row of a store package with nothing to open (none for a
// built-in package, nor when the catalogue does not know the package), and,
// when `judgeOpening`, whether the package has an entry to open.
InstalledJudgement judgeHookedInstall(const QString &key, const QStringList &reportedDesktops,
                                      const StoreService::_AppBriefInfo &record, bool catalogued, qint64 size,
                                      bool judgeOpening)
{
    InstalledListBuild build;
    DBussMessageStorer *storer = store();
    InstalledJudgement judged;
    if (judgeOpening)
        judged.canOpen = !needToShowList(build, key, storer->getLocalPackageDesktopMapValue(key), true).isEmpty();
    judged.cards = needToShowList(build, key, reportedDesktops, false);
    if (judged.cards.isEmpty() && catalogued
        && !storer->getPreInstalledAppPackgeMap().contains(Utils::ensurePackageName(key)))
        judged.cards = noDesktopCard(key, record, size);
    return judged;
}

} // namespace

// Dispatch.

void DbusSignalReceiverSig::onReceiveDownLoadProgressChanged(QString id, QString packageName, int state,
                                                             qlonglong total, qlonglong progress, QString msg)
{
    Q_UNUSED(id)
    if (packageName.isEmpty())
        return;
    const ProgressReport report{packageName, state, total, progress, msg};
    bool shown = false;
    {
        Locker locker(&m_mutex);
        shown = hasControls(packageName);
    }
    if (shown)
        onReceiveProgress(report);
    else
        onReceiveProgressNoItem(report);
}

void DbusSignalReceiverSig::storeProgressStatus(const QString &key, const AppStatus &status)
{
    Locker locker(&m_mutex);
    storeLocked(key, status);
}

// The scale.

DbusSignalReceiverSig::ProgressStep DbusSignalReceiverSig::onCheckProgress(const ProgressReport &report,
                                                                           AppStatus status)
{
    const QString &key = report.key;
    ProgressStep step;
    step.changed = true;
    if (report.state == 0) {
        if (report.progress == -1) {
            status.status = AppStatusCodes::DownloadFailed;
            status.progress = 0;
            status.bytes = 0;
            status.errorCode = downloadFailureCode(report.msg);
            status.message = Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(status.errorCode));
            storeProgressStatus(key, status);
            m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
            step.status = status;
            return step;
        }
        // Without a total the share has no value: the stored one stays.
        const double share =
            report.total > 0 ? std::floor(double(report.progress) / double(report.total) * kDownloadShare) : -1.0;
        if (share >= kDownloadShare) {
            // A report past its total still only completes the download.
            PerformanceLogManager::startInstall(key);
            status.status = AppStatusCodes::Installing;
            status.progress = int(kDownloadShare);
        } else {
            status.status = AppStatusCodes::Downloading;
            if (share >= status.progress)
                status.progress = int(share);
            status.bytes = report.progress;
        }
        storeProgressStatus(key, status);
        step.status = status;
        return step;
    }

    if (report.total == -1) {
        // Package tool output only.
        step.changed = false;
    } else if (report.progress == -1) {
        status.status = AppStatusCodes::InstallFailed;
        status.progress = 0;
        status.bytes = 0;
        status.errorCode = installFailureCode(report.msg);
        status.message = Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(status.errorCode));
        storeProgressStatus(key, status);
        m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
        onReceiveInstallPackageFromDaemon(false, key, {}, nullptr);
    } else if (report.total >= 0 && report.progress == report.total) {
        // Decided once the daemon has answered on the installed package.
        step.changed = false;
        step.completes = true;
    } else {
        status.status = AppStatusCodes::Installing;
        if (report.total > 0) {
            const double share = std::floor(double(report.progress) / double(report.total) * kInstallShare
                                            + kDownloadShare);
            status.progress = int(qBound(kDownloadShare, share, 100.0));
        }
        storeProgressStatus(key, status);
    }
    Q_EMIT aptOutputRead(key, report.msg);
    step.status = status;
    return step;
}

// A report of a package that controls show.

void DbusSignalReceiverSig::onReceiveProgress(const ProgressReport &report)
{
    StoreService::_AppBriefInfo record;
    if (!controlRecord(report.key, false, record))
        return;
    const ProgressStep step = onCheckProgress(report, currentStatus(report.key));
    if (step.completes) {
        completeInstallation(report, record);
        return;
    }
    deliver(report.key, step.status, step.changed, PushOnly);
    finishReportWithControls(report, step.status);
}

void DbusSignalReceiverSig::finishReportWithControls(const ProgressReport &report, const AppStatus &status)
{
    const QString &key = report.key;
    StoreService::_AppBriefInfo record;
    if (!controlRecord(key, false, record))
        record.package_name = key;
    if (isInstalledStatus(status.status)) {
        DBussMessageStorer *storer = store();
        storer->addOnTheShelvesAppMapItem(key, record);
        storer->removeUpdateableAppMapItem(key);
        Q_EMIT sigInstallPackageSuccess(key);
    }
    onCheckNeedUpload(record, status, report.state);
    if (!(m_downloadRows && m_downloadRows->hasDownloadRow(key)))
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(record, DlDownloading);
    Q_EMIT checkCurrentStatus(key);
}

// A report of a package that nothing shows.

void DbusSignalReceiverSig::onReceiveProgressNoItem(const ProgressReport &report)
{
    StoreService::_AppBriefInfo record;
    Utils::parseInstallMessage(report.msg, record);
    AppStatus status = currentStatus(report.key);
    status.status = AppStatusCodes::Downloading;
    const ProgressStep step = onCheckProgress(report, status);
    if (step.completes) {
        completeInstallation(report, record);
        return;
    }
    finishReportWithoutControls(report, step.status);
}

void DbusSignalReceiverSig::finishReportWithoutControls(const ProgressReport &report, const AppStatus &status)
{
    const QString &key = report.key;
    const bool hasRow = m_downloadRows && m_downloadRows->hasDownloadRow(key);
    bool askOperation = false;
    if (!hasRow) {
        Locker locker(&m_mutex);
        if (!m_operationInfoRequestedList.contains(key)) {
            m_operationInfoRequestedList.append(key);
            askOperation = true;
        }
    }
    // The daemon's operation brings the missing row and status.
    if (askOperation)
        startOperationInfoJob(key);

    if (isInstalledStatus(status.status)) {
        auto *job = new DbusMessageThread(PackageLatestInfoJob, {key}, nullptr);
        connect(
            job, &DbusMessageThread::finish, this,
            [job, key](const QMap<QString, StoreService::AppBriefInfo> &result) {
                job->deleteLater();
                DBussMessageStorer *storer = store();
                if (result.isEmpty()) {
                    storer->removeOnTheShelvesAppMapItem(key);
                    return;
                }
                storer->addOnTheShelvesAppMapItem(key, result.value(key));
                storer->removeUpdateableAppMapItem(key);
            },
            Qt::QueuedConnection);
    }

    StoreService::_AppBriefInfo record;
    if (hasRow) {
        record = m_downloadRows->downloadRowRecord(key);
    } else {
        record.package_name = key;
    }
    onCheckNeedUpload(record, status, report.state);
    Q_EMIT checkCurrentStatus(key);
}

// The end of an installation.

void DbusSignalReceiverSig::completeInstallation(const ProgressReport &report,
                                                 const StoreService::_AppBriefInfo &record)
{
    AppStatus status;
    quint64 askedAt = 0;
    {
        Locker locker(&m_mutex);
        status = getCurrentStatus(report.key);
        askedAt = m_statusClock;
        m_completingInstalls.insert(report.key);
    }
    onReceiveInstallPackageFromDaemon(true, report.key, record, [this, report, status, askedAt](int result) mutable {
        const QString &key = report.key;
        if (result < 0)
            qCWarning(logMain()) << "Installed package info unreadable, shown as installed:" << key;
        status.status = result == 0 ? AppStatusCodes::InstalledCantOpen : AppStatusCodes::Installed;
        status.progress = 0;
        status.bytes = report.total;
        bool applies = false;
        bool shown = false;
        {
            // A status set meanwhile (the install hook, a new operation)
            // stands; the install is still over and reported as such.
            Locker locker(&m_mutex);
            m_completingInstalls.remove(key);
            applies = !changedSince(key, askedAt);
            if (applies)
                storeLocked(key, status);
            shown = hasControls(key);
        }
        if (shown) {
            if (applies)
                deliver(key, status, true, PushOnly);
            finishReportWithControls(report, status);
        } else {
            finishReportWithoutControls(report, status);
        }
    });
}

void DbusSignalReceiverSig::onReceiveInstallPackageFromDaemon(bool isSuccess, const QString &packageName,
                                                              const StoreService::_AppBriefInfo &record,
                                                              std::function<void(int result)> done)
{
    const QString key = packageName;
    if (!isSuccess) {
        PerformanceLogManager::finishInstall(key);
        if (done)
            done(0);
        return;
    }
    m_dbusMessageManager->requestLocalPackageInfo(key, this, [this, key, record, done](int answer) {
        if (answer < 0) {
            if (done)
                done(-1);
            return;
        }
        ListBuildThread::run(
            this, [key, record]() { return judgeInstalled(key, record); },
            [this, key, done](const InstalledJudgement &judged) {
                if (!judged.cards.isEmpty())
                    Q_EMIT appManagerCardItemUpdate(judged.cards);
                else
                    requestNoDesktopCard(key);
                PerformanceLogManager::finishInstall(key);
                if (done)
                    done(judged.canOpen ? 1 : 0);
            });
    });
}

void DbusSignalReceiverSig::requestNoDesktopCard(const QString &key)
{
    if (store()->getPreInstalledAppPackgeMap().contains(Utils::ensurePackageName(key)))
        return;
    auto *job = new DbusMessageThread(PackageLatestInfoJob, {key}, nullptr);
    connect(
        job, &DbusMessageThread::finish, this,
        [this, job, key](const QMap<QString, StoreService::AppBriefInfo> &result) {
            job->deleteLater();
            const StoreService::_AppBriefInfo app = result.value(key);
            const qint64 size = store()->getLocalPackgeSizeMapValue(key);
            ListBuildThread::run(
                this, [key, app, size]() { return noDesktopCard(key, app, size); },
                [this](const CardMap &cards) { Q_EMIT appManagerCardItemUpdate(cards); });
        },
        Qt::QueuedConnection);
}

// The install hook's completion.

void DbusSignalReceiverSig::onInstallHookLatestInfo(const QString &key, const QString &channelId,
                                                    const QString &version, const QString &sizeText,
                                                    const QStringList &reportedDesktops,
                                                    const QMap<QString, StoreService::AppBriefInfo> &result,
                                                    bool allowed, quint64 hookAt)
{
    // The package was removed while its record was being fetched or while it
    // was judged: the answer describes a package that is gone.
    const auto removedSinceHook = [this, key, hookAt]() {
        bool removed = false;
        {
            Locker locker(&m_mutex);
            removed = m_appStatusMap.value(key).status == AppStatusCodes::Removed && changedSince(key, hookAt);
        }
        if (removed)
            qCInfo(logMain()) << "Install hook answer after the package's removal, left alone:" << key;
        return removed;
    };
    if (removedSinceHook())
        return;
    DBussMessageStorer *storer = store();
    const StoreService::_AppBriefInfo record = result.value(key);
    if (!record.id.isEmpty())
        storer->addOnTheShelvesAppMapItem(key, record);

    int newer = 0;
    if (channelId.isEmpty()) {
        newer = Utils::compareVersion(record.package_version, version);
    } else {
        const StoreService::_ChannelPkg channel = record.channelPkgMap.value(channelId);
        newer = channel.pkgVer.isEmpty() ? 0 : Utils::compareVersion(channel.pkgVer, version);
    }
    const qint64 size = sizeFromText(sizeText);
    const bool offersUpdate = allowed && newer > 0;
    const bool catalogued = !result.isEmpty();

    ListBuildThread::run(
        this,
        [key, reportedDesktops, record, catalogued, size, offersUpdate]() {
            return judgeHookedInstall(key, reportedDesktops, record, catalogued, size, !offersUpdate);
        },
        [this, key, record, size, newer, offersUpdate, removedSinceHook, hookAt](const InstalledJudgement &judged) {
            if (removedSinceHook())
                return;
            DBussMessageStorer *storer = store();
            AppStatus status;
            if (offersUpdate) {
                {
                    Locker locker(&m_mutex);
                    const int stored = m_appStatusMap.value(key).status;
                    status = getCurrentStatus(key);
                    status.status = AppStatusCodes::UpdateAvailable;
                    status.bytes = size;
                    // A running operation keeps its own status in the map.
                    if (stored == AppStatusCodes::Normal || isInstalledStatus(stored)
                        || stored == AppStatusCodes::Removed)
                        storeLocked(key, status);
                }
                storer->addUpdateableAppMapItem(record.package_name, record);
            } else {
                if (newer <= 0)
                    storer->removeUpdateableAppMapItem(record.package_name);
                Locker locker(&m_mutex);
                status = getCurrentStatus(key);
                // An operation begun since the install (a new download, a
                // removal) keeps its status, in the map and on the controls,
                // also once it failed.
                const bool later = runsAnotherOperation(status.status)
                                   || (endsLaterOperation(status.status) && changedSince(key, hookAt));
                if (!later) {
                    status.status = judged.canOpen ? AppStatusCodes::Installed : AppStatusCodes::InstalledCantOpen;
                    status.bytes = size;
                    storeLocked(key, status);
                }
            }
            updateItemData(key, record, nullptr, status);
            if (!judged.cards.isEmpty())
                Q_EMIT appManagerCardItemUpdate(judged.cards);
            Q_EMIT checkCurrentStatus(key);
        });
}
