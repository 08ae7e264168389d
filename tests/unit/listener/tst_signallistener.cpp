#include "common/logging.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "dbus/daemonidentity.h"
#include "dbus/dbusmessagethread.h"
#include "messagecapture.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString kId = QString::fromLatin1(kClientIdentity);
// Passed on without a client id check, which makes it usable both as a sentinel and as a sign of
// whether the listener is subscribed.
const QString kRemoveHook = QStringLiteral("sigRemovePackageFromHook");

// The name goes into the JSON unescaped, so it must not contain quotes or backslashes.
QString userChangedText(const QString &name)
{
    return QStringLiteral(R"({"Name":"%1"})").arg(name);
}

} // namespace

// Follows one daemon signal on the test's own connection, beside the listener.
class BusProbe : public QObject
{
    Q_OBJECT
public:
    // Returns false when the bus connection refuses the subscription. The slot takes one string,
    // so this works for signals that carry a single text, such as the remove hook.
    bool follow(const QString &signal)
    {
        return QDBusConnection::systemBus().connect(kWareloftDaemonServiceName,
                                                    kWareloftDaemonServicePath,
                                                    kWareloftDaemonServiceInterface, signal, this,
                                                    SLOT(onText(QString)));
    }
    // Kept in order of arrival and never cleared, so a comparison with the whole list also notices
    // surplus signals.
    QStringList texts;

public Q_SLOTS:
    void onText(const QString &text) { texts.append(text); }
};

class TestSignalListener : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filteredSignals_data();
    void filteredSignals();
    void unfilteredSignals_data();
    void unfilteredSignals();
    void upgradeNoticesReachTheManager();
    void userChangedTexts_data();
    void userChangedTexts();
    void userSwitchAwayAndBack();

private:
    // Emits `signal`, then a hook report that always passes, and waits for
    // that one: whatever the listener passes of `signal` has arrived by then.
    bool emitThenSentinel(const QString &signal, const QVariantList &args);
    bool emitUserChanged(const QString &text);

    // Null in the variant with the older screen-lock form alone, and only there.
    std::unique_ptr<StandinControl> m_daemon;
    std::unique_ptr<StandinControl> m_lock;
    // Set once in initTestCase. Tests that use m_daemon must check it first, as the pointer is
    // null when this is true.
    bool m_legacyLockOnly = false;
    QString m_login;
    DbusMessageThread *m_listener = nullptr;
};

// A failed check here makes QtTest skip the test functions, so a wrongly prepared bus is reported
// once and not as a series of timeouts.
void TestSignalListener::initTestCase()
{
    // The registration says which variant runs; the bus must match it.
    m_legacyLockOnly = qEnvironmentVariable("WARELOFT_TEST_VARIANT") == QLatin1String("legacylock");
    const QDBusReply<QStringList> reply = QDBusConnection::systemBus().interface()->activatableServiceNames();
    QVERIFY2(reply.isValid(), qPrintable(reply.error().message()));
    const QStringList names = reply.value();
    const QString lock1 = QStringLiteral("org.orvane.tlx.LockService1");
    const QString legacyLock = QStringLiteral("com.orvane.tlx.LockService");
    const QString daemon = kWareloftDaemonServiceName;
    if (m_legacyLockOnly) {
        // Also insists that the other two names are absent; with them present the run would not
        // exercise the older screen-lock form alone.
        QVERIFY2(names.contains(legacyLock) && !names.contains(lock1) && !names.contains(daemon),
                 "the variant with the older screen-lock form alone finds another set of services on the bus");
    } else {
        QVERIFY2(names.contains(lock1), "the screen-lock stand-in is not activatable on the test's system bus");
        QVERIFY2(names.contains(daemon), "the package daemon stand-in is not activatable on the test's system bus");
    }
    m_lock = std::make_unique<StandinControl>(m_legacyLockOnly ? legacyLock : lock1);
    // Running before the listener subscribes to it.
    QVERIFY2(m_lock->reset(),
             qPrintable(QStringLiteral("the screen-lock stand-in does not answer: %1").arg(m_lock->lastError())));
    if (!m_legacyLockOnly) {
        m_daemon = std::make_unique<StandinControl>(daemon);
        QVERIFY2(m_daemon->reset(), qPrintable(QStringLiteral("the package daemon stand-in does not answer: %1")
                                                   .arg(m_daemon->lastError())));
    }
    // The real login is needed because UserChanged is judged by comparing its name with the user
    // running the test.
    Utils::getLogname(m_login);
    QVERIFY(!m_login.isEmpty());
}

