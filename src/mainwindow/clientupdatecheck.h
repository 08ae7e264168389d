#pragma once

#include "common/storeservice.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

// Asks the package daemon for the store's latest record of the client's own
// package and decides whether it is newer than the installed one. A newer
// version that the install policy allows is recorded in the local state
// store, so that the client's package shows as updatable like any other.
// GUI thread only; nothing waits: the query runs on a job thread and the
// policy answers through the event loop.
class ClientUpdateCheck : public QObject
{
    Q_OBJECT
public:
    using Record = StoreService::_AppBriefInfo;

    enum Outcome {
        // The daemon failed or had no record: nothing is known.
        CouldNotCheck,
        // Same or older, no installed version known, or installing is forbidden.
        UpToDate,
        // Newer and allowed; recorded.
        NewVersion,
    };
    Q_ENUM(Outcome)

    explicit ClientUpdateCheck(QObject *parent = nullptr, const QDBusConnection &bus = QDBusConnection::systemBus());
    ~ClientUpdateCheck() override;

    // The daemon query's time-out (-1: the bus library's own).
    void setReplyTimeout(int ms);

    using Done = std::function<void(Outcome outcome, const Record &latest)>;
    // Starts one check. `done` runs once from the event loop, unless this
    // object is gone first; `latest` is the store's record (empty for
    // CouldNotCheck).
    void run(Done done);

    // Whether `latest` is newer than `installed` by the Debian version order;
    // an unknown installed version never is.
    static bool isNewer(const QString &installed, const QString &latest);
    // Records a newer record: the on-the-shelves record when it is older
    // (asking the daemon to refresh its catalogue of the client), and the
    // updatable entry when there is none.
    static void recordNewVersion(const Record &latest);
    // A record's forced-update mark: 0 means forced.
    static bool isForced(const Record &latest);

private:
    void onAnswer(const QMap<QString, StoreService::AppBriefInfo> &records, Done done);

    QDBusConnection m_bus;
    int m_replyTimeoutMs = -1;
};
