#include "common/csingleton.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbusmessagethread.h"
#include "standincontrol.h"
#include "hubfixtures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace HubFixtures;

namespace {

// The two-argument arg() fills both places in one pass, so a name holding a percent sign and a
// digit is not expanded again. Nothing is escaped: a quote or backslash in either value would
// break the JSON. For paint and 3.1 the object holds package_name "paint", package_version "3.1"
// and pkgInstallMode 1.
QString appJson(const QString &name, const QString &version)
{
    return QStringLiteral(R"({"package_name":"%1","package_version":"%2","pkgInstallMode":1})").arg(name, version);
}

// The installed packages with nothing to open, as job 1 reports them from its thread.
class NothingToOpenLog
{
public:
    void add(const QString &key, qint64 size)
    {
        // Entries are added on a job's thread while the test reads them on its own, so both sides
        // take the lock.
        const QMutexLocker locker(&m_mutex);
        // Key name:1 with size 2048 becomes "name:1=2048", the form the nothingToOpen columns
        // compare with. The size is formatted from a qint64, so large values keep their digits.
        m_entries.append(QStringLiteral("%1=%2").arg(key).arg(size));
    }
    QStringList entries() const
    {
        const QMutexLocker locker(&m_mutex);
        // Returns a copy made under the lock; a reference would be read after the lock is
        // released.
        return m_entries;
    }

private:
    // Mutable because entries() is const and still has to lock.
    mutable QMutex m_mutex;
    QStringList m_entries;
};

} // namespace

// A requester as the client has them: it listens queued on its own thread
// and deletes the job on its result.
class Requester : public QObject
{
    Q_OBJECT
public:
    // Call this before the event loop runs again after the job was made: the job starts from that
    // loop, and a signal sent before these connections exist would be lost. With this as the
    // context object, the lambdas run on the requester's thread and the connections end with the
    // requester.
    void request(DbusMessageThread *job)
    {
        m_job = job;
        connect(job, &DbusMessageThread::finish, this, [this](const QMap<QString, StoreService::AppBriefInfo> &map) {
            records = map;
            // QMap returns its keys sorted, so the text does not depend on the order of the reply:
            // paint:1 and notes:2 give "finish(notes:2,paint:1)".
            done(QStringLiteral("finish(%1)").arg(map.keys().join(QLatin1Char(','))));
        }, Qt::QueuedConnection);
        connect(job, &DbusMessageThread::getHistoryInstalledPackageListFinished, this,
                [this](const QList<HistoryInstalledPackageInfo> &list) {
                    history = list;
                    QStringList names;
                    for (const HistoryInstalledPackageInfo &entry : list)
                        names.append(entry.packageName);
                    // The names keep the order of the reply, unlike the sorted keys of finish.
                    done(QStringLiteral("history(%1)").arg(names.join(QLatin1Char(','))));
                }, Qt::QueuedConnection);
        // An operation is recorded but is no result: it does not go through done(), so the job
        // lives on until its finish signal. Deleting it here could lose the operations that
        // follow.
        connect(job, &DbusMessageThread::packageOperation, this, [this](const PackageOperation &operation) {
            operations.append(operation);
            events.append(QStringLiteral("operation(%1)").arg(operation.packagename));
        }, Qt::QueuedConnection);
        connect(job, &DbusMessageThread::sigAgreeInfo, this,
                [this](const QString &text) { done(QStringLiteral("agree(%1)").arg(text)); }, Qt::QueuedConnection);
    }

    // True once the job is deleted and its thread has ended and gone.
    bool waitUntilEnded(int timeoutMs = 10000)
    {
        // Waiting spins the event loop, without which the queued results would not be delivered.
        // The count is tested first because m_thread is also null before a result has come;
        // without that test, a job that vanished early would pass as ended.
        return QTest::qWaitFor([this]() { return results > 0 && m_job.isNull() && m_thread.isNull(); }, timeoutMs);
    }

    // Operations and results as text in order of arrival, so that one comparison checks content,
    // order and number.
    QStringList events;
    // Counts calls of done(), not events: two operations and a finish make three events but one
    // result.
    int results = 0;
    QMap<QString, StoreService::AppBriefInfo> records;
    QList<HistoryInstalledPackageInfo> history;
    QList<PackageOperation> operations;

private:
    void done(const QString &event)
    {
        events.append(event);
        // The count goes up on each result, but only the first one deletes the job, so a surplus
        // result still shows in results and events.
        if (++results == 1 && m_job) {
            // The thread has to be noted before the deletion is requested, since afterwards the
            // job may be gone and could not name it.
            m_thread = m_job->thread();
            // The job lives on another thread, so it is deleted by that thread's event loop and
            // not directly from here.
            m_job->deleteLater();
        }
    }