void TestSignalListener::init()
{
    if (m_daemon)
        QVERIFY(m_daemon->reset());
    // Created anew for each row, since a row may leave its listener unsubscribed. The check below
    // fixes the starting state the tests rely on.
    m_listener = new DbusMessageThread(SignalListenerType, {}, nullptr);
    QVERIFY(m_listener->isSubscribed());
}

// Runs after a failed row too, so the old listener is gone before init creates the next and cannot
// react to its signals.
void TestSignalListener::cleanup()
{
    delete m_listener;
    m_listener = nullptr;
}

bool TestSignalListener::emitThenSentinel(const QString &signal, const QVariantList &args)
{
    // Set up before anything is emitted, so that an early sentinel is not missed.
    QSignalSpy hooks(m_listener, &DbusMessageThread::RemovePackgeFromHook);
    if (!m_daemon->emitDaemonSignal(signal, args)
        || !m_daemon->emitDaemonSignal(kRemoveHook, {QStringLiteral("sentinel")}))
        return false;
    // Looks at the text of the latest report and not just at the count, so another hook report
    // cannot pass for the sentinel.
    return QTest::qWaitFor([&hooks]() {
        return !hooks.isEmpty() && hooks.last().first().toString() == QLatin1String("sentinel");
    });
}

bool TestSignalListener::emitUserChanged(const QString &text)
{
    return m_lock->emitDaemonSignal(QStringLiteral("UserChanged"), {text});
}

// Combines six signals with four client ids into 24 rows, of which the six with the listener's own
// id should pass.
void TestSignalListener::filteredSignals_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QByteArray>("passedAs");
    QTest::addColumn<bool>("passes");

    // Holds the arguments that follow the client id; the id is put in front when the rows are
    // built. The last member is the listener's signal, whose name can differ from the daemon's.
    struct Filtered
    {
        const char *signal;
        QVariantList rest;
        QByteArray passedAs;
    };
    const QString key = QStringLiteral("paint:1");
    // The two sizes in the progress signal, 5000000000 and 3000000000, exceed the 32-bit signed
    // limit of 2147483647, so a narrowing on the way would change them and fail the comparison.
    const Filtered signals[] = {
        {"sigIntallProgress", {key, 0, qlonglong(5000000000), qlonglong(3000000000), QStringLiteral("msg")},
         SIGNAL(DownLoadProgressChanged(QString, QString, int, qlonglong, qlonglong, QString))},
        {"sigStartPurge", {key}, SIGNAL(sigStartPurge(QString, QString))},
        {"sigRemoveProgress", {key, true}, SIGNAL(RemoveProgressChanged(QString, QString, bool))},
        {"sigPauseFinished", {key}, SIGNAL(pauseFinished(QString, QString))},
        {"sigCancelInstall", {key}, SIGNAL(cancelInstall(QString, QString))},
        {"sigStartInstall", {key}, SIGNAL(startInstall(QString, QString))},
    };
    // The second and third ids are near misses: the comparison must neither trim blanks nor ignore
    // letter case.
    const QPair<const char *, QString> ids[] = {
        {"own id", kId},
        {"trailing blank", kId + QLatin1Char(' ')},
        {"letter case", QStringLiteral("Orvane-Ware-Loft")},
        {"other client", QStringLiteral("other")},
    };
    for (const Filtered &s : signals) {
        for (const auto &id : ids) {
            QTest::addRow("%s, %s", s.signal, id.first)
                << QString::fromLatin1(s.signal) << (QVariantList{id.second} + s.rest) << s.passedAs
                << (id.second == kId);
        }
    }
}

void TestSignalListener::filteredSignals()
{
    // Has to come before emitThenSentinel, which uses the daemon pointer without checking it.
    if (m_legacyLockOnly)
        QSKIP("needs the package daemon, which this variant runs without");
    QFETCH(QString, signal);
    QFETCH(QVariantList, args);
    QFETCH(QByteArray, passedAs);
    QFETCH(bool, passes);

    // The spy is built from the signature text, so a misspelt signal is found only at run time;
    // isValid then returns false and stops the row.
    QSignalSpy passed(m_listener, passedAs.constData());
    QVERIFY(passed.isValid());
    QVERIFY(emitThenSentinel(signal, args));
    // Zero is conclusive here because the sentinel has already come through. Without that wait the
    // check could pass before the signal arrived.
    if (!passes) {
        QCOMPARE(passed.count(), 0);
        return;
    }
    QCOMPARE(passed.count(), 1);
    // The arguments must come through unchanged, the client id included as the first one.
    QCOMPARE(passed.first(), args);
}

