/*
 * Runs SQL against real SQLite files in a temporary folder and checks return values, rows read
 * back and logged messages. The file path is set once through DatabaseConnection and shared by all
 * threads, while each thread opens a connection of its own that DatabaseAdaptor's statements then
 * use. init() switches the path to a new file and creates the table before each test function and
 * data row, so ids start at 1 and expected numbers can be exact. Work for other threads is handed
 * to a small QThread subclass, and its results are checked on the main thread after the wait.
 */
#include "database/databaseadaptor.h"
#include "database/databaseconnection.h"
#include "debuglines.h"
#include "messagecapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <functional>
#include <future>

namespace {

const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
// The failure tests lean on NOT NULL and UNIQUE. An INTEGER PRIMARY KEY without AUTOINCREMENT
// takes the highest id plus one, so an id freed by a rollback is given out again.
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS apps (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, version TEXT)");
const QString kInsert = QStringLiteral("INSERT INTO apps (name, version) VALUES (:name, :version)");
const QString kNames = QStringLiteral("SELECT name FROM apps ORDER BY id");
const QString kCount = QStringLiteral("SELECT COUNT(*) FROM apps");

// A thread that runs its work on every start, so one QThread object (one
// address) can run twice.
class WorkThread : public QThread
{
public:
    // Must be set before start(), as run() calls it unchecked and an empty std::function throws.
    // The tests capture locals by reference, so the thread has to end before they go away.
    std::function<void()> work;

protected:
    // No event loop is started: the thread finishes as soon as the work returns.
    void run() override { work(); }
};

} // namespace

// The per-thread SQLite connections and the statement adaptor on a database
// file in a temporary folder.
class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void connectionIsReusedOnItsThread();
    void connectionPerThread();
    void restartedThreadGetsNewConnection();
    void insert_data();
    void insert();
    void failedInsertRollsBack_data();
    void failedInsertRollsBack();
    void selectWithoutRows();
    void selectRows();
    void dataOutliveTheConnection();
    void noDatabaseFile_data();
    void noDatabaseFile();
    void fileThatCannotBeOpened();
    void valuesAreBoundNeverSpliced();
    void parameterNamesAreChecked_data();
    void parameterNamesAreChecked();

private:
    // Deletes the folder with all database files when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

void TestDatabase::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestDatabase::init()
{
    // A file of its own for every case; the connections follow the path.
    static int files = 0;
    // Qt Test calls init() for each data row too, so the three rows of insert() use three files.
    // Nothing here creates the "data" folder; opening the connection has to.
    m_path = m_dir.filePath(QStringLiteral("data/store-%1.db").arg(++files));
    DatabaseConnection::setDatabasePath(m_path);
    QVERIFY(DatabaseAdaptor::update(kCreateTable));
}

void TestDatabase::cleanupTestCase()
{
    DatabaseConnection::setDatabasePath(QString());
}

void TestDatabase::connectionIsReusedOnItsThread()
{
    const DebugLinesOn debugLines("com.orvane.ware-loft.client");
    MessageCapture capture;
    WorkThread thread;
    QString name;
    bool sameConnection = false;
    // Results leave the thread through captured variables and are checked after wait(), since a
    // failing QVERIFY inside the lambda would just return from the lambda.
    thread.work = [&]() {
        name = DatabaseConnection::connectionName();
        const QSqlDatabase first = DatabaseConnection::openConnection();
        const QSqlDatabase second = DatabaseConnection::openConnection();
        sameConnection = first.isOpen() && second.connectionName() == first.connectionName()
            && DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("reader")}}) == 1
            && DatabaseAdaptor::selectInt(kCount) == 1;
    };
    thread.start();
    QVERIFY(thread.wait(10000));
    QVERIFY(sameConnection);
    // Four requests reach the connection: two opens, the insert and the select. The first creates
    // it and the other three find it.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Connection created: ") + name), 1);
    // The second open and both statements found it.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Connection existed: ") + name), 3);

    // Polled, because the connection may still be registered for a moment after wait() returns.
    QTRY_VERIFY(!QSqlDatabase::contains(name));
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Connection deleted: ") + name), 1);
    // Read through the main thread's own connection, so the row must have been committed to the
    // file before the worker's connection went away.
    QCOMPARE(DatabaseAdaptor::selectStrings(kNames), QStringList{QStringLiteral("reader")});
}

