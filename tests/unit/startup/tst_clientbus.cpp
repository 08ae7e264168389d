/*
 * Exercises the client's D-Bus service and the hand-off to a running client over a real session
 * bus, with both ends of each call living in this one process. Extra named connections play the
 * other party: a fake client that owns the service name, or a caller with an identity of its own.
 * Results are read from the bus replies, from signals and from captured log lines. The order of
 * the slots matters: the hand-off tests need the service name to be free, while the bus calls
 * after claimOfTheName rely on the name that test claims for the real service.
 */
#include "app/clienthandoff.h"
#include "app/dbusmanager.h"
#include "services/account/accountproxy.h"
#include "messagecapture.h"
#include "routing/urlmanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Upper limit for one wait. A wait ends as soon as its signal arrives, so the full ten seconds are
// spent only when something has gone wrong.
constexpr int kWaitMs = 10000;

// A client object that answers every call, or none at all.
class FakeClient : public QDBusVirtualObject
{
public:
    // With false the calls are still recorded but get no reply, which is how a hung client looks
    // to its caller.
    explicit FakeClient(bool answers)
        : m_answers(answers)
    {
    }
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Only the first argument is kept, as text: openBusinessUri with "tab/update" is recorded
        // as "openBusinessUri(tab/update)". Without arguments value(0) is an invalid QVariant,
        // which turns into an empty string and gives "newInstence()".
        calls.append(message.member() + QLatin1Char('(') + message.arguments().value(0).toString()
                     + QLatin1Char(')'));
        if (m_answers)
            connection.send(message.createReply());
        // Tells Qt that the message is dealt with. Otherwise Qt falls back to its own handling,
        // which can send an error reply and so end the silence that handOffTimesOut needs.
        return true;
    }
    // Calls in the order of their arrival. Tests compare the whole list, so an unexpected extra
    // call fails them too.
    QStringList calls;

private:
    bool m_answers;
};

// A second connection to the session bus: a caller other than the client.
QDBusConnection otherConnection(const QString &name)
{
    // This opens a connection with its own unique bus name, unlike sessionBus(), which returns the
    // shared one. Qt keeps it under the given name, so a test has to call disconnectFromBus when
    // done; a later connectToBus with the same name would otherwise get the old connection back.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
}

QDBusMessage clientCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kWareLoftDbusService),
                                                       QLatin1String(kWareLoftDbusPath),
                                                       QLatin1String(kWareLoftDbusInterface), method);
    call.setArguments(arguments);
    return call;
}

// Calls without blocking (the service answers on this very thread) and
// waits for the answer.
QDBusMessage callAndWait(QDBusConnection bus, const QDBusMessage &call)
{
    // The call and the wait below have the same limit, so a lost answer ends as an error message
    // either way: from the bus call itself or from the Timeout error built here.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, kWaitMs));
    QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
    // A call that has already finished emits nothing more to wait for, hence the check first. The
    // wait runs the event loop, which is what lets the service on this thread handle the call.
    if (!watcher.isFinished() && !done.wait(kWaitMs))
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer"));
    return watcher.reply();
}

// Reduces the captured log to what was opened: "Page request: tab/update 1" becomes "tab/update
// 1", the address followed by the isAlwayson flag as 0 or 1.
QStringList pageRequests(const MessageCapture &capture)
{
    QStringList requests;
    for (const QString &text : capture.texts(QtInfoMsg, QStringLiteral("com.orvane.ware-loft.client"))) {
        // The 14 below is the length of this prefix, so the two have to change together.
        if (text.startsWith(QLatin1String("Page request: ")))
            requests.append(text.mid(14));
    }
    return requests;
}

} // namespace

// The client's session-bus service in the test's own process: the hand-off
// a second start makes, the claim of the name, the account client check of
// the login callbacks and the addresses the service opens.
class TestClientBus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void handOffAnswered_data();
    void handOffAnswered();
    void handOffTimesOut();

    void claimOfTheName();
    void loginCallbacksOnlyFromTheAccountClient_data();
    void loginCallbacksOnlyFromTheAccountClient();
    void openBusinessUri_data();
    void openBusinessUri();
    void busCallsRaiseAndOpen_data();
    void busCallsRaiseAndOpen();
};

void TestClientBus::initTestCase()
{
    // A failure here keeps Qt Test from running the other functions, so a missing bus shows up as
    // one clear cause.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestClientBus::handOffAnswered_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("call");
    QTest::newRow("address") << QStringLiteral("tab/update") << QStringLiteral("openBusinessUri(tab/update)");
    QTest::newRow("address kept as given") << QStringLiteral(" app/42 ") << QStringLiteral("openBusinessUri( app/42 )");
    // Two blanks count as no address, so the expected call is newInstence and not openBusinessUri
    // with blanks. The spelling is that of the bus method and has to match it.
    QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("newInstence()");
}