    // Both pointers turn null when their object is destroyed, which is what waitUntilEnded()
    // watches. Neither owns its object.
    QPointer<DbusMessageThread> m_job;
    QPointer<QThread> m_thread;
};

// Qt Test runs initTestCase() once, then init() before each row of each test. A test takes its
// rows from the slot of the same name ending in _data, so the two must be renamed together.
class TestDbusMessageThread : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void jobReports_data();
    void jobReports();
    // Qt Test finds the rows by name, so this forwards to the shared table. The same jobs are thus
    // tried with a good reply, an error and a timeout.
    void errorReplyReportsEmpty_data() { jobReports_data(); }
    void errorReplyReportsEmpty();
    void timeoutReportsEmpty_data() { jobReports_data(); }
    void timeoutReportsEmpty();
    void otherReplyTypeReportsEmpty_data();
    void otherReplyTypeReportsEmpty();

    void startsFromTheEventLoop();
    void operationInfoWithoutPackageKey();
    void unknownTypeRejected_data();
    void unknownTypeRejected();
    void endedBeforeReply_data();
    void endedBeforeReply();
    void installedPackagesStore_data();
    void installedPackagesStore();
    void onTheShelvesStore();
    void largeSizesArriveIntact();

private:
    // The caller has to pass the job to a requester that gets a result, or delete it as
    // unknownTypeRejected() does.
    DbusMessageThread *makeJob(ThreadType type, const QStringList &args = {});
    // Runs a job to its end; false when it did not end in time.
    bool run(Requester &requester, DbusMessageThread *job);

    // Null in the variant without a package daemon, and only there.
    std::unique_ptr<StandinControl> m_daemon;
    // Set once in initTestCase() and then read by the tests to choose their expectation or to
    // skip.
    bool m_withoutDaemon = false;
    // Not cleared between tests: a test notes the length beforehand and compares just what was
    // added. The handler set in makeJob() writes here from job threads.
    NothingToOpenLog m_nothingToOpen;
    // Read by makeJob(), so a test that wants another timeout must set it before making its job.
    int m_replyTimeoutMs = -1;
};

void TestDbusMessageThread::initTestCase()
{
    // The registration says which variant runs; the bus must match it.
    m_withoutDaemon = qEnvironmentVariable("WARELOFT_TEST_VARIANT") == QLatin1String("nodaemon");
    const QDBusReply<QStringList> names = QDBusConnection::systemBus().interface()->activatableServiceNames();
    QVERIFY2(names.isValid(), qPrintable(names.error().message()));
    const bool activatable = names.value().contains(kWareloftDaemonServiceName);
    if (m_withoutDaemon) {
        QVERIFY2(!activatable, "the variant without a package daemon finds one on the bus");
        // Leaves m_daemon null, which init() and the tests rely on in this variant.
        return;
    }
    QVERIFY2(activatable, "the package daemon stand-in is not activatable on the test's system bus");
    m_daemon = std::make_unique<StandinControl>(kWareloftDaemonServiceName);
    QVERIFY2(m_daemon->reset(), qPrintable(QStringLiteral("the package daemon stand-in does not answer: %1")
                                               .arg(m_daemon->lastError())));
}

void TestDbusMessageThread::init()
{
    // Undoes the short timeout of timeoutReportsEmpty(), which would otherwise carry over to the
    // tests after it.
    m_replyTimeoutMs = -1;
    if (m_daemon)
        QVERIFY(m_daemon->reset());
    // Tests read the store after a job has ended. Rows reuse keys such as name:1, so a value left
    // by one row could satisfy or spoil the next.
    store()->clearAllData();
}

DbusMessageThread *TestDbusMessageThread::makeJob(ThreadType type, const QStringList &args)
{
    auto *job = new DbusMessageThread(type, args, nullptr);
    // The timeout and the handler are set before the job is returned, thus before the event loop
    // can start it.
    job->setReplyTimeout(m_replyTimeoutMs);
    // The handler is called on the job's thread, so it should touch nothing here but the log,
    // which locks. It captures this, and the test object outlives the jobs it runs.
    job->setNothingToOpenHandler([this](const QString &key, qint64 size) { m_nothingToOpen.add(key, size); });
    return job;
}

