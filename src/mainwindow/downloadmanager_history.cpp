// The download list's rows restored from the daemon's install history.

#include "mainwindow/downloadmanager.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalreceiversig.h"
#include "mainwindow/downloadmanageritem.h"

#include <QMetaObject>

#include <cmath>
#include <limits>

namespace {

// Both values are negative so that onHistoryReceived can recognise a real row state by state >= 0.
// They differ in what still happens: kNoRow adds no row but lets the entry's status go to the hub,
// while kSkipEntry leaves the loop before either.
constexpr int kSkipEntry = -2;
constexpr int kNoRow = -1;

// The download's share of the 0-75 scale; nothing is known of a size of 0
// or less.
int downloadProgress(qint64 done, qint64 size)
{
    if (size <= 0)
        return 0;
    // Divides as doubles, since integer division would give 0 until the download is complete.
    // Rounding up lets a download that has barely begun show 1: 30 of 100 bytes is 22.5 and
    // becomes 23. The clamp below keeps a count above the size at 75 and a negative one at 0.
    const double share = std::ceil(double(done) / double(size) * 75.0);
    return int(qBound(0.0, share, 75.0));
}

// Parses into 64 bits first, so a number too large for int is noticed instead of being cut to some
// other code. Empty text, text that is not a number and values out of range all give 0.
int resultCode(const QString &text)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return int(value);
}

