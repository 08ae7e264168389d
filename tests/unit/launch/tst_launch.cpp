#include "common/utils.h"
#include "messagecapture.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

#ifndef WARELOFT_EXPECT_APPLICATION_MANAGER
#error "Build with WARELOFT_EXPECT_APPLICATION_MANAGER=0 or 1"
#endif

namespace {

const QString kApplicationManager = QStringLiteral("org.kelvaro.ApplicationManager1");
const QString kSessionManager = QStringLiteral("com.orvane.SessionManager");
const QString kStartManagerPath = QStringLiteral("/com/orvane/StartManager");
const QString kMainCategory = QStringLiteral("com.orvane.ware-loft.client");

// The filter that was active before ours, called first so that the other categories keep their
// settings.
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;

void enableMainDebug(QLoggingCategory *category)
{
    // Still null while installFilter() runs the new filter over the categories that already exist,
    // because the assignment happens after it returns.
    if (s_previousFilter)
        s_previousFilter(category);
    // Comes after the previous filter, which could otherwise switch the debug level off again.
    if (QLatin1String(category->categoryName()) == kMainCategory)
        category->setEnabled(QtDebugMsg, true);
}

// Lets one data row choose between the two entry points. Without `withFields` the list is dropped,
// as openApplication takes only the path.
void launch(bool withFields, const QString &path, const QStringList &fields)
{
    if (withFields)
        Utils::openApplicationWithPara(path, fields);
    else
        Utils::openApplication(path);
}

// The D-Bus signatures of each argument of every recorded call, as the stand-in saw them.
QList<QStringList> recordedTypes(const QString &service)
{
    const QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/testcontrol"),
        QStringLiteral("com.home.wareloft.testcontrol"), QStringLiteral("Calls"));
    const QDBusReply<QString> reply = QDBusConnection::sessionBus().call(call);
    QList<QStringList> result;
    // A failed reply has an empty value, which parses to an empty array and so to an empty list.
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply.value().toUtf8()).array()) {
        QStringList types;
        for (const QJsonValue &arg : entry.toObject().value(QStringLiteral("args")).toArray())
            types.append(arg.toObject().value(QStringLiteral("type")).toString());
        result.append(types);
    }
    return result;
}

} // namespace

// Launching desktop entries through the session's application manager, or its
// start manager when the former cannot be activated. Built twice, once for each
// kind of session bus.
class TestLaunch : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void missingDesktopFileLaunchesNothing_data();
    void missingDesktopFileLaunchesNothing();
    void fieldsArriveExactly_data();
    void fieldsArriveExactly();
    void launchFromAPoolThread();
    void launchReturnsBeforeAnyAnswer_data();
    void launchReturnsBeforeAnyAnswer();
#if WARELOFT_EXPECT_APPLICATION_MANAGER
    void launchGoesToTheApplicationsObject_data();
    void launchGoesToTheApplicationsObject();
    void entryWithoutObjectPathFallsBackToStartManager_data();
    void entryWithoutObjectPathFallsBackToStartManager();
#else
    void launchGoesToTheStartManager_data();
    void launchGoesToTheStartManager();
#endif

private:
    QString desktopFile(const QString &relativePath);
    // The last launch went to the application manager at `objectPath` and nothing else reached it.
    void verifyOnlyApplicationManagerLaunch(const QString &objectPath, const QStringList &fields);
    // Launches the plain entry, which must be the only call `service` has: on the one
    // session connection, anything sent earlier would have arrived first.
    void verifyNothingReached(StandinControl &service, const QString &method);

    // Holds the desktop files and is removed with the test object, so the paths are valid only
    // during the run.
    QTemporaryDir m_dir;
    QString m_appFile;
    // Stays null in the build without an application manager; the shared tests take that as the
    // sign to expect the start manager.
    std::unique_ptr<StandinControl> m_appManager;
    std::unique_ptr<StandinControl> m_startManager;
};

