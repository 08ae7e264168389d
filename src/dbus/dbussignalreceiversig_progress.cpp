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
#include "mainwindow/downloadmanager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

using AppStatus = AppControlBaseWidget::AppStatus;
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
    return status == AppControlBaseWidget::Installed || status == AppControlBaseWidget::InstalledCantOpen;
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

// The desktop file named by a "<key>[<file>]" entry, or an empty text.
QString desktopFileOfEntry(const QString &desktopKey)
{
    const int open = desktopKey.indexOf(QLatin1Char('['));
    if (open < 0)
        return {};
    const int next = desktopKey.indexOf(QLatin1Char('['), open + 1);
    QString file = desktopKey.mid(open + 1, next < 0 ? -1 : next - open - 1);
    file.remove(QLatin1Char(']'));
    return file.trimmed();
}

qint64 sizeFromText(const QString &text)
{
    bool ok = false;
    const qint64 size = text.toLongLong(&ok);
    return ok ? size : 0;
}

// The installed-applications row of a package that has nothing to open.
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

} // namespace

void DbusSignalReceiverSig::onReceiveDownLoadProgressChanged(QString id, QString packageName, int state,
                                                             qlonglong total, qlonglong progress, QString msg)
{
    Q_UNUSED(id)
    if (packageName.isEmpty())
        return;
    QList<AppControlBaseWidget *> controls;
    bool shown = false;
    {
        Locker locker(&m_mutex);
        const auto it = m_itemMap.constFind(packageName);
        if (it != m_itemMap.constEnd()) {
            controls = *it;
            shown = true;
        }
    }
    if (shown)
        onReceiveProgress(packageName, state, total, progress, controls, msg);
    else
        onReceiveProgressNoItem(packageName, state, total, progress, msg);
}

void DbusSignalReceiverSig::storeProgressStatus(const QString &key, const AppStatus &status)
{
    Locker locker(&m_mutex);
    m_appStatusMap.insert(key, status);
}

void DbusSignalReceiverSig::onCheckProgress(const QString &key, int state, qint64 total, qint64 progress,
                                            AppStatus &status, const QString &msg)
{
    if (state == 0) {
        if (progress == -1) {
            status.status = AppControlBaseWidget::DownloadFailed;
            status.progress = 0;
            status.bytes = 0;
            status.errorCode = downloadFailureCode(msg);
            status.message = Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(status.errorCode));
            storeProgressStatus(key, status);
            m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
            return;
        }
        // Without a total the share has no value: the stored one stays.
        const double share = total > 0 ? std::floor(double(progress) / double(total) * kDownloadShare) : -1.0;
        if (share >= kDownloadShare) {
            // A report past its total still only completes the download.
            PerformanceLogManager::startInstall(key);
            status.status = AppControlBaseWidget::Installing;
            status.progress = int(kDownloadShare);
        } else {
            status.status = AppControlBaseWidget::Downloading;
            if (share >= status.progress)
                status.progress = int(share);
            status.bytes = progress;
        }
        storeProgressStatus(key, status);
        return;
    }

    if (total == -1) {
        // Package tool output only.
    } else if (progress == -1) {
        status.status = AppControlBaseWidget::InstallFailed;
        status.progress = 0;
        status.bytes = 0;
        status.errorCode = installFailureCode(msg);
        status.message = Utils::getDownLoadErrorMessage(static_cast<DownloadErrorCode>(status.errorCode));
        storeProgressStatus(key, status);
        m_dbusMessageManager->removeInstallingAppInfoMapItem(key);
        onReceiveInstallPackageFromDaemon(false, key);
    } else if (total >= 0 && progress == total) {
        status.progress = 0;
        status.bytes = total;
        const int result = onReceiveInstallPackageFromDaemon(true, key);
        if (result < 0)
            qCWarning(logMain()) << "Installed package info unreadable, shown as installed:" << key;
        status.status = result == 0 ? AppControlBaseWidget::InstalledCantOpen : AppControlBaseWidget::Installed;
        storeProgressStatus(key, status);
    } else {
        status.status = AppControlBaseWidget::Installing;
        if (total > 0) {
            const double share = std::floor(double(progress) / double(total) * kInstallShare + kDownloadShare);
            status.progress = int(qBound(kDownloadShare, share, 100.0));
        }
        storeProgressStatus(key, status);
    }
    Q_EMIT aptOutputRead(key, msg);
}

