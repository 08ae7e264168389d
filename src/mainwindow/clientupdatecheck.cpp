/*
 * Checks for a newer client by a chain of callbacks. run() starts a daemon job, onAnswer()
 * compares its record with the installed version from the local store, and a newer one goes to the
 * install policy before it is recorded. The caller's callback travels along the chain and is
 * called at whichever step ends it.
 */
#include "mainwindow/clientupdatecheck.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/ownpackage.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "dbus/dbussignalsender.h"
#include "dbus/utils_daemonlink.h"

#include <QPointer>

ClientUpdateCheck::ClientUpdateCheck(QObject *parent, const QDBusConnection &bus)
    : QObject(parent)
    , m_bus(bus)
{
}

ClientUpdateCheck::~ClientUpdateCheck() = default;

void ClientUpdateCheck::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
}

void ClientUpdateCheck::run(Done done)
{
    auto *job = new DbusMessageThread(WareLoftPackageInfoJob, {}, nullptr, m_bus);
    job->setReplyTimeout(m_replyTimeoutMs);
    // The job goes on its answer, also when this check is gone by then.
    connect(job, &DbusMessageThread::finish, job, &QObject::deleteLater);
    // With this object as the context, Qt drops the connection when the check is destroyed, so the
    // captured pointer is not used after that.
    connect(job, &DbusMessageThread::finish, this,
            [this, done = std::move(done)](const QMap<QString, StoreService::AppBriefInfo> &records) {
                onAnswer(records, done);
            });
}

void ClientUpdateCheck::onAnswer(const QMap<QString, StoreService::AppBriefInfo> &records, Done done)
{
    if (records.isEmpty()) {
        qCWarning(logMain()) << "No latest record of the client from the daemon";
        done(CouldNotCheck, Record());
        return;
    }
    // The test above makes first() valid on this map.
    const Record latest = records.first();
    const QString installed =
        CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMapValue(QString::fromLatin1(kOwnPackageKey));
    qCInfo(logMain()) << "Client installed:" << installed << "latest:" << latest.package_version;
    if (!isNewer(installed, latest.package_version)) {
        done(UpToDate, latest);
        return;
    }
    // The answer comes after this method has returned, so the record and the callback are captured
    // by value.
    Utils::checkHierarchicalControlAllowInstall(this, false, [latest, done](bool allowed) {
        if (!allowed) {
            // A forbidden update is reported like none at all, though the record passed along is
            // the newer one.
            done(UpToDate, latest);
            return;
        }
        recordNewVersion(latest);
        done(NewVersion, latest);
    });
}

bool ClientUpdateCheck::isNewer(const QString &installed, const QString &latest)
{
    if (installed.isEmpty())
        return false;
    return Utils::compareVersion(installed, latest) < 0;
}

bool ClientUpdateCheck::isForced(const Record &latest)
{
    return latest.is_forced_update == 0;
}

void ClientUpdateCheck::recordNewVersion(const Record &latest)
{
    const QString key = QString::fromLatin1(kOwnPackageKey);
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    // Without an entry, value() gives a default-constructed record, and the comparison below runs
    // against that record's version.
    const Record shelved = store->getOnTheShelvesAppMap().value(key);
    if (Utils::compareVersion(latest.package_version, shelved.package_version) > 0) {
        store->addOnTheShelvesAppMapItem(key, latest);
        CSingleton<DbusSignalSender>::getInstace()->updateLocalOnTheShelfAppDb({key}, true);
    }
    if (!store->getUpdatableAppMap().contains(key))
        store->addUpdateableAppMapItem(key, latest);
}