bool TestDbusMessageThread::run(Requester &requester, DbusMessageThread *job)
{
    // The requester connects first; the wait that follows is what lets the job start.
    requester.request(job);
    return requester.waitUntilEnded();
}

// One table for three tests. The reply column is what the daemon is told to answer and sentArgs
// what it must have been asked with. Expected holds the events after that reply, expectedEmpty
// those after an error, a timeout or with no daemon at all.
void TestDbusMessageThread::jobReports_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("reply");
    QTest::addColumn<QVariantList>("sentArgs");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("expectedEmpty");

    const QStringList emptyFinish{QStringLiteral("finish()")};
    const QString op = QStringLiteral(R"({"packagename":"%1","operation":"download"})");

    // The finish map is empty even on success: the packages go to the store, which
    // installedPackagesStore() checks. That makes both expectations equal.
    QTest::newRow("1 installed packages")
        << 1 << QStringList() << QStringLiteral("GetLocalPackageList")
        << QVariantList{QStringList{QStringLiteral("{tool:1 1.0 2048 main [a.desktop]}")}} << QVariantList()
        << emptyFinish << emptyFinish;
    // As with job 1, the records go to the store and not into the signal; see onTheShelvesStore().
    QTest::newRow("3 on-the-shelves apps")
        << 3 << QStringList() << QStringLiteral("GetLocalOnTheShelvesAppInfo")
        << QVariantList{QStringList{appJson(QStringLiteral("paint"), QStringLiteral("3.1"))}} << QVariantList()
        << emptyFinish << emptyFinish;
    // Two records for paint fold into one key, so three records give two keys. A name without a
    // suffix is reported as paint:1, while notes:2 keeps its own. The call carries the requested
    // keys as one list, followed by false.
    QTest::newRow("4 latest records, later one wins")
        << 4 << QStringList{QStringLiteral("paint:1"), QStringLiteral("notes:2")}
        << QStringLiteral("GetPackageLatestList")
        << QVariantList{QStringList{appJson(QStringLiteral("paint"), QStringLiteral("3.0")),
                                    appJson(QStringLiteral("paint"), QStringLiteral("3.1")),
                                    appJson(QStringLiteral("notes:2"), QStringLiteral("0.9"))}}
        << QVariantList{QStringList{QStringLiteral("paint:1"), QStringLiteral("notes:2")}, false}
        << QStringList{QStringLiteral("finish(notes:2,paint:1)")} << emptyFinish;
    // The argument paint:1 must not reach the daemon: sentArgs expects the fixed key in its place.
    QTest::newRow("5 own package, whatever the arguments")
        << 5 << QStringList{QStringLiteral("paint:1")} << QStringLiteral("GetPackageLatestList")
        << QVariantList{QStringList{appJson(QStringLiteral("orvane-ware-loft"), QStringLiteral("2.0"))}}
        << QVariantList{QStringList{QStringLiteral("orvane-ware-loft:1")}, false}
        << QStringList{QStringLiteral("finish(orvane-ware-loft:1)")} << emptyFinish;
    // This job answers through its own signal, so its empty result reads "history()" and not
    // "finish()".
    QTest::newRow("6 history")
        << 6 << QStringList() << QStringLiteral("GetHistoryInstalledPackageList")
        << QVariantList{QStringList{QStringLiteral(R"({"packageName":"a"})"), QStringLiteral(R"({"packageName":"b"})")}}
        << QVariantList() << QStringList{QStringLiteral("history(a,b)")} << QStringList{QStringLiteral("history()")};
    // One signal for each operation, then a finish with an empty map that marks the end. The
    // requester needs that finish to delete the job.
    QTest::newRow("7 operation list")
        << 7 << QStringList() << QStringLiteral("GetAptOperationList")
        << QVariantList{QStringList{op.arg(QStringLiteral("a:1")), op.arg(QStringLiteral("b:1"))}} << QVariantList()
        << QStringList{QStringLiteral("operation(a:1)"), QStringLiteral("operation(b:1)"), QStringLiteral("finish()")}
        << emptyFinish;
    // An empty list is a valid reply: no operation is reported, but the finish must still come or
    // the requester would wait until its timeout.
    QTest::newRow("7 empty operation list")
        << 7 << QStringList() << QStringLiteral("GetAptOperationList") << QVariantList{QStringList()}
        << QVariantList() << emptyFinish << emptyFinish;
    // Just the first argument is sent, and as a plain text, not as a list. The second one shows
    // that further keys are dropped.
    QTest::newRow("8 one operation")
        << 8 << QStringList{QStringLiteral("a:1"), QStringLiteral("ignored:1")}
        << QStringLiteral("GetPackageAptOperationInfo") << QVariantList{op.arg(QStringLiteral("a:1"))}
        << QVariantList{QStringLiteral("a:1")}
        << QStringList{QStringLiteral("operation(a:1)"), QStringLiteral("finish()")} << emptyFinish;
    // An empty text means that there is no operation for the key, so the finish comes alone.
    QTest::newRow("8 no operation") << 8 << QStringList{QStringLiteral("a:1")}
                                    << QStringLiteral("GetPackageAptOperationInfo") << QVariantList{QString()}
                                    << QVariantList{QStringLiteral("a:1")} << emptyFinish << emptyFinish;
    // The text is passed on unchanged. With no usable reply an empty text is reported, so the
    // requester still gets its one result.
    QTest::newRow("9 agree state") << 9 << QStringList() << QStringLiteral("GetAgreeState")
                                   << QVariantList{QStringLiteral("1")} << QVariantList()
                                   << QStringList{QStringLiteral("agree(1)")} << QStringList{QStringLiteral("agree()")};
    QTest::newRow("10 agree version") << 10 << QStringList() << QStringLiteral("GetAgreeVersion")
                                      << QVariantList{QStringLiteral("1.0|1.0")} << QVariantList()
                                      << QStringList{QStringLiteral("agree(1.0|1.0)")}
                                      << QStringList{QStringLiteral("agree()")};
}