// None of these signals starts with a client id, so there is nothing to filter by. The rows cover
// different argument shapes, from no arguments through int and bool to string lists.
void TestSignalListener::unfilteredSignals_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QByteArray>("passedAs");

    const QString key = QStringLiteral("paint:1");
    QTest::newRow("install hook")
        << QStringLiteral("sigInstallPackageFromHook")
        << QVariantList{key, QStringLiteral("3.1"), QStringLiteral("6291456"),
                        QStringList{QStringLiteral("/usr/share/applications/paint.desktop")}, QStringLiteral("main")}
        << QByteArray(SIGNAL(InstallPackgeFromHook(QString, QString, QString, QStringList, QString)));
    QTest::newRow("remove hook") << kRemoveHook << QVariantList{key}
                                 << QByteArray(SIGNAL(RemovePackgeFromHook(QString)));
    QTest::newRow("on-the-shelves apps changed")
        << QStringLiteral("sigLocalOnTheShelvesAppChanged")
        << QVariantList{QStringList{QStringLiteral(R"({"package_name":"paint"})")}}
        << QByteArray(SIGNAL(localOnTheShelvesAppChanged(QStringList)));
    QTest::newRow("hardware file saved") << QStringLiteral("sigSaveAllHardWareFileFinished") << QVariantList()
                                         << QByteArray(SIGNAL(sigSaveAllHardWareFileFinished()));
    QTest::newRow("hardware list")
        << QStringLiteral("sigGetCpuAndBoardInfoFinished")
        << QVariantList{QStringList{QStringLiteral("{}"), QStringLiteral("{}"), QStringLiteral("{}"),
                                    QStringLiteral("SN")}}
        << QByteArray(SIGNAL(sigGetCpuAndBoardInfoFinished(QStringList)));
    QTest::newRow("main board") << QStringLiteral("sigGetIsQSMotherBoard") << QVariantList{1}
                                << QByteArray(SIGNAL(sigGetIsQSMotherBoard(int)));
    QTest::newRow("upgrade check") << QStringLiteral("sigGetLocalUpgradeCheckStatus") << QVariantList{true}
                                   << QByteArray(SIGNAL(sigGetLocalUpgradeCheckStatus(bool)));
    QTest::newRow("wine auto-start") << QStringLiteral("WineAutoStartChanged")
                                     << QVariantList{QStringList{QStringLiteral("wine-app")}}
                                     << QByteArray(SIGNAL(sigWineAutoStartChanged(QStringList)));
}

// Needs no sentinel: each signal is expected to pass, so waiting for its own arrival is enough.
void TestSignalListener::unfilteredSignals()
{
    if (m_legacyLockOnly)
        QSKIP("needs the package daemon, which this variant runs without");
    QFETCH(QString, signal);
    QFETCH(QVariantList, args);
    QFETCH(QByteArray, passedAs);

    QSignalSpy passed(m_listener, passedAs.constData());
    QVERIFY(passed.isValid());
    QVERIFY(m_daemon->emitDaemonSignal(signal, args));
    QTRY_COMPARE(passed.count(), 1);
    QCOMPARE(passed.first(), args);
}

// Has no listener signal to spy on, so it checks the effects further on: a flag in the shared
// manager and a warning from the parsing of the notice.
void TestSignalListener::upgradeNoticesReachTheManager()
{
    if (m_legacyLockOnly)
        QSKIP("needs the package daemon, which this variant runs without");
    SignalManagerSingleton *signalHub = SignalManagerSingleton::getInstance();
    // The manager is a singleton and may hold true from earlier; clearing it ties the wait below
    // to this notice.
    signalHub->setIsCacheUpdateInfoReceived(false);
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigLocalAppsUpgradeNotify"), {QStringList()}));
    QTRY_VERIFY(signalHub->getIsCacheUpdateInfoReceived());

    // Too short a notice: the manager hands it to the store, which warns.
    MessageCapture capture;
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigWareloftUpgradeNotify"), {QStringLiteral("[too short]")}));
    QTRY_COMPARE(capture.count(QtWarningMsg, QString::fromLatin1(logMain().categoryName()),
                               QStringLiteral("Parse WareLoftClientInfo error:")),
                 1);
}