void TestLaunch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The test environment switches debug output off; the path lines are checked here.
    s_previousFilter = QLoggingCategory::installFilter(&enableMainDebug);
    // Makes sure that the bus matches the build. With the wrong kind of bus, launches would take
    // the other route and the later failures would be hard to understand.
    const QDBusReply<QStringList> names = QDBusConnection::sessionBus().interface()->activatableServiceNames();
    QVERIFY(names.isValid());
    QCOMPARE(names.value().contains(kApplicationManager), bool(WARELOFT_EXPECT_APPLICATION_MANAGER));
    QVERIFY(names.value().contains(kSessionManager));
    // Bounds the D-Bus calls made by Utils to two seconds, so that an unanswered one does not hold
    // up the run.
    Utils::setDBusCallTimeoutMs(2000);
    m_appFile = desktopFile(QStringLiteral("applications/org.example.App.desktop"));
    if (WARELOFT_EXPECT_APPLICATION_MANAGER)
        m_appManager = std::make_unique<StandinControl>(kApplicationManager, QDBusConnection::sessionBus());
    m_startManager = std::make_unique<StandinControl>(kSessionManager, QDBusConnection::sessionBus());
}

// Runs before every data row as well as every plain test, so a count of 1 refers to the current
// row alone.
void TestLaunch::init()
{
    if (m_appManager)
        QVERIFY2(m_appManager->reset(), qPrintable(m_appManager->lastError()));
    QVERIFY2(m_startManager->reset(), qPrintable(m_startManager->lastError()));
}

QString TestLaunch::desktopFile(const QString &relativePath)
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // An existing file is left as it is, so tests may ask for the same path repeatedly.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write("[Desktop Entry]\nType=Application\nName=Example\nExec=example %U\n");
    return path;
}

void TestLaunch::verifyOnlyApplicationManagerLaunch(const QString &objectPath, const QStringList &fields)
{
    // The launch may still be on its way when it returns, so the record is read only after a first
    // call has arrived.
    QVERIFY(m_appManager->waitForCall(QStringLiteral("Launch")));
    const QList<StandinCall> calls = m_appManager->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().path, objectPath);
    QCOMPARE(calls.first().args.size(), 3);
    // The first argument is empty and the last map has no entries: apart from the fields, a launch
    // sends no extras.
    QCOMPARE(calls.first().args.at(0).toString(), QString());
    QCOMPARE(calls.first().args.at(1).toStringList(), fields);
    QCOMPARE(calls.first().args.at(2).toMap(), QVariantMap());
    QCOMPARE(recordedTypes(kApplicationManager).first(),
             (QStringList{QStringLiteral("s"), QStringLiteral("as"), QStringLiteral("a{sv}")}));
}

void TestLaunch::verifyNothingReached(StandinControl &service, const QString &method)
{
    // This launch serves as a marker. If the record holds it alone, nothing was sent to the
    // service before it. The caller must not have launched anything there that is meant to arrive.
    Utils::openApplication(m_appFile);
    QVERIFY(service.waitForCall(method));
    const QList<StandinCall> calls = service.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, method);
}

void TestLaunch::missingDesktopFileLaunchesNothing_data()
{
    QTest::addColumn<bool>("withFields");
    QTest::newRow("openApplication") << false;
    QTest::newRow("openApplicationWithPara") << true;
}

void TestLaunch::missingDesktopFileLaunchesNothing()
{
    QFETCH(bool, withFields);
    const QString missing = m_dir.filePath(QStringLiteral("applications/gone.desktop"));
    // Must exist before the launch, as it can count only messages logged during its lifetime.
    MessageCapture capture;
    launch(withFields, missing, {QStringLiteral("x")});
    QCOMPARE(capture.count(QtWarningMsg, kMainCategory, missing + QStringLiteral(" not existed, abort launch")), 1);

    // Whatever would have been sent went out before the next launch.
    if (m_appManager) {
        verifyNothingReached(*m_appManager, QStringLiteral("Launch"));
        // The marker went to the application manager, so the start manager must have seen nothing
        // whatsoever.
        QCOMPARE(m_startManager->calls().size(), 0);
    } else {
        verifyNothingReached(*m_startManager, QStringLiteral("Launch"));
        // The one recorded call must carry the existing file, which shows that it is the marker
        // and not the missing entry.
        QCOMPARE(m_startManager->calls().first().args, QVariantList{m_appFile});
    }
}