void TestDbusMessageThread::jobReports()
{
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, method);
    QFETCH(QVariantList, reply);

    // Without a daemon there is nothing to script, and the job runs into a bus where nobody
    // answers.
    if (m_daemon)
        QVERIFY(m_daemon->scriptReply(method, reply));
    Requester requester;
    QVERIFY(run(requester, makeJob(ThreadType(type), args)));

    if (m_withoutDaemon) {
        // Nothing on the bus answers: one empty result, at once.
        QTEST(requester.events, "expectedEmpty");
        // The calls below need m_daemon, which is null in this variant.
        return;
    }
    QTEST(requester.events, "expected");
    const QList<StandinCall> calls = m_daemon->calls(method);
    // Exactly one call: the job neither repeats its question nor asks it in parts.
    QCOMPARE(calls.size(), 1);
    QTEST(calls.first().args, "sentArgs");
}

void TestDbusMessageThread::errorReplyReportsEmpty()
{
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, method);

    // The daemon answers at once, but with an error. Whatever the job, the requester must see the
    // same events as when no daemon exists.
    QVERIFY(m_daemon->scriptError(method, QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                  QStringLiteral("refused")));
    Requester requester;
    QVERIFY(run(requester, makeJob(ThreadType(type), args)));
    QTEST(requester.events, "expectedEmpty");
}

void TestDbusMessageThread::timeoutReportsEmpty()
{
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    QFETCH(int, type);
    QFETCH(QStringList, args);
    QFETCH(QString, method);
    QFETCH(QVariantList, reply);

    // A full reply is scripted as well, so an empty result can come only from the timeout and not
    // from an empty answer.
    QVERIFY(m_daemon->scriptReply(method, reply));
    QVERIFY(m_daemon->scriptDelay(method, 10000));
    // The job gives up after 100 ms while the reply is held back for 10000 ms. This has to be set
    // before makeJob() below, which copies it into the job.
    m_replyTimeoutMs = 100;
    Requester requester;
    QVERIFY(run(requester, makeJob(ThreadType(type), args)));
    QTEST(requester.events, "expectedEmpty");
}

void TestDbusMessageThread::otherReplyTypeReportsEmpty_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("reply");
    QTest::addColumn<QStringList>("expected");

    // The text "1" would be a valid answer, but here it comes wrapped in a list, so the agree text
    // must be empty.
    QTest::newRow("list for a text") << 9 << QStringLiteral("GetAgreeState")
                                     << QVariantList{QStringList{QStringLiteral("1")}}
                                     << QStringList{QStringLiteral("agree()")};
    // The entry itself is well formed; it is sent as a single text where the job expects a list of
    // them.
    QTest::newRow("text for a list") << 1 << QStringLiteral("GetLocalPackageList")
                                     << QVariantList{QStringLiteral("{tool:1 1.0 2048 main [a.desktop]}")}
                                     << QStringList{QStringLiteral("finish()")};
}