// The reports column lists the expected values of sigLocalUserChanged, false for leaving and true
// for returning. The subscribed column is the state after the texts and selects the closing switch
// in userChangedTexts.
void TestSignalListener::userChangedTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<bool>>("reports");
    QTest::addColumn<bool>("subscribed");

    const QString other = userChangedText(QStringLiteral("someone-else"));
    const QString own = userChangedText(m_login);
    // The listener already counts this login as active, so there is no change and no report.
    QTest::newRow("this login while subscribed") << QStringList{own} << QList<bool>() << true;
    QTest::newRow("another login") << QStringList{other} << QList<bool>{false} << false;
    // The listener reports changes, not texts: after the first foreign login it is already
    // unsubscribed, and the second adds nothing.
    QTest::newRow("another login twice")
        << QStringList{other, userChangedText(QStringLiteral("third"))} << QList<bool>{false} << false;
    QTest::newRow("away and back") << QStringList{other, own} << QList<bool>{false, true} << true;
    QTest::newRow("letter case") << QStringList{userChangedText(m_login.toUpper())} << QList<bool>{false} << false;
    // A Name that is present but not a string counts as another login, whereas a text without
    // Name, as in the last row, is ignored.
    QTest::newRow("name not a string") << QStringList{QStringLiteral(R"({"Name":5})")} << QList<bool>{false}
                                       << false;
    QTest::newRow("blank") << QStringList{QStringLiteral("  ")} << QList<bool>() << true;
    QTest::newRow("not json") << QStringList{QStringLiteral("not json")} << QList<bool>() << true;
    QTest::newRow("no Name") << QStringList{QStringLiteral(R"({"User":"someone-else"})")} << QList<bool>() << true;
}

// Sends the row's texts and then one switch that is certain to change the state, which shows that
// nothing more was reported in between.
void TestSignalListener::userChangedTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<bool>, reports);
    QFETCH(bool, subscribed);
    // Without a lower-case letter, toUpper gives the login itself and the "letter case" row would
    // expect the wrong result. The check skips the other rows as well.
    if (m_login.toUpper() == m_login)
        QSKIP("the login has no letter case to change");

    QSignalSpy changed(m_listener, &DbusMessageThread::sigLocalUserChanged);
    for (const QString &text : std::as_const(texts))
        QVERIFY(emitUserChanged(text));
    // A switch the other way comes after them and must be the next report.
    QVERIFY(emitUserChanged(subscribed ? userChangedText(QStringLiteral("sentinel-user")) : userChangedText(m_login)));
    // For "away and back" the texts give false and true, and the closing switch to "sentinel-user"
    // adds false, so three reports are awaited.
    QTRY_COMPARE(changed.count(), reports.size() + 1);

    QList<bool> seen;
    for (const QList<QVariant> &report : std::as_const(changed))
        seen.append(report.first().toBool());
    // Compares the full sequence, so a missing, surplus or swapped report fails even when the
    // count happens to fit.
    QCOMPARE(seen, reports + QList<bool>{!subscribed});
    QCOMPARE(m_listener->isSubscribed(), !subscribed);
}

// Shows that daemon signals sent during another user's session are neither passed on nor delivered
// late, and that the subscription works again after the return.
void TestSignalListener::userSwitchAwayAndBack()
{
    if (m_legacyLockOnly)
        QSKIP("needs the package daemon, which this variant runs without");
    // Has its own subscription, independent of the listener's. Its receipt of "while-away" proves
    // that the signal reached this process, so the listener's silence is not just a delay.
    BusProbe probe;
    QVERIFY(probe.follow(kRemoveHook));
    QSignalSpy changed(m_listener, &DbusMessageThread::sigLocalUserChanged);
    QSignalSpy hooks(m_listener, &DbusMessageThread::RemovePackgeFromHook);
    QSignalSpy starts(m_listener, &DbusMessageThread::startInstall);

    QVERIFY(emitUserChanged(userChangedText(QStringLiteral("someone-else"))));
    QTRY_COMPARE(changed.count(), 1);
    // The daemon must not emit before this point, or the listener could still be subscribed and
    // pass the hook report on.
    QVERIFY(!m_listener->isSubscribed());

    // Reaches this process, but not through the listener.
    QVERIFY(m_daemon->emitDaemonSignal(kRemoveHook, {QStringLiteral("while-away")}));
    QTRY_COMPARE(probe.texts, QStringList{QStringLiteral("while-away")});

    QVERIFY(emitUserChanged(userChangedText(m_login)));
    QTRY_COMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).first().toBool(), false);
    QCOMPARE(changed.at(1).first().toBool(), true);
    QVERIFY(m_listener->isSubscribed());

    // Sent before the hook report, so once that has arrived, this one has too and starts can be
    // checked without another wait.
    QVERIFY(m_daemon->emitDaemonSignal(QStringLiteral("sigStartInstall"), {kId, QStringLiteral("paint:1")}));
    QVERIFY(m_daemon->emitDaemonSignal(kRemoveHook, {QStringLiteral("after-return")}));
    // Exactly one report, with the later text, means that "while-away" did not get through and
    // that subscribing again did not double the delivery.
    QTRY_COMPARE(hooks.count(), 1);
    QCOMPARE(hooks.first().first().toString(), QStringLiteral("after-return"));
    QCOMPARE(starts.count(), 1);
}

// Runs the tests under a QCoreApplication, whose event loop delivers the D-Bus signals. The moc
// file is included below because the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(TestSignalListener)
#include "tst_signallistener.moc"