void TestClientBus::handOffAnswered()
{
    QFETCH(QString, address);
    QFETCH(QString, call);
    QDBusConnection owner = otherConnection(QStringLiteral("owner"));
    FakeClient client(true);
    // The object comes before the name, so that whoever sees the name owned can already reach the
    // object.
    QVERIFY(owner.registerVirtualObject(QLatin1String(kWareLoftDbusPath), &client));
    QVERIFY(owner.registerService(QLatin1String(kWareLoftDbusService)));

    ClientHandOff handOff(QDBusConnection::sessionBus());
    QSignalSpy finished(&handOff, &ClientHandOff::finished);
    handOff.send(address);
    // The spy's wait looks for a signal emitted while it runs, so this also requires that finished
    // is not emitted from inside send().
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(client.calls, QStringList{call});

    // Gives the name back so that the next row, and later the real service, can claim it.
    owner.unregisterService(QLatin1String(kWareLoftDbusService));
    owner.unregisterObject(QLatin1String(kWareLoftDbusPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

void TestClientBus::handOffTimesOut()
{
    QDBusConnection owner = otherConnection(QStringLiteral("silent"));
    FakeClient client(false);
    QVERIFY(owner.registerVirtualObject(QLatin1String(kWareLoftDbusPath), &client));
    QVERIFY(owner.registerService(QLatin1String(kWareLoftDbusService)));

    MessageCapture capture;
    // The short limit lets the hand-off give up long before the spy does: 200 ms against 10000 ms.
    ClientHandOff handOff(QDBusConnection::sessionBus(), 200);
    QSignalSpy finished(&handOff, &ClientHandOff::finished);
    handOff.send(QStringLiteral("tab/update"));
    QVERIFY(finished.wait(kWaitMs));
    QCOMPARE(finished.first().first().toBool(), false);
    // Giving up has to be reported exactly once. The capture is created before send() so that it
    // sees everything the hand-off logs.
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("Hand-off to the running client failed")),
             1);

    owner.unregisterService(QLatin1String(kWareLoftDbusService));
    owner.unregisterObject(QLatin1String(kWareLoftDbusPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("silent"));
}

void TestClientBus::claimOfTheName()
{
    // Claims the name on the default session connection and does not release it at the end of the
    // test.
    QCOMPARE(DBusManager::instance()->registerDBus(), DBusManager::Registration::Registered);
    QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(QLatin1String(kWareLoftDbusService)));

    // What a second process finds: the name is another client's, quietly.
    MessageCapture capture;
    QDBusConnection second = otherConnection(QStringLiteral("second"));
    // The bus tells owners apart by connection, not by process, so a second connection of this
    // same process is refused just as another process would be.
    QCOMPARE(DBusManager::instance()->registerDBus(second), DBusManager::Registration::NameTaken);
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"), QString()), 0);
    second.unregisterObject(QLatin1String(kWareLoftDbusPath));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));

    // No bus at all is a failure of its own, with the bus error.
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("none"));
    QCOMPARE(DBusManager::instance()->registerDBus(none), DBusManager::Registration::Failed);
    // The capture is still the one from the step above, which logged no warning, so the one
    // counted here comes from this last registration.
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("Register dbus failed:")),
             1);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

// Each callback is tried by both kinds of caller, so neither a missing check nor one that refuses
// everybody can pass.
void TestClientBus::loginCallbacksOnlyFromTheAccountClient_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("ownsAccountClient");
    QTest::newRow("OnAuthorized from the account client") << QStringLiteral("OnAuthorized") << true;
    QTest::newRow("OnAuthorized from another caller") << QStringLiteral("OnAuthorized") << false;
    QTest::newRow("OnCancel from the account client") << QStringLiteral("OnCancel") << true;
    QTest::newRow("OnCancel from another caller") << QStringLiteral("OnCancel") << false;
}

void TestClientBus::loginCallbacksOnlyFromTheAccountClient()
{
    QFETCH(QString, method);
    QFETCH(bool, ownsAccountClient);
    DBusManager *service = DBusManager::instance();
    QSignalSpy authorized(service, &DBusManager::requestAuthorized);
    QSignalSpy cancelled(service, &DBusManager::cancelLogin);
    // Owning this bus name is all that sets the account client apart from another caller here.
    // Taking it from AccountProxy keeps the test in step with the program.
    const QString accountClient = AccountProxy::accountClient().service;

    QDBusConnection caller = otherConnection(QStringLiteral("caller"));
    if (ownsAccountClient)
        QVERIFY(caller.registerService(accountClient));
    const bool authorizing = method == QLatin1String("OnAuthorized");
    const QVariantList arguments = authorizing
                                       ? QVariantList{QStringLiteral("the-code"), QStringLiteral("the-state")}
                                       : QVariantList{};
    const QDBusMessage reply = callAndWait(caller, clientCall(method, arguments));
    // Cleaning up comes before the comparisons, because a failing QCOMPARE returns at once and
    // would leave the name claimed for the next row. In rows that never claimed it, this call just
    // returns false.
    caller.unregisterService(accountClient);
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));

    if (!ownsAccountClient) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        // The sum covers both signals: a refused call must emit neither of them, whichever method
        // was called.
        QCOMPARE(authorized.size() + cancelled.size(), 0);
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    if (authorizing) {
        QCOMPARE(authorized.size(), 1);
        // The extra parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(authorized.first(), (QVariantList{QStringLiteral("the-code"), QStringLiteral("the-state")}));
    } else {
        QCOMPARE(cancelled.size(), 1);
    }
}