// A reply of another signature is an error reply to the job: nothing of it is read.
void TestDbusMessageThread::otherReplyTypeReportsEmpty()
{
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    QFETCH(int, type);
    QFETCH(QString, method);
    QFETCH(QVariantList, reply);

    QVERIFY(m_daemon->scriptReply(method, reply));
    Requester requester;
    QVERIFY(run(requester, makeJob(ThreadType(type))));
    QTEST(requester.events, "expected");
    // Had the entry been read in spite of its type, the store would now hold version 1.0 for
    // tool:1. The finish signal is empty either way, so it could not tell.
    QVERIFY(store()->getLocalPackageVersionMapValue(QStringLiteral("tool:1")).isEmpty());
}

// No reply is scripted and the content of the result is not compared, so this test runs in both
// variants.
void TestDbusMessageThread::startsFromTheEventLoop()
{
    DbusMessageThread *job = makeJob(AgreeStateJob);
    // Nothing has run yet: a requester that connects now cannot miss the result.
    QCOMPARE(job->thread(), QThread::currentThread());
    QVERIFY(job->isValid());

    Requester requester;
    QVERIFY(run(requester, job));
    // Checks the number of results, which run() does not: it is content with one or more.
    QCOMPARE(requester.results, 1);
}

void TestDbusMessageThread::operationInfoWithoutPackageKey()
{
    Requester requester;
    // The job gets no arguments, so it has no key to ask about. It must still report a finish,
    // since a requester waits for one.
    QVERIFY(run(requester, makeJob(PackageAptOperationJob)));
    QCOMPARE(requester.events, QStringList{QStringLiteral("finish()")});
    // The finish must come without a call to the daemon; an empty reply to a needless call would
    // look the same to the requester.
    if (m_daemon)
        QVERIFY(m_daemon->calls(QStringLiteral("GetPackageAptOperationInfo")).isEmpty());
}

// The values next to the accepted ones: the gap between 1 and 3, one below zero, and the first
// number after 10.
void TestDbusMessageThread::unknownTypeRejected_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("reserved 2") << 2;
    QTest::newRow("negative") << -1;
    QTest::newRow("beyond 10") << 11;
}

void TestDbusMessageThread::unknownTypeRejected()
{
    QFETCH(int, type);
    // Has to be announced before the constructor runs. The test also fails if the warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no job of type")));
    auto *rejected = new DbusMessageThread(ThreadType(type), {}, nullptr);
    QVERIFY(!rejected->isValid());
    Requester silent;
    silent.request(rejected);

    // A valid job queued after it runs to its end; the rejected one never moved.
    Requester requester;
    // This run spins the event loop, giving the rejected job the chance to start that it must not
    // take. Without it the checks below would prove nothing.
    QVERIFY(run(requester, makeJob(AgreeStateJob)));
    QCOMPARE(rejected->thread(), QThread::currentThread());
    QVERIFY(silent.events.isEmpty());
    // No result came, so the requester has not deleted the job. It still lives on this thread, so
    // a direct delete is allowed.
    delete rejected;
}

void TestDbusMessageThread::endedBeforeReply_data()
{
    QTest::addColumn<bool>("threadEnds");
    QTest::newRow("job deleted") << false;
    // At exit the reaper ends every job thread, also one whose requester
    // never took the result: the job goes with its thread.
    QTest::newRow("thread ended") << true;
}