void DbusSignalReceiverSig::onReceiveProgress(const QString &key, int state, qint64 total, qint64 progress,
                                              QList<AppControlBaseWidget *> &controls, const QString &msg)
{
    if (controls.isEmpty())
        return;
    // The controls run client code; one may go away while another is called.
    QList<QPointer<AppControlBaseWidget>> guarded;
    guarded.reserve(controls.size());
    for (AppControlBaseWidget *control : std::as_const(controls))
        guarded.append(control);
    const QPointer<AppControlBaseWidget> first = guarded.first();

    DBussMessageStorer *storer = store();
    StoreService::_AppBriefInfo record = first->appData();
    // The completion check reads the package's catalogue record.
    storer->addOnTheShelvesAppMapItem(key, record);

    AppStatus status;
    findStatus(key, status);
    onCheckProgress(key, state, total, progress, status, msg);

    for (const QPointer<AppControlBaseWidget> &control : std::as_const(guarded)) {
        if (control)
            control->setStatus(status);
    }
    if (first)
        record = first->appData();

    if (isInstalledStatus(status.status)) {
        storer->addOnTheShelvesAppMapItem(key, record);
        storer->removeUpdateableAppMapItem(key);
        Q_EMIT sigInstallPackageSuccess(key);
    } else {
        storer->removeOnTheShelvesAppMapItem(key);
    }
    onCheckNeedUpload(record, status, state);

    if (!DownLoadManager::getInstance(nullptr)->getMapAppItem().contains(key))
        Q_EMIT SignalManagerSingleton::getInstance()->appDownloadClicked(record, DlDownloading);
    Q_EMIT checkCurrentStatus(key);
}

void DbusSignalReceiverSig::onReceiveProgressNoItem(const QString &key, int state, qint64 total, qint64 progress,
                                                    const QString &msg)
{
    DBussMessageStorer *storer = store();
    StoreService::_AppBriefInfo record;
    Utils::parseInstallMessage(msg, record);
    storer->addOnTheShelvesAppMapItem(key, record);

    AppStatus status;
    findStatus(key, status);
    status.status = AppControlBaseWidget::Downloading;
    onCheckProgress(key, state, total, progress, status, msg);

    DownLoadManager *downloads = DownLoadManager::getInstance(nullptr);
    bool askOperation = false;
    if (!downloads->getMapAppItem().contains(key)) {
        Locker locker(&m_mutex);
        if (!m_operationInfoRequestedList.contains(key)) {
            m_operationInfoRequestedList.append(key);
            askOperation = true;
        }
    }
    if (askOperation) {
        // The daemon's operation brings the missing row and status.
        auto *job = new DbusMessageThread(PackageAptOperationJob, {key}, nullptr);
        connect(job, &DbusMessageThread::packageOperation, this, &DbusSignalReceiverSig::onReceivePackageOperation,
                Qt::QueuedConnection);
        connect(job, &DbusMessageThread::finish, job, &QObject::deleteLater, Qt::QueuedConnection);
    }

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
    } else {
        storer->removeOnTheShelvesAppMapItem(key);
    }

    onCheckNeedUpload(downloads->getAppInfo(key), status, state);
    Q_EMIT checkCurrentStatus(key);
}

CardMap DbusSignalReceiverSig::needToShowList(const QString &key, const QStringList &desktops, bool keepOnShelf)
{
    QMap<QString, QStringList> desktopMap;
    desktopMap.insert(key, desktops);
    DBussMessageStorer *storer = store();
    storer->removeExecInfoMapItem(key);
    CardMap result = Utils::getNeedtoShowAppPackageNameList(desktopMap, true, false, keepOnShelf);

    const CardMap hiddenMap = storer->getNoNeedToShowAppMap();
    const auto hidden = hiddenMap.constFind(key);
    if (hidden != hiddenMap.constEnd() && result.contains(key)) {
        QStringList hiddenFiles;
        for (const StoreService::_LocalAppBriefInfo &entry : *hidden) {
            const QString file = desktopFileOfEntry(entry.desktopKey);
            if (!file.isEmpty() && !hiddenFiles.contains(file))
                hiddenFiles.append(file);
        }
        if (desktops == hiddenFiles)
            result.remove(key);
    }
    return result;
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
            Q_EMIT appManagerCardItemUpdate(
                noDesktopCard(key, result.value(key), store()->getLocalPackgeSizeMapValue(key)));
        },
        Qt::QueuedConnection);
}