void TestDatabase::connectionPerThread()
{
    // Both threads hold their connection until the checks are done.
    std::atomic<int> opened{0};
    // One set_value() releases both threads, as they wait on the same shared state.
    std::promise<void> checked;
    const std::shared_future<void> proceed = checked.get_future().share();
    WorkThread threads[2];
    // Also when a check fails: no thread may outlive its object.
    auto finish = qScopeGuard([&]() {
        // Release first, then wait: a thread still blocked on proceed would never finish.
        // Destroying a QThread that is still running aborts the program.
        checked.set_value();
        for (WorkThread &thread : threads)
            thread.wait();
    });
    QString names[2];
    bool written[2] = {false, false};
    for (int i = 0; i < 2; ++i) {
        // The index is captured by value because the loop changes it while the threads run.
        threads[i].work = [&, i]() {
            names[i] = DatabaseConnection::openConnection().connectionName();
            // Counted after the name is stored, so once the main thread reads 2 it can read both
            // names.
            ++opened;
            proceed.wait();
            // Both threads are released together and write to one file over separate connections,
            // so one may have to wait for the other's lock. Both writes must still succeed.
            written[i] = DatabaseAdaptor::update(QStringLiteral("INSERT INTO apps (name) VALUES (:name)"),
                                                 {{QStringLiteral("name"), QStringLiteral("thread %1").arg(i)}});
        };
        threads[i].start();
    }
    QTRY_COMPARE_WITH_TIMEOUT(opened.load(), 2, 10000);
    const QString mine = DatabaseConnection::openConnection().connectionName();
    QVERIFY(!names[0].isEmpty());
    QVERIFY(names[0] != names[1]);
    QVERIFY(names[0] != mine && names[1] != mine);
    QVERIFY(QSqlDatabase::contains(names[0]) && QSqlDatabase::contains(names[1]));
    // Dismissed before the promise is set here, because a second set_value() from the guard would
    // throw.
    finish.dismiss();
    checked.set_value();
    for (WorkThread &thread : threads)
        QVERIFY(thread.wait(10000));
    QVERIFY(written[0] && written[1]);
    QCOMPARE(DatabaseAdaptor::selectInt(kCount), 2);
}

void TestDatabase::restartedThreadGetsNewConnection()
{
    // The same thread object twice: the same address, another thread.
    WorkThread thread;
    QStringList names;
    QStringList found;
    thread.work = [&]() {
        // Read before this run inserts, so the list shows what earlier runs left in the file.
        found.append(DatabaseAdaptor::selectStrings(kNames).join(QLatin1Char(',')));
        names.append(DatabaseConnection::openConnection().connectionName());
        // The name was appended just above, so size() is already 1 in the first run and the rows
        // become "run 1" and "run 2".
        DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("run %1").arg(names.size())}});
    };
    for (int run = 0; run < 2; ++run) {
        thread.start();
        QVERIFY(thread.wait(10000));
    }
    QCOMPARE(names.size(), 2);
    QVERIFY(names.at(0) != names.at(1));
    // The first run finds an empty table, which joins to an empty string; the second finds the
    // first run's row through its new connection.
    QCOMPARE(found, (QStringList{QString(), QStringLiteral("run 1")}));
    QTRY_VERIFY(!QSqlDatabase::contains(names.at(0)) && !QSqlDatabase::contains(names.at(1)));
}

void TestDatabase::insert_data()
{
    // A list under a key holds one value per row, and the lists of one batch have equal length.
    // lastId is the id of the last row written, so three rows in a fresh table give 3.
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<int>("lastId");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("three rows as one batch")
        << QVariantMap{{QStringLiteral("name"), QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                       {QStringLiteral("version"), QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}}
        << 3 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    QTest::newRow("a text list as the rows")
        << QVariantMap{{QStringLiteral("name"), QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
                       {QStringLiteral("version"), QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}}
        << 3 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The text must stay one value and not be taken apart into a list: one row "abc" with id 1.
    QTest::newRow("a single value runs once")
        << QVariantMap{{QStringLiteral("name"), QStringLiteral("abc")}, {QStringLiteral("version"), QStringLiteral("1")}}
        << 1 << QStringList{QStringLiteral("abc")};
}

void TestDatabase::insert()
{
    QFETCH(QVariantMap, params);
    QFETCH(int, lastId);
    QFETCH(QStringList, names);
    QCOMPARE(DatabaseAdaptor::insert(kInsert, params), lastId);
    QCOMPARE(DatabaseAdaptor::selectStrings(kNames), names);
}

void TestDatabase::failedInsertRollsBack_data()
{
    QTest::addColumn<QVariantMap>("params");
    // Rows "a" and "b" are valid and get written before the second "a" breaks UNIQUE, so this case
    // shows that the batch is undone as a whole.
    QTest::newRow("batch whose third row repeats a name")
        << QVariantMap{{QStringLiteral("name"), QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}},
                       {QStringLiteral("version"), QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}};
    // The invalid QVariant is bound as NULL, which the name column refuses.
    QTest::newRow("batch with a missing name")
        << QVariantMap{{QStringLiteral("name"), QVariantList{QStringLiteral("a"), QVariant(), QStringLiteral("c")}},
                       {QStringLiteral("version"), QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}};
    // Other tests leave out version and succeed; name cannot be left out, as its column is NOT
    // NULL.
    QTest::newRow("single row without a name")
        << QVariantMap{{QStringLiteral("version"), QStringLiteral("1")}};
}

void TestDatabase::failedInsertRollsBack()
{
    QFETCH(QVariantMap, params);
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("kept")}}), 1);
    // Created after the good insert, so the count below covers the failing one alone.
    MessageCapture capture;
    QCOMPARE(DatabaseAdaptor::insert(kInsert, params), -1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Execute sql error:")), 1);
    // In the repeated-name batch "a" and "b" had taken ids 2 and 3. After the rollback the highest
    // id is 1 again, which is why the next insert must return 2.
    QCOMPARE(DatabaseAdaptor::selectStrings(kNames), QStringList{QStringLiteral("kept")});
    // The connection is usable again: no transaction was left open.
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("next")}}), 2);
}