void TestClientBus::openBusinessUri_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isAlwayson");
    // The expected page requests in the form pageRequests() returns; an empty list means that the
    // address is refused.
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("plain address") << QStringLiteral("tab/update") << false << QStringList{"tab/update 0"};
    QTest::newRow("kept while fresh") << QStringLiteral("tab/update") << true << QStringList{"tab/update 1"};
    QTest::newRow("search keyword encoded")
        << QStringLiteral("searchApp?keyword=pdf reader") << false
        << QStringList{"searchApp?keyword=pdf%20reader&package_mode=0,1,2 0"};
    // All that follows "keyword=" is one keyword, so "a&b=1" is encoded to "a%26b%3D1". Left as it
    // is, b would read as a parameter of its own.
    QTest::newRow("prefix dropped, rest is the keyword")
        << QStringLiteral("x/searchApp?keyword=a&b=1") << false
        << QStringList{"searchApp?keyword=a%26b%3D1&package_mode=0,1,2 0"};
    // U+753B is the three bytes E7 94 BB in UTF-8, and each byte is percent-encoded.
    QTest::newRow("non-ASCII keyword") << QStringLiteral("searchApp?keyword=\u753b") << true
                                       << QStringList{"searchApp?keyword=%E7%94%BB&package_mode=0,1,2 1"};
    // From this row on the addresses are refused: the window is still raised, but no page is
    // requested and the current address stays.
    QTest::newRow("parent part") << QStringLiteral("tab/../../etc") << false << QStringList{};
    QTest::newRow("scheme") << QStringLiteral("https://example.com/x") << false << QStringList{};
    QTest::newRow("leading slash") << QStringLiteral("/tab/update") << false << QStringList{};
    QTest::newRow("leading double slash") << QStringLiteral("//example.com/x") << false << QStringList{};
    QTest::newRow("control character") << QStringLiteral("tab/up\ndate") << false << QStringList{};
}

void TestClientBus::openBusinessUri()
{
    QFETCH(QString, address);
    QFETCH(bool, isAlwayson);
    QFETCH(QStringList, opened);
    QSignalSpy raised(DBusManager::instance(), &DBusManager::activeWindow);
    MessageCapture capture;
    // The router is shared by all rows, so its address depends on what ran earlier and has to be
    // read before the call.
    const QString before = UrlManager::instance()->getCurrentUrl();
    DBusManager::instance()->openBusinessUri(address, isAlwayson);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(pageRequests(capture), opened);
    // Before the navigation has arrived the router holds the request back
    // and answers it as the current address.
    const QString expected = opened.isEmpty() ? before : opened.first().section(QLatin1Char(' '), 0, 0);
    // The expected address is the part before the first blank: "tab/update 1" gives "tab/update".
    // Blanks in a keyword are encoded as %20, so they cannot cut it short.
    QCOMPARE(UrlManager::instance()->getCurrentUrl(), expected);
}

void TestClientBus::busCallsRaiseAndOpen_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("newInstence") << QStringLiteral("newInstence") << QVariantList{} << QStringList{};
    QTest::newRow("openInstalledNecessaryPage") << QStringLiteral("openInstalledNecessaryPage") << QVariantList{}
                                                << QStringList{"tab/appHot 1"};
    // The flag may be left out of the bus call; the request is then logged with 0, as for false.
    QTest::newRow("openBusinessUri with the address only")
        << QStringLiteral("openBusinessUri") << QVariantList{QStringLiteral("record")} << QStringList{"record 0"};
    QTest::newRow("openBusinessUri kept")
        << QStringLiteral("openBusinessUri") << QVariantList{QStringLiteral("record"), true}
        << QStringList{"record 1"};
}

void TestClientBus::busCallsRaiseAndOpen()
{
    QFETCH(QString, method);
    QFETCH(QVariantList, arguments);
    QFETCH(QStringList, opened);
    QSignalSpy raised(DBusManager::instance(), &DBusManager::activeWindow);
    MessageCapture capture;
    // This caller owns no well-known name and is still served: these methods, unlike the login
    // callbacks, are open to other callers.
    QDBusConnection caller = otherConnection(QStringLiteral("anyone"));
    const QDBusMessage reply = callAndWait(caller, clientCall(method, arguments));
    QDBusConnection::disconnectFromBus(QStringLiteral("anyone"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(pageRequests(capture), opened);
}

QTEST_GUILESS_MAIN(TestClientBus)
#include "tst_clientbus.moc"