void TestDbusMessageThread::endedBeforeReply()
{
    QFETCH(bool, threadEnds);
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetAgreeState"), {QStringLiteral("1")}));
    // Holding the reply back for ten seconds keeps the call pending while the job or its thread is
    // ended below.
    QVERIFY(m_daemon->scriptDelay(QStringLiteral("GetAgreeState"), 10000));
    QPointer<DbusMessageThread> job = makeJob(AgreeStateJob);
    Requester silent;
    silent.request(job);
    // Once the daemon has seen the call, the job is at work on its own thread. Asked earlier,
    // job->thread() could still be the test's thread.
    QVERIFY(m_daemon->waitForCall(QStringLiteral("GetAgreeState")));

    // Taken while the job still exists, since it is the way to the thread.
    QPointer<QThread> thread = job->thread();
    QVERIFY(thread != QThread::currentThread());
    if (threadEnds) {
        thread->quit();
        QVERIFY(thread->wait(30000));
        // Checked right after the wait, without spinning the event loop here: the job must be gone
        // by the time its thread has ended, without help from this thread.
        QVERIFY(job.isNull());
    } else {
        // Runs on the job's thread, which must therefore still handle events while the reply is
        // pending.
        job->deleteLater();
    }
    // Retries while spinning the event loop, because the thread object may be deleted only after
    // the thread itself has ended.
    QTRY_VERIFY(job.isNull() && thread.isNull());
    // A job ended early must stay silent. The loop above has run meanwhile, so a queued result
    // would have had its chance to arrive.
    QVERIFY(silent.events.isEmpty());
}

// The size is compared twice: sizeText as the store keeps it, and the number inside nothingToOpen
// as the handler got it. An empty nothingToOpen means that the handler must not be called.
void TestDbusMessageThread::installedPackagesStore_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("sizeText");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QStringList>("desktops");
    QTest::addColumn<QStringList>("nothingToOpen");

    QTest::newRow("desktop files") << QStringLiteral("{name:1 1.0 2048 main [a.desktop b.desktop]}")
                                   << QStringLiteral("name:1") << QStringLiteral("1.0") << QStringLiteral("2048")
                                   << QStringLiteral("main")
                                   << QStringList{QStringLiteral("a.desktop"), QStringLiteral("b.desktop")}
                                   << QStringList();
    QTest::newRow("nothing to open") << QStringLiteral("{name:1 1.0 2048 main []}") << QStringLiteral("name:1")
                                     << QStringLiteral("1.0") << QStringLiteral("2048") << QStringLiteral("main")
                                     << QStringList() << QStringList{QStringLiteral("name:1=2048")};
    // 3221225472 is 3 GiB and above 2147483647, the largest signed 32-bit value, so a handler that
    // took an int would show another number.
    QTest::newRow("size beyond 32 bits") << QStringLiteral("{big:1 2.0 3221225472 main []}")
                                         << QStringLiteral("big:1") << QStringLiteral("2.0")
                                         << QStringLiteral("3221225472") << QStringLiteral("main") << QStringList()
                                         << QStringList{QStringLiteral("big:1=3221225472")};
    // The store keeps the text 12ab as it came, while the handler gets 0 because it does not parse
    // as a number. The package itself is still stored.
    QTest::newRow("size not a number") << QStringLiteral("{name:1 1.0 12ab main []}") << QStringLiteral("name:1")
                                       << QStringLiteral("1.0") << QStringLiteral("12ab") << QStringLiteral("main")
                                       << QStringList() << QStringList{QStringLiteral("name:1=0")};
    // Just name and version stand before the bracket, so the entry is dropped whole: even the
    // version, which could be read, is not stored, and the handler is not called.
    QTest::newRow("fewer than four fields") << QStringLiteral("{name:1 1.0 [a.desktop]}") << QStringLiteral("name:1")
                                            << QString() << QString() << QString() << QStringList() << QStringList();
    // No brackets at all count the same as empty ones: there is nothing to open, so the handler is
    // called.
    QTest::newRow("no desktop part") << QStringLiteral("{name:1 1.0 2048 main}") << QStringLiteral("name:1")
                                     << QStringLiteral("1.0") << QStringLiteral("2048") << QStringLiteral("main")
                                     << QStringList() << QStringList{QStringLiteral("name:1=2048")};
    // The blank must not yield an empty second file name.
    QTest::newRow("blank before the bracket") << QStringLiteral("{name:1 1.0 2048 main [a.desktop ]}")
                                              << QStringLiteral("name:1") << QStringLiteral("1.0")
                                              << QStringLiteral("2048") << QStringLiteral("main")
                                              << QStringList{QStringLiteral("a.desktop")} << QStringList();
    // If the blank counted as a file name, the list would not be empty and the handler would miss
    // this package.
    QTest::newRow("only blanks in the brackets") << QStringLiteral("{name:1 1.0 2048 main [ ]}")
                                                 << QStringLiteral("name:1") << QStringLiteral("1.0")
                                                 << QStringLiteral("2048") << QStringLiteral("main") << QStringList()
                                                 << QStringList{QStringLiteral("name:1=2048")};
}

