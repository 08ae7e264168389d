#pragma once

#include "common/storeservice.h"

#include <QList>

#include <functional>

class QObject;

// The one way an install, update, retry or resume of packages starts. Every
// path that starts one (install controls, the download list and its rows,
// the window's engine install, the pages' batch buttons) hands its packages
// to `run`, which makes the checks in this order, each ending the request
// when it fails:
//
// 1. the administrator's install policy, asked through the event loop (it
//    emits sigDisallowInstall itself when it refuses);
// 2. a pending forced update of the client: checkClientIsNeedToUpgrade with
//    the package's key for one package, so that the client itself may
//    update, and the empty key for a batch (it asks for the forced-update
//    dialog itself);
// 3. with `skipUnderWay`, the packages whose status the hub shows as
//    waiting, downloading, installing or installed are left out, with
//    `skipRemoval` also those waiting for removal or being removed;
// 4. free space on "/var" for what is left (Utils::isEnoughSpace, for a
//    batch isEnoughSpaceForAll), off the GUI thread; sigOutDiskspace when it
//    is short, also for an empty batch;
// 5. nothing left: nothing is sent;
// 6. the caller's own last word (`stillWanted`).
//
// Then the announcement (newAppDownload), one send of the whole batch and
// the install record (DownloadRecordService::submitMyRecord with the keys
// in batch order). Nothing waits: the answer comes once, from the event
// loop of the context's thread, never inside `run`. Once the context is
// gone nothing more is sent and no answer comes.
namespace InstallGate {

using Record = StoreService::_AppBriefInfo;

// What goes to the package daemon once the checks have passed.
enum class Send {
    Install,  // DbusSignalSender::emitInstallAppSignal, the batch in one call
    Upgrade,  // emitUpgradePackgeSignal, package by package
    Recovery, // emitRecoveryDownloadSignal, package by package
    HandOver, // the request's `handOver` step sends (an install control's sigInstallApp)
};

// How the start is announced on the signal hub (newAppDownload), right
// before the send. With `skipUnderWay` only when a package left in was in
// the normal or update-available state.
enum class Announce {
    Nothing,
    NewDownload, // each package, as a new download (the indicator's tip shows)
    Resumed,     // each package, as an earlier download going on
    Batch,       // once for the batch, with an empty record, as a new download
};

enum class Outcome {
    Sent,
    RefusedByPolicy,
    ForcedUpdate,  // the client has to update itself first
    NoSpace,
    NothingToSend, // an empty batch, or every package under way already
    Withdrawn,     // the caller's `stillWanted` said no
};

struct Request
{
    QList<Record> packages;
    bool batch = false;
    Send send = Send::Install;
    std::function<void(const QList<Record> &packages)> handOver; // for Send::HandOver
    Announce announce = Announce::Nothing;
    bool submitRecord = true;
    // False: straight to the send, through the event loop all the same.
    bool runChecks = true;
    bool skipUnderWay = false;
    bool skipRemoval = false; // with skipUnderWay
    // Asked once the checks have passed, right before anything is sent.
    std::function<bool()> stillWanted;
};

// One package: the forced-update check asks with its key.
Request one(const Record &package, Send send);
// Several packages sent together: the forced-update check asks with the
// empty key, free space is counted for all of them.
Request batch(const QList<Record> &packages, Send send);

using Answer = std::function<void(Outcome outcome)>;
void run(QObject *context, Request request, Answer answer = {});

} // namespace InstallGate