void TestLaunch::fieldsArriveExactly_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("empty list") << QStringList();
    // The space and the "&" must not split the address: it is one field and has to arrive as one.
    QTest::newRow("web address") << QStringList{QStringLiteral("https://example.org/a b?q=1&r=2")};
    // The empty string at the end has to arrive too; a launch that dropped empty fields would
    // deliver four instead of five.
    QTest::newRow("shell characters stay text")
        << QStringList{QStringLiteral("$(touch /tmp/wareloft-x)"), QStringLiteral("a;b|c"),
                       QStringLiteral("'single' \"double\""), QStringLiteral("--flag"), QString()};
    QTest::newRow("non-ASCII") << QStringList{QStringLiteral("Grüße"), QStringLiteral("文件.txt")};
}

void TestLaunch::fieldsArriveExactly()
{
    QFETCH(QStringList, fields);
    Utils::openApplicationWithPara(m_appFile, fields);
    if (m_appManager) {
        // In the object path, each character that D-Bus does not allow is written as an underscore
        // and its hexadecimal code. The dot is 2e, so "org.example.App" becomes
        // "org_2eexample_2eApp".
        verifyOnlyApplicationManagerLaunch(QStringLiteral("/org/kelvaro/ApplicationManager1/org_2eexample_2eApp"),
                                           fields);
        QCOMPARE(m_startManager->calls().size(), 0);
        return;
    }
    QVERIFY(m_startManager->waitForCall(QStringLiteral("LaunchApp")));
    const QList<StandinCall> calls = m_startManager->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().path, kStartManagerPath);
    // The start manager takes the file path, an integer that is 0 here, and then the fields.
    QCOMPARE(calls.first().args, (QVariantList{m_appFile, 0, fields}));
    QCOMPARE(recordedTypes(kSessionManager).first(),
             (QStringList{QStringLiteral("s"), QStringLiteral("i"), QStringLiteral("as")}));
}

void TestLaunch::launchFromAPoolThread()
{
    // The page router opens web addresses from a task on the global pool.
    const QStringList fields{QStringLiteral("https://example.org/")};
    // waitForFinished() only shows that the task has returned; the arrival of the call is waited
    // for separately below.
    QtConcurrent::run([this, fields]() { Utils::openApplicationWithPara(m_appFile, fields); }).waitForFinished();
    StandinControl &service = m_appManager ? *m_appManager : *m_startManager;
    const QString method = m_appManager ? QStringLiteral("Launch") : QStringLiteral("LaunchApp");
    QVERIFY(service.waitForCall(method));
    // The fields are the second argument of Launch on the application manager and the third of
    // LaunchApp on the start manager.
    const int fieldsIndex = m_appManager ? 1 : 2;
    QCOMPARE(service.calls(method).first().args.at(fieldsIndex).toStringList(), fields);
}

void TestLaunch::launchReturnsBeforeAnyAnswer_data()
{
    QTest::addColumn<bool>("withFields");
    QTest::newRow("openApplication") << false;
    QTest::newRow("openApplicationWithPara") << true;
}

void TestLaunch::launchReturnsBeforeAnyAnswer()
{
    QFETCH(bool, withFields);
    StandinControl &service = m_appManager ? *m_appManager : *m_startManager;
    // The application manager has one method for both entry points. The start manager uses
    // LaunchApp when there are fields and Launch when there are none.
    const QString method = m_appManager ? QStringLiteral("Launch") : (withFields ? QStringLiteral("LaunchApp")
                                                                                 : QStringLiteral("Launch"));
    launch(withFields, m_appFile, {QStringLiteral("x")});
    // Asked on the same connection right after: a launch sent before
    // returning would have reached the stand-in first.
    QCOMPARE(service.calls().size(), 0);
    // Returning early must not lose the launch: it still has to arrive, and exactly once.
    QVERIFY(service.waitForCall(method));
    QCOMPARE(service.calls().size(), 1);
}

#if WARELOFT_EXPECT_APPLICATION_MANAGER

