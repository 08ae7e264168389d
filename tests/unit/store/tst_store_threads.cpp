/*
 * Runs the store from several threads at once to check that readers get whole maps and that no
 * call waits for ever. In the first test one thread replaces the on-the-shelf map again and again
 * while readers check each copy and writers change the other maps. In the second, workers add and
 * remove updatable packages while the main thread changes the hub and handles events. Worker
 * threads only note what they find; the checks run on the main thread after all of them are
 * joined.
 */
#include "common/csingleton.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/dbussignalreceiversig.h"
#include "watchdog.h"

#include <QCoreApplication>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

DBussMessageStorer *store()
{
    return CSingleton<DBussMessageStorer>::getInstace();
}

// Must stay above 7, because the readers look up shelf7:1 in every generation.
constexpr int kShelfSize = 40;

// One reading of the installed store applications: every record carries the
// generation in its version, so a mixed or partial map is visible.
QStringList shelfTexts(int generation)
{
    QStringList texts;
    for (int i = 0; i < kShelfSize; ++i) {
        // The first arg() fills the index and the second the generation: index 7 in generation 3
        // gives shelf7:1 with version 3.
        texts.append(QStringLiteral(R"({"package_name":"shelf%1:1","package_version":"%2"})").arg(i).arg(generation));
    }
    return texts;
}

// Empty when the map is one whole generation; otherwise what is wrong with it.
QString shelfProblem(const QMap<QString, StoreService::_AppBriefInfo> &shelf)
{
    // Comes first for two reasons: it finds a partly filled map, and it keeps first() below from
    // being called on an empty one.
    if (shelf.size() != kShelfSize)
        return QStringLiteral("size %1").arg(shelf.size());
    const QString generation = shelf.first().package_version;
    for (const StoreService::_AppBriefInfo &app : shelf) {
        if (app.package_version != generation)
            return QStringLiteral("generations %1 and %2 mixed").arg(generation, app.package_version);
    }
    return {};
}

} // namespace

class TestStoreThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The updatable-map writers reach the hub; create it on this thread.
        QVERIFY(CSingleton<DbusSignalReceiverSig>::getInstace());
    }

    // Readers on several threads never see a half-filled on-the-shelf map
    // while one thread keeps replacing it and others write the other maps.
    void readersSeeWholeShelves()
    {
        const Watchdog watchdog(std::chrono::seconds(60), "store threads");
        // Generation 0 is in place before any thread starts; a reader that came first would
        // otherwise report an empty shelf as a problem.
        store()->resetLocalOnTheShelvesAppInfo(shelfTexts(0));

        constexpr int kResets = 60;
        constexpr int kReaders = 3;
        constexpr int kWriters = 3;
        constexpr int kWrites = 400;
        std::atomic<bool> resetting{true};
        std::atomic<int> reads{0};
        // Each reader writes only its own element and the vector never grows, so no lock is
        // needed. The main thread reads the elements after joining.
        std::vector<QString> problems(kReaders);
        std::vector<std::thread> threads;

        threads.emplace_back([&]() {
            for (int generation = 1; generation <= kResets; ++generation)
                store()->resetLocalOnTheShelvesAppInfo(shelfTexts(generation));
            resetting = false;
        });
        for (int r = 0; r < kReaders; ++r) {
            // The index is captured by value, as the loop variable moves on while the thread runs.
            // The locals captured by reference outlive the threads because of the join below.
            threads.emplace_back([&, r]() {
                // At least a few reads, and on until the resets are done.
                for (int n = 0; problems[r].isEmpty() && (resetting || n < 50); ++n) {
                    problems[r] = shelfProblem(store()->getOnTheShelvesAppMap());
                    if (problems[r].isEmpty() && store()->getTargetOnTheShelvesAppInfo(QStringLiteral("shelf7:1"))
                                                     .package_name.isEmpty())
                        problems[r] = QStringLiteral("shelf7:1 missing");
                    reads.fetch_add(1);
                }
            });
        }
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([w]() {
                DBussMessageStorer *s = store();
                for (int i = 0; i < kWrites; ++i) {
                    // Each writer cycles through 25 keys of its own, so its 400 rounds overwrite
                    // every key 16 times. None of them is a shelf key, so the shelf size stays as
                    // the readers expect.
                    const QString key = QStringLiteral("w%1-%2:1").arg(w).arg(i % 25);
                    s->addLocalPackageVersionMapItem(key, QString::number(i));
                    s->addLocalPackageSizeMapItem(key, QString::number(i * 10));
                    s->addLocalPackageDesktopMap(key, {QStringLiteral("/d/%1").arg(i)});
                    s->addLocalPackageChannelMapItem(key, QStringLiteral("main"));
                    // Five commands are shared by all writers, so their claims meet in the same
                    // lists.
                    s->addExecInfoMapItem(QStringLiteral("/bin/tool%1").arg(i % 5), key);
                    s->addNodesktopAppMapItem(key, i);
                    QMap<QString, StoreService::_AppBriefInfo> updatable;
                    updatable.insert(key, StoreService::_AppBriefInfo());
                    s->setUpdateableAppMap(updatable);
                    (void)s->getLocalPackgeSizeMapValue(key);
                    (void)s->getLocalPackageVersionMap().size();
                    (void)s->getLocalPackageDesktopKeys();
                    // Removal goes through all the maps, the shelf included, and so competes with
                    // the resets and the readers.
                    if (i % 7 == 0)
                        s->removeDataItem(key);
                }
            });
        }
        // Joining precedes the checks: a failed QVERIFY returns at once, and destroying a thread
        // that is still joinable ends the program.
        for (std::thread &thread : threads)
            thread.join();

        for (int r = 0; r < kReaders; ++r)
            QVERIFY2(problems[r].isEmpty(), qPrintable(problems[r]));
        // A reader without a problem makes at least 50 rounds, so three readers make 150 or more.
        QVERIFY(reads.load() >= kReaders * 50);
        QCOMPARE(shelfProblem(store()->getOnTheShelvesAppMap()), QString());
        QCOMPARE(store()->getOnTheShelvesAppMap().first().package_version, QString::number(kResets));
    }

    // Status-changing store calls from worker threads while the GUI thread
    // holds no lock of the store: nobody waits on anybody.
    void updatableWritersAndHubDoNotDeadlock()
    {
        const Watchdog watchdog(std::chrono::seconds(60), "updatable writers");
        DbusSignalReceiverSig *hub = CSingleton<DbusSignalReceiverSig>::getInstace();
        store()->clearAllData();
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([t]() {
                for (int i = 0; i < 200; ++i) {
                    // Ten keys for each thread, and every add is followed by its own remove, so
                    // the map must be empty at the end.
                    const QString key = QStringLiteral("u%1-%2:1").arg(t).arg(i % 10);
                    store()->addUpdateableAppMapItem(key, StoreService::_AppBriefInfo());
                    store()->removeUpdateableAppMapItem(key);
                }
            });
        }
        for (int i = 0; i < 200; ++i) {
            // Uses the same ten keys as worker 0, so hub and store handle the same packages at the
            // same time.
            hub->insertInstallCantOpenList(QStringLiteral("u0-%1:1").arg(i % 10), i);
            QCoreApplication::processEvents();
        }
        // The main thread handles no events while it joins, so a worker that waited for it would
        // hang here until the watchdog's limit.
        for (std::thread &thread : threads)
            thread.join();
        // Handles whatever the workers queued for this thread during the join, before the final
        // count is read.
        QCoreApplication::processEvents();
        QCOMPARE(store()->getUpdatableAppMapCount(), 0);
    }
};

QTEST_MAIN(TestStoreThreads)
#include "tst_store_threads.moc"