void TestDatabase::selectWithoutRows()
{
    const QString sql = QStringLiteral("SELECT id, name FROM apps WHERE name = :name");
    const QVariantMap params{{QStringLiteral("name"), QStringLiteral("absent")}};
    QCOMPARE(DatabaseAdaptor::selectMap(sql, params), QVariantMap());
    QCOMPARE(DatabaseAdaptor::selectMaps(sql, params), QList<QVariantMap>());
    // An invalid variant tells a missing row from a stored zero; selectInt() returns 0 for both.
    QVERIFY(!DatabaseAdaptor::selectVariant(sql, params).isValid());
    QCOMPARE(DatabaseAdaptor::selectInt(sql, params), 0);
    QCOMPARE(DatabaseAdaptor::selectInt64(sql, params), qint64(0));
    QCOMPARE(DatabaseAdaptor::selectString(sql, params), QString());
    QCOMPARE(DatabaseAdaptor::selectStrings(sql, params), QStringList());
}

void TestDatabase::selectRows()
{
    QVERIFY(DatabaseAdaptor::update(QStringLiteral("CREATE TABLE sizes (name TEXT, size INTEGER)")));
    // update() accepts lists as a batch just as insert() does. 6000000000 is above the 32-bit
    // limit of 2147483647, so a value cut to int on the way in or out would show.
    QVERIFY(DatabaseAdaptor::update(
        QStringLiteral("INSERT INTO sizes (name, size) VALUES (:name, :size)"),
        {{QStringLiteral("name"), QVariantList{QStringLiteral("big"), QStringLiteral("small")}},
         {QStringLiteral("size"), QVariantList{qint64(6000000000), qint64(7)}}}));
    const QString sql = QStringLiteral("SELECT size, name FROM sizes ORDER BY size DESC");
    const QList<QVariantMap> rows = DatabaseAdaptor::selectMaps(sql);
    QCOMPARE(rows.size(), 2);
    // QVariantMap sorts its keys, so "name" comes before "size" although the statement selects
    // size first.
    QCOMPARE(rows.at(0).keys(), (QStringList{QStringLiteral("name"), QStringLiteral("size")}));
    QCOMPARE(rows.at(0).value(QStringLiteral("name")).toString(), QStringLiteral("big"));
    QCOMPARE(rows.at(1).value(QStringLiteral("size")).toLongLong(), qint64(7));
    // With several rows selectMap() returns the first, and the single-value getters take its first
    // column, here the size of "big".
    QCOMPARE(DatabaseAdaptor::selectMap(sql), rows.at(0));
    QCOMPARE(DatabaseAdaptor::selectInt64(sql), qint64(6000000000));
    QCOMPARE(DatabaseAdaptor::selectString(QStringLiteral("SELECT name FROM sizes WHERE size < :limit"),
                                           {{QStringLiteral("limit"), 10}}),
             QStringLiteral("small"));
}

void TestDatabase::dataOutliveTheConnection()
{
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("kept")}}), 1);
    QVERIFY(QFileInfo(m_path).size() > 0);
    // Closes the registered connection behind the adaptor's back; the false keeps database() from
    // opening it. The next select has to open it again.
    QSqlDatabase::database(DatabaseConnection::connectionName(), false).close();
    QCOMPARE(DatabaseAdaptor::selectStrings(kNames), QStringList{QStringLiteral("kept")});

    // Another file for a while: the connection follows, and comes back.
    const QString first = m_path;
    DatabaseConnection::setDatabasePath(m_dir.filePath(QStringLiteral("other.db")));
    QVERIFY(DatabaseAdaptor::update(kCreateTable));
    // Zero proves that the read went to the new file, as the first one holds a row.
    QCOMPARE(DatabaseAdaptor::selectInt(kCount), 0);
    DatabaseConnection::setDatabasePath(first);
    QCOMPARE(DatabaseAdaptor::selectStrings(kNames), QStringList{QStringLiteral("kept")});
}