// The desktop-file names the not-shown entries of a package carry between "[" and "]".
QStringList hiddenDesktopNames(const QList<StoreService::_LocalAppBriefInfo> &entries)
{
    QStringList names;
    for (const StoreService::_LocalAppBriefInfo &entry : entries) {
        // For "x[a.desktop]" the second part is "a.desktop]", which loses its bracket below. A key
        // without "[" has one part, gives an empty name and is passed over.
        const QStringList parts = entry.desktopKey.split(QLatin1Char('['), Qt::KeepEmptyParts);
        QString name = parts.size() > 1 ? parts.at(1) : QString();
        name = name.remove(QLatin1Char(']')).trimmed();
        // Duplicates are dropped and the order of first appearance is kept; historyState compares
        // the result with another list, where order and count both matter.
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// Builds the record a restored row carries. It starts from the updatable record of the same
// package, or an empty one if there is none, so fields not assigned below keep the updatable
// values.
StoreService::_AppBriefInfo historyRecord(const HistoryInstalledPackageInfo &entry)
{
    const QMap<QString, StoreService::_AppBriefInfo> updatable =
        CSingleton<DBussMessageStorer>::getInstace()->getUpdatableAppMap();
    StoreService::_AppBriefInfo app = updatable.value(entry.packageName);
    // Once the update information has arrived, the updatable record is taken whole and the history
    // entry's version, size and link are not used.
    if (SignalManagerSingleton::getInstance()->getIsCacheUpdateInfoReceived() && updatable.contains(entry.packageName))
        return app;
    app.package_name = entry.packageName;
    app.package_version = entry.packageVersion;
    app.name = entry.appName;
    app.icon_url = entry.iconUrl;
    app.package_mode = entry.packageMode;
    app.channelId = entry.channelId;
    app.channelPkgs = entry.channelData;
    app.channelPkgMap = entry.channelPkgMap;
    app.isSpecificPkg = entry.isSpecificPkg;
    app.pkgInstallMode = entry.pkgInstallMode;
    app.sha256 = entry.sh256;
    app.file_size = entry.packageSize;
    app.app_package_url = entry.downloadLink;
    return app;
}

} // namespace

void DownLoadManager::getDownLoadHistory()
{
    auto *job = new DbusMessageThread(InstallHistoryJob, QStringList());
    // With this object as context, the queued handler runs in the list's thread and is dropped if
    // the list is destroyed first. The job has no parent, so the handler releases it; deleteLater
    // lets the delivery finish first.
    connect(job, &DbusMessageThread::getHistoryInstalledPackageListFinished, this,
            [this, job](const QList<HistoryInstalledPackageInfo> &history) {
                job->deleteLater();
                onHistoryReceived(history);
            },
            Qt::QueuedConnection);
}

// Maps the entry's operation to a row state. The status arrives holding what the hub knew, and
// each branch overwrites just the fields it has values for, so the others pass through unchanged.
int DownLoadManager::historyState(const HistoryInstalledPackageInfo &entry, AppStatus &status)
{
    const QString &operation = entry.operation;
    const qint64 content = entry.content.toLongLong();
    if (operation == QLatin1String("1")) {
        DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
        const QMap<QString, QList<QString>> desktops = store->getLocalPackageDesktopMap();
        status.bytes = entry.appSize;
        // A package with desktop files is installed; whether it can be opened depends on how many
        // of them are hidden.
        if (desktops.contains(entry.packageName)) {
            const QMap<QString, QList<StoreService::_LocalAppBriefInfo>> hidden = store->getNoNeedToShowAppMap();
            // The lists must match in content and order. If the package has files a and b and both
            // are hidden, there is nothing to open; if a alone is hidden, the lists differ and the
            // row can be opened.
            const bool allHidden = hidden.contains(entry.packageName)
                                   && hiddenDesktopNames(hidden.value(entry.packageName))
                                          == QStringList(desktops.value(entry.packageName));
            status.status = allHidden ? AppStatusCodes::InstalledCantOpen : AppStatusCodes::Installed;
            return allHidden ? DlInstalledNothingToOpen : DlInstalled;
        }
        // Without a desktop file, the receiver's own list can still say that the package is
        // installed but has nothing to open.
        if (CSingleton<DbusSignalReceiverSig>::getInstace()->getCantOpenList().contains(entry.packageName)) {
            status.status = AppStatusCodes::InstalledCantOpen;
            return DlInstalledNothingToOpen;
        }
        qCWarning(logMain()) << QStringLiteral("Package %1 not installed, record needs to be deleted")
                                    .arg(entry.packageName);
        return kNoRow;
    }
    if (operation == QLatin1String("3") || operation == QLatin1String("7")) {
        status.status = AppStatusCodes::Paused;
        // With 50 of 200 bytes done this is 18.75, rounded up to 19.
        status.progress = downloadProgress(content, entry.appSize);
        status.bytes = content;
        return DlPaused;
    }
    if (operation == QLatin1String("4")) {
        status.status = AppStatusCodes::DownloadFailed;
        status.progress = downloadProgress(content, entry.appSize);
        status.bytes = content;
        status.message = Utils::getDownLoadErrorMessage(Utils::getErrorCode(resultCode(entry.result)));
        return DlDownloadFailed;
    }
    if (operation == QLatin1String("5")) {
        status.status = AppStatusCodes::InstallFailed;
        // An install starts after the whole download, so the progress is the full download share
        // of 75.
        status.progress = 75;
        status.bytes = content;
        // 500 with no message is the general failure. A more specific code replaces both below; -1
        // and 500 leave them as they are.
        status.errorCode = 500;
        status.message.clear();
        const int code = int(Utils::getErrorCode(resultCode(entry.result)));
        if (code != -1 && code != 500) {
            status.errorCode = code;
            status.message = Utils::getDownLoadErrorMessage(DownloadErrorCode(code));
        }
        return DlInstallFailed;
    }
    if (operation == QLatin1String("6"))
        return kSkipEntry;
    return kNoRow;
}

void DownLoadManager::onHistoryReceived(const QList<HistoryInstalledPackageInfo> &history)
{
    qCDebug(logMain()) << "getHistoryInstalledPackageList finish";
    // Copied before the loop, so exactly the rows that existed when the history arrived are queued
    // again at the end.
    const QList<DownLoadManagerItem *> before = m_rows;
    DbusSignalReceiverSig *receiver = CSingleton<DbusSignalReceiverSig>::getInstace();
    for (const HistoryInstalledPackageInfo &entry : history) {
        const StoreService::_AppBriefInfo app = historyRecord(entry);
        AppStatus status;
        receiver->findStatus(entry.packageName, status);
        const int state = historyState(entry, status);
        if (state == kSkipEntry)
            continue;
        if (state >= 0) {
            // Runs after the status below is stored, so the row takes the same state.
            QMetaObject::invokeMethod(this, "addContent", Qt::QueuedConnection,
                                      Q_ARG(StoreService::_AppBriefInfo, app),
                                      Q_ARG(EmDownloadState, EmDownloadState(state)));
        }
        // The hub keeps an installed status it is told of only when it is
        // stored outright; announced, it would read as a removal here.
        if (status.status == AppStatusCodes::Installed || status.status == AppStatusCodes::InstalledCantOpen)
            receiver->addAppstatusMapItem(entry.packageName, status);
        else
            receiver->setAppStatus(entry.packageName, status);
    }
    // Queued calls run in the order they were posted, so these follow the history rows, and the
    // first row of the list is added last. Record and state are read now and copied into the call,
    // so the row pointers are not needed later.
    for (auto it = before.crbegin(); it != before.crend(); ++it) {
        QMetaObject::invokeMethod(this, "addContent", Qt::QueuedConnection,
                                  Q_ARG(StoreService::_AppBriefInfo, (*it)->appData()),
                                  Q_ARG(EmDownloadState, (*it)->getCurDownloadState()));
    }
}