int DbusSignalReceiverSig::onReceiveInstallPackageFromDaemon(bool isSuccess, QString packageName)
{
    const QString &key = packageName;
    if (!isSuccess) {
        PerformanceLogManager::finishInstall(key);
        return 0;
    }
    if (m_dbusMessageManager->getLocalPackageInfoByPackageName(key) < 0)
        return -1;

    const QStringList desktops = store()->getLocalPackageDesktopMapValue(key);
    const CardMap cards = needToShowList(key, desktops, false);
    if (!cards.isEmpty())
        Q_EMIT appManagerCardItemUpdate(cards);
    else
        requestNoDesktopCard(key);

    const bool canOpen = !needToShowList(key, desktops, true).isEmpty();
    PerformanceLogManager::finishInstall(key);
    return canOpen ? 1 : 0;
}

void DbusSignalReceiverSig::insertInstallSuccessList(QString key, qint64 size, bool force)
{
    Locker locker(&m_mutex);
    AppStatus status = getCurrentStatus(key);
    switch (status.status) {
    case AppControlBaseWidget::WaitingForRemoval:
    case AppControlBaseWidget::Removing:
    case AppControlBaseWidget::Installed:
        return;
    default:
        break;
    }
    if (store()->getUpdatableAppMap().contains(key))
        return;
    const bool running = status.status == AppControlBaseWidget::Waiting
                         || status.status == AppControlBaseWidget::Downloading
                         || status.status == AppControlBaseWidget::Installing;
    if (!force && running)
        return;
    status.status = AppControlBaseWidget::Installed;
    status.bytes = size;
    m_appStatusMap.insert(key, status);
    publish(locker, key, status, true, true, true);
}

void DbusSignalReceiverSig::onInstallHookLatestInfo(DbusMessageThread *job, const QString &key,
                                                    const QString &channelId, const QString &version,
                                                    const QString &sizeText, QMap<QString, QStringList> desktopMap,
                                                    const QMap<QString, StoreService::AppBriefInfo> &result)
{
    if (job)
        job->deleteLater();
    DBussMessageStorer *storer = store();
    Locker locker(&m_mutex);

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
    const int stored = m_appStatusMap.value(key).status;
    const bool allowed = Utils::checkHierarchicalControlAllowInstall(false);
    const qint64 size = sizeFromText(sizeText);

    AppStatus status;
    if (allowed && newer > 0) {
        status = getCurrentStatus(key);
        status.status = AppControlBaseWidget::UpdateAvailable;
        status.bytes = size;
        // A running operation keeps its own status in the map.
        if (stored == AppControlBaseWidget::Normal || stored == AppControlBaseWidget::Installed
            || stored == AppControlBaseWidget::Removed || stored == AppControlBaseWidget::InstalledCantOpen)
            m_appStatusMap.insert(key, status);
        locker.unlock();
        storer->addUpdateableAppMapItem(record.package_name, record);
        locker.relock();
    } else {
        if (newer <= 0) {
            locker.unlock();
            storer->removeUpdateableAppMapItem(record.package_name);
            locker.relock();
        }
        status = getCurrentStatus(key);
        const bool canOpen = !needToShowList(key, storer->getLocalPackageDesktopMapValue(key), true).isEmpty();
        status.status = canOpen ? AppControlBaseWidget::Installed : AppControlBaseWidget::InstalledCantOpen;
        status.bytes = size;
        m_appStatusMap.insert(key, status);
    }
    updateItemDataWithOutLock(key, record, nullptr, status);

    const CardMap cards = needToShowList(key, desktopMap.value(key), false);
    if (!cards.isEmpty()) {
        locker.unlock();
        Q_EMIT appManagerCardItemUpdate(cards);
        locker.relock();
    } else if (!result.isEmpty()) {
        locker.unlock();
        if (!storer->getPreInstalledAppPackgeMap().contains(Utils::ensurePackageName(key)))
            Q_EMIT appManagerCardItemUpdate(noDesktopCard(key, record, size));
        locker.relock();
    }
    announce(locker, key);
}