void TestDatabase::noDatabaseFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("no path") << QString();
    QTest::newRow("relative path") << QStringLiteral("store.db");
    // SQLite gives each in-memory connection a separate database, so threads with their own
    // connections would not share data.
    QTest::newRow("in memory") << QStringLiteral(":memory:");
}

void TestDatabase::noDatabaseFile()
{
    QFETCH(QString, path);
    const QString file = m_path;
    DatabaseConnection::setDatabasePath(path);
    MessageCapture capture;
    QVERIFY(!DatabaseConnection::openConnection().isValid());
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("lost")}}), -1);
    QVERIFY(!DatabaseAdaptor::update(kCreateTable));
    QCOMPARE(DatabaseAdaptor::selectMap(kNames), QVariantMap());
    // The open, insert, update and select above each report at least once. The bound is loose
    // because one call may ask for the connection repeatedly.
    QVERIFY(capture.count(QtWarningMsg, kCategory, QStringLiteral("Create connection error: no database file")) >= 4);
    QVERIFY(!QFileInfo::exists(QStringLiteral("store.db")));

    // A thread that never had a file gets the error as well.
    WorkThread thread;
    // Starts as true, so the check fails if the work never ran.
    bool opened = true;
    thread.work = [&opened]() { opened = DatabaseConnection::openConnection().isOpen(); };
    thread.start();
    QVERIFY(thread.wait(10000));
    QVERIFY(!opened);

    // With the path restored the old table is back, and id 1 shows that "lost" was not stored
    // there.
    DatabaseConnection::setDatabasePath(file);
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("found")}}), 1);
}

void TestDatabase::fileThatCannotBeOpened()
{
    // Its folder would have to be made inside a plain file.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString good = m_path;
    DatabaseConnection::setDatabasePath(blocker + QStringLiteral("/store.db"));
    MessageCapture capture;
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("lost")}}), -1);
    // The path is absolute and so gets past the "no database file" check. The failed open logs one
    // warning and the statement left without a connection logs another.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Create connection error:")), 1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Execute sql error: no open database")), 1);

    DatabaseConnection::setDatabasePath(good);
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("found")}}), 1);
}

void TestDatabase::valuesAreBoundNeverSpliced()
{
    // Pasted between quotes, this text would end the VALUES list after 'x' and '1' and go on as a
    // second statement. Bound, it is plain data and must come back unchanged.
    const QString hostile = QStringLiteral("x', '1'); DROP TABLE apps; --");
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), hostile}}), 1);
    QCOMPARE(DatabaseAdaptor::selectString(QStringLiteral("SELECT name FROM apps WHERE name = :name"),
                                           {{QStringLiteral("name"), hostile}}),
             hostile);
    // Also shows that the table still exists.
    QCOMPARE(DatabaseAdaptor::selectInt(kCount), 1);
}

void TestDatabase::parameterNamesAreChecked_data()
{
    // Keys are given without the colon that marks a placeholder in the statement, so ":name" is
    // refused as well.
    QTest::addColumn<QString>("key");
    QTest::newRow("statement in the name") << QStringLiteral("name) ; DROP TABLE apps; --");
    QTest::newRow("placeholder sign") << QStringLiteral(":name");
    QTest::newRow("leading digit") << QStringLiteral("1name");
    QTest::newRow("space") << QStringLiteral("name ");
    QTest::newRow("empty") << QString();
}

void TestDatabase::parameterNamesAreChecked()
{
    QFETCH(QString, key);
    MessageCapture capture;
    // One bad key refuses the whole insert, although "name" is valid. The map is sorted, so
    // ":name", "1name" and the empty key come before "name" and the other two after it; the result
    // must not depend on that.
    QCOMPARE(DatabaseAdaptor::insert(kInsert, {{QStringLiteral("name"), QStringLiteral("a")}, {key, QStringLiteral("1")}}),
             -1);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Refused parameter name:")), 1);
    QCOMPARE(DatabaseAdaptor::selectInt(kCount), 0);
    // Underscores, also leading, and digits after the first character are allowed. Id 1 confirms
    // that the refused insert left no row.
    QCOMPARE(DatabaseAdaptor::insert(QStringLiteral("INSERT INTO apps (name, version) VALUES (:_name, :version_2)"),
                                     {{QStringLiteral("_name"), QStringLiteral("a")},
                                      {QStringLiteral("version_2"), QStringLiteral("1")}}),
             1);
}

// Provides main() with a QCoreApplication and no GUI. The moc output is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
