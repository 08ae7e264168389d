/*
 * Takes install requests through their checks and on to the daemon, then reports the outcome
 * through the answer. run() asks the policy and goes on in afterPolicy(), which tests for a forced
 * update, filters the packages and measures free space on a pool thread; finish() then announces,
 * sends and records. A request without checks goes from run() to finish() through the event loop.
 * Nothing is kept between requests: the request and its answer travel by value in the lambdas,
 * tied to the life of the context.
 */
#include "process/installgate.h"

#include "common/appstatus.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/dbussignalreceiversig.h"
#include "dbus/dbussignalsender.h"
#include "dbus/utils_daemonlink.h"
#include "services/downloadrecordservice.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace InstallGate {

namespace {

// UpdateAvailable falls to the default, so an update of an installed package is not filtered out
// as already done.
bool underWay(int status)
{
    switch (status) {
    case AppStatusCodes::Waiting:
    case AppStatusCodes::Downloading:
    case AppStatusCodes::Installing:
    case AppStatusCodes::Installed:
    case AppStatusCodes::InstalledCantOpen:
        return true;
    default:
        return false;
    }
}

bool beingRemoved(int status)
{
    return status == AppStatusCodes::WaitingForRemoval || status == AppStatusCodes::Removing;
}

void reply(const Answer &answer, Outcome outcome)
{
    if (answer)
        answer(outcome);
}

void announce(Announce how, const QList<Record> &packages)
{
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    switch (how) {
    case Announce::Nothing:
        break;
    case Announce::NewDownload:
    case Announce::Resumed:
        // Both cases share the loop; the second argument is true for NewDownload and false for
        // Resumed.
        for (const Record &package : packages)
            Q_EMIT hub->newAppDownload(package, how == Announce::NewDownload);
        break;
    case Announce::Batch:
        Q_EMIT hub->newAppDownload(Record(), true);
        break;
    }
}

// False when nothing could be sent: the sender is gone at quit.
bool send(const Request &request, const QList<Record> &packages)
{
    if (request.send == Send::HandOver) {
        if (request.handOver)
            request.handOver(packages);
        return true;
    }
    DbusSignalSender *sender = DbusSignalSender::instence();
    if (!sender) {
        qCWarning(logMain()) << "Install of" << packages.size() << "packages dropped: the daemon link has ended";
        return false;
    }
    switch (request.send) {
    case Send::Install:
        // finish() has turned away an empty list before this point, so constFirst() has a package
        // to take.
        if (request.batch)
            sender->emitInstallAppSignal(packages);
        else
            sender->emitInstallAppSignal(packages.constFirst());
        break;
    case Send::Upgrade:
        for (const Record &package : packages)
            sender->emitUpgradePackgeSignal(package);
        break;
    case Send::Recovery:
        for (const Record &package : packages)
            sender->emitRecoveryDownloadSignal(package);
        break;
    case Send::HandOver:
        break;
    }
    return true;
}

void finish(const Request &request, const QList<Record> &packages, bool announced, const Answer &answer)
{
    // Tested before stillWanted, so the caller is not asked about a request that has nothing left
    // to send.
    if (packages.isEmpty()) {
        reply(answer, Outcome::NothingToSend);
        return;
    }
    if (request.stillWanted && !request.stillWanted()) {
        reply(answer, Outcome::Withdrawn);
        return;
    }
    // The caller passes `announced` separately, because the filter in afterPolicy() can silence an
    // announcement that the request asked for.
    if (announced)
        announce(request.announce, packages);
    if (!send(request, packages))
        return;
    if (request.submitRecord) {
        QStringList keys;
        for (const Record &package : packages)
            keys.append(package.package_name);
        if (DownloadRecordService *records = CSingleton<DownloadRecordService>::getInstace())
            records->submitMyRecord(keys);
    }
    reply(answer, Outcome::Sent);
}

void afterPolicy(QObject *context, const Request &request, const Answer &answer)
{
    // value(0) gives a default record for an empty list, so a single request without a package
    // does not read out of range here.
    const QString key = request.batch ? QString() : request.packages.value(0).package_name;
    if (Utils::checkClientIsNeedToUpgrade(key)) {
        reply(answer, Outcome::ForcedUpdate);
        return;
    }
    QList<Record> packages = request.packages;
    bool announced = request.announce != Announce::Nothing;
    if (request.skipUnderWay) {
        packages.clear();
        bool fresh = false;
        DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
        for (const Record &package : request.packages) {
            // Without a hub the packages count as Normal, so they all stay in and the announcement
            // is kept.
            const int status = hub ? hub->currentStatus(package.package_name).status : AppStatusCodes::Normal;
            if (underWay(status) || (request.skipRemoval && beingRemoved(status)))
                continue;
            packages.append(package);
            // Example: of an Installed, a Removing and a Normal package, without skipRemoval, the
            // last two are kept and the Normal one sets `fresh`. With the Removing one alone, it
            // is still sent but not announced.
            fresh = fresh || status == AppStatusCodes::Normal || status == AppStatusCodes::UpdateAvailable;
        }
        announced = announced && fresh;
    }
    // "df" may take its time; it runs off the GUI thread. The watcher goes
    // with the context, and the answer with it.
    auto *watcher = new QFutureWatcher<bool>(context);
    // Connected before setFuture(), so that a check that ends at once cannot finish unheard.
    QObject::connect(watcher, &QFutureWatcher<bool>::finished, context,
                     [watcher, request, packages, announced, answer]() {
                         watcher->deleteLater();
                         if (!watcher->result()) {
                             Q_EMIT SignalManagerSingleton::getInstance()->sigOutDiskspace();
                             reply(answer, Outcome::NoSpace);
                             return;
                         }
                         finish(request, packages, announced, answer);
                     });
    // A batch keeps the batch rule when only one package of it is left.
    const bool batch = request.batch;
    // The lambda copies what it needs, so the pool thread shares no data with the GUI thread. A
    // single request whose package was filtered out has size 0 and takes the isEnoughSpaceForAll
    // branch; finish() then answers NothingToSend if that check passes.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [packages, batch]() {
        return !batch && packages.size() == 1 ? Utils::isEnoughSpace(packages.constFirst())
                                              : Utils::isEnoughSpaceForAll(packages);
    }));
}

} // namespace

Request one(const Record &package, Send send)
{
    Request request;
    request.packages = {package};
    request.send = send;
    return request;
}

Request batch(const QList<Record> &packages, Send send)
{
    Request request;
    request.packages = packages;
    request.batch = true;
    request.send = send;
    return request;
}

void run(QObject *context, Request request, Answer answer)
{
    if (!context)
        return;
    if (!request.runChecks) {
        // Queued, so the answer cannot come while the caller is still inside run(). If the context
        // is deleted first, the call is dropped with it. stillWanted is asked here too;
        // skipUnderWay has no effect on this path.
        QMetaObject::invokeMethod(
            context,
            [request = std::move(request), answer = std::move(answer)]() {
                finish(request, request.packages, request.announce != Announce::Nothing, answer);
            },
            Qt::QueuedConnection);
        return;
    }
    Utils::checkHierarchicalControlAllowInstall(
        context, true, [context, request = std::move(request), answer = std::move(answer)](bool allowed) {
            if (!allowed) {
                reply(answer, Outcome::RefusedByPolicy);
                return;
            }
            afterPolicy(context, request, answer);
        });
}

} // namespace InstallGate