void TestDbusMessageThread::installedPackagesStore()
{
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QStringList, nothingToOpen);
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    // The log still holds the entries of earlier rows and tests, so its length now marks where
    // this row begins.
    const QStringList before = m_nothingToOpen.entries();

    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetLocalPackageList"), {QStringList{entry}}));
    Requester requester;
    QVERIFY(run(requester, makeJob(InstalledPackagesJob)));
    QCOMPARE(requester.events, QStringList{QStringLiteral("finish()")});

    // The job has ended by now, so the store holds what it is going to hold. For a dropped entry
    // these getters return empty values, as that row expects.
    QTEST(store()->getLocalPackageVersionMapValue(key), "version");
    QTEST(store()->getLocalPackgeSizeMap().value(key), "sizeText");
    QTEST(store()->getLocalPackageChannelMapValue(key), "channel");
    QTEST(store()->getLocalPackageDesktopMapValue(key), "desktops");
    // With two entries before and one added, mid(2) leaves just the new one.
    QCOMPARE(m_nothingToOpen.entries().mid(before.size()), nothingToOpen);
}

void TestDbusMessageThread::onTheShelvesStore()
{
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    // Blank text and text that is not JSON stand between two good records: they are skipped, and
    // the record after them must still be stored.
    QVERIFY(m_daemon->scriptReply(QStringLiteral("GetLocalOnTheShelvesAppInfo"),
                                  {QStringList{appJson(QStringLiteral("paint"), QStringLiteral("3.1")),
                                               QStringLiteral("  "), QStringLiteral("not json"),
                                               appJson(QStringLiteral("notes:2"), QStringLiteral("0.9"))}}));
    Requester requester;
    QVERIFY(run(requester, makeJob(OnTheShelvesAppsJob)));
    const QMap<QString, StoreService::AppBriefInfo> shelf = store()->getOnTheShelvesAppMap();
    // The keys come sorted from the map, so notes:2 is first although it was sent last. The name
    // paint, sent without a suffix, is stored as paint:1.
    QCOMPARE(shelf.keys(), (QStringList{QStringLiteral("notes:2"), QStringLiteral("paint:1")}));
    QCOMPARE(shelf.value(QStringLiteral("paint:1")).package_version, QStringLiteral("3.1"));
}

void TestDbusMessageThread::largeSizesArriveIntact()
{
    if (m_withoutDaemon)
        QSKIP("needs the package daemon, which this variant runs without");
    // Sizes arrive both as JSON texts and as JSON numbers, and both must survive. 2147483648 is
    // one more than a signed 32-bit integer holds, and 4294967296 cut to 32 bits would become 0.
    QVERIFY(m_daemon->scriptReply(
        QStringLiteral("GetAptOperationList"),
        {QStringList{QStringLiteral(R"({"packagename":"big:1","operation":"pause","totalSize":"5000000000",)"
                                    R"("downloadedSize":"2147483648","packageSize":4294967296})")}}));
    Requester operations;
    QVERIFY(run(operations, makeJob(AptOperationListJob)));
    QCOMPARE(operations.operations.size(), 1);
    QCOMPARE(operations.operations.first().totalSize, qint64(5000000000));
    QCOMPARE(operations.operations.first().downloadedSize, qint64(2147483648));
    QCOMPARE(operations.operations.first().packageSize, qint64(4294967296));

    // The same check for the history, which has a record type and a signal of its own. A new
    // requester is needed because the first one has already counted its result and let its job go.
    QVERIFY(m_daemon->scriptReply(
        QStringLiteral("GetHistoryInstalledPackageList"),
        {QStringList{QStringLiteral(R"({"packageName":"big","appSize":"3221225472","packageSize":2147483648})")}}));
    Requester history;
    QVERIFY(run(history, makeJob(InstallHistoryJob)));
    QCOMPARE(history.history.size(), 1);
    QCOMPARE(history.history.first().appSize, qint64(3221225472));
    QCOMPARE(history.history.first().packageSize, qint64(2147483648));
}

// Runs with a QCoreApplication, which provides the event loop the queued signals need without a
// display. The moc file is included below because classes with Q_OBJECT are defined in this source
// file.
QTEST_GUILESS_MAIN(TestDbusMessageThread)
#include "tst_dbusmessagethread.moc"