void TestLaunch::launchGoesToTheApplicationsObject_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("objectPath");
    QTest::newRow("reverse-domain id") << QStringLiteral("applications/org.example.App.desktop")
                                       << QStringLiteral("/org/kelvaro/ApplicationManager1/org_2eexample_2eApp");
    // The id of an entry in a sub-folder joins folder and name with a dash: "kde/foo.desktop" has
    // the id "kde-foo". The dash, code 2d, is then escaped to "kde_2dfoo".
    QTest::newRow("sub-folder joined by dash") << QStringLiteral("applications/kde/foo.desktop")
                                               << QStringLiteral("/org/kelvaro/ApplicationManager1/kde_2dfoo");
}

void TestLaunch::launchGoesToTheApplicationsObject()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, objectPath);
    const QString path = desktopFile(relativePath);
    MessageCapture capture;
    Utils::openApplication(path);
    // openApplication has no fields to pass, and the application manager must then receive an
    // empty list.
    verifyOnlyApplicationManagerLaunch(objectPath, {});
    QCOMPARE(m_startManager->calls().size(), 0);
    // Found only because enableMainDebug() keeps the debug level of this category on.
    QCOMPARE(capture.count(QtDebugMsg, kMainCategory, QStringLiteral("Launch desktop path: ") + path), 1);
    QCOMPARE(capture.count(QtWarningMsg, kMainCategory, QString()), 0);
}

// Two ways for a file to have no id: it lies outside an "applications" folder, or nothing is left
// of its name before ".desktop". Both are tried with each entry point, since the start manager's
// method differs.
void TestLaunch::entryWithoutObjectPathFallsBackToStartManager_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("withFields");
    const QString outside = QStringLiteral("share/org.example.Outside.desktop");
    const QString nameless = QStringLiteral("applications/.desktop");
    QTest::newRow("outside applications, openApplication") << outside << false;
    QTest::newRow("outside applications, openApplicationWithPara") << outside << true;
    QTest::newRow("no name, openApplication") << nameless << false;
    QTest::newRow("no name, openApplicationWithPara") << nameless << true;
}

void TestLaunch::entryWithoutObjectPathFallsBackToStartManager()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, withFields);
    // The file does exist in all rows, so the launch gets past the check for missing files and
    // reaches the fallback.
    const QString path = desktopFile(relativePath);
    const QStringList fields{QStringLiteral("--new-window")};
    MessageCapture capture;
    launch(withFields, path, fields);

    const QString method = withFields ? QStringLiteral("LaunchApp") : QStringLiteral("Launch");
    QVERIFY(m_startManager->waitForCall(method));
    const QList<StandinCall> calls = m_startManager->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().method, method);
    QCOMPARE(calls.first().args, withFields ? (QVariantList{path, 0, fields}) : QVariantList{path});
    // Exactly one warning is expected, which shows that the object path is found invalid once and
    // the launch then goes on to the start manager.
    QCOMPARE(capture.texts(QtWarningMsg, kMainCategory), QStringList{QStringLiteral("Invalid D-Bus object path: ")});
    // Has to stay last, because it launches another entry. That entry being the application
    // manager's only call proves that the fallback did not try it first.
    verifyNothingReached(*m_appManager, QStringLiteral("Launch"));
}

#else

// Without an application manager no object path is needed, so the folder the file lies in makes no
// difference.
void TestLaunch::launchGoesToTheStartManager_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("below applications") << QStringLiteral("applications/org.example.App.desktop");
    QTest::newRow("outside applications") << QStringLiteral("share/org.example.Outside.desktop");
}

void TestLaunch::launchGoesToTheStartManager()
{
    QFETCH(QString, relativePath);
    const QString path = desktopFile(relativePath);
    MessageCapture capture;
    Utils::openApplication(path);
    QVERIFY(m_startManager->waitForCall(QStringLiteral("Launch")));
    const QList<StandinCall> calls = m_startManager->calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().path, kStartManagerPath);
    // The start manager gets the file's full path as its single string argument, not an id derived
    // from it.
    QCOMPARE(calls.first().args, QVariantList{path});
    QCOMPARE(recordedTypes(kSessionManager).first(), QStringList{QStringLiteral("s")});
    QCOMPARE(capture.count(QtWarningMsg, kMainCategory, QString()), 0);
    // The application manager was never started for it.
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(kApplicationManager).value());
}

#endif

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_launch.moc"
