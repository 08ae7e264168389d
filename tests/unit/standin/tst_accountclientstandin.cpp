// The account client stand-in under both of its names: what it records of "Register" and
// "Authorize", and how it calls a store client's bus service back.
#include "accountstandincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QTest>

namespace {

const QString kClientService = QStringLiteral("com.home.wareloft.client");
const QString kClientPath = QStringLiteral("/com/home/wareloft/client");
const QString kClientId = QStringLiteral("e4a7c2d90b1f4e6a8c3d5b7f2e9a1c04");
const QString kCallbackAddress = QStringLiteral("http://127.0.0.1:1/account/kestrid/callback/ware-loft");

// One callback the store client's bus service received.
struct Callback
{
    QString method;
    QVariantList args;
    // Unique bus name of the calling connection, in the form ownerOf() returns, so the two can be
    // compared.
    QString sender;
};

// Stands where the store client's bus service would, recording what reaches it.
class ClientBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.home.wareloft.client")
public:
    // In arrival order, emptied by init() before each test function and data row.
    QList<Callback> received;
public Q_SLOTS:
    void OnAuthorized(const QString &code, const QString &state) { record({code, state}); }
    void OnCancel() { record({}); }
private:
    // Kept out of the slots so that ExportAllSlots does not publish it. It reads message(), which
    // is only meaningful while a bus call is being handled, so call it from the exported slots
    // alone.
    void record(const QVariantList &args)
    {
        received.append({message().member(), args, message().service()});
    }
};

using Form = AccountClientControl::Form;

// Sends one Authorize and blocks until its reply or error arrives; the outcome is dropped. A
// callback made meanwhile is not seen by ClientBus until the test runs the event loop, which is
// why the callers follow up with QTRY_COMPARE.
void sendAuthorize(Form form, const QString &state)
{
    QDBusMessage call = QDBusMessage::createMethodCall(AccountClientControl::serviceOf(form),
        AccountClientControl::pathOf(form), AccountClientControl::serviceOf(form), QStringLiteral("Authorize"));
    // The order is part of the call: client id, list of scopes, callback address, state. It goes
    // out with the signature "sasss", and the recorded arguments are compared in the same order.
    call << kClientId << QStringList{QStringLiteral("base"), QStringLiteral("user:read")} << kCallbackAddress << state;
    QDBusConnection::sessionBus().call(call);
}

// Gives the unique name of the connection that owns a service, or an empty string when nobody owns
// it.
QString ownerOf(const QString &service)
{
    return QDBusConnection::sessionBus().interface()->serviceOwner(service).value();
}

} // namespace

// Declares the form as a metatype for the test data columns. The macro specialises a Qt template,
// so it stays outside the anonymous namespace.
Q_DECLARE_METATYPE(AccountClientControl::Form)

class TestAccountClientStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recordsRegisterAndAuthorize_data();
    void recordsRegisterAndAuthorize();
    void answersEveryAuthorize_data();
    void answersEveryAuthorize();
    void callsBackWhenAsked();
    void refusesAnswersItCannotGive();

private:
    // Exported once for the whole run and shared by all tests, so anything it holds from one test
    // would show up in the next without init().
    ClientBus m_client;
    // Made by each test for the form it needs and deleted by cleanup().
    AccountClientControl *m_control = nullptr;
};

// Puts the client side on the bus. The address is checked before the session bus is first used,
// and the object is registered before the name, so a caller that sees the name also finds the
// object.
void TestAccountClientStandin::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(kClientPath, &m_client, QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(kClientService));
}

void TestAccountClientStandin::init()
{
    m_client.received.clear();
}

// Runs after each data row, also when a check has failed and returned early, so a control for one
// form never reaches the next row. Setting null keeps a later delete harmless.
void TestAccountClientStandin::cleanup()
{
    delete m_control;
    m_control = nullptr;
}

void TestAccountClientStandin::recordsRegisterAndAuthorize_data()
{
    QTest::addColumn<Form>("form");
    QTest::newRow("account client") << Form::OrvaneId;
    QTest::newRow("home sync client") << Form::HomeSync;
}

void TestAccountClientStandin::recordsRegisterAndAuthorize()
{
    QFETCH(Form, form);
    m_control = new AccountClientControl(form);
    // The count of two calls further down relies on a record that starts empty.
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));

    QDBusMessage registration = QDBusMessage::createMethodCall(AccountClientControl::serviceOf(form),
        AccountClientControl::pathOf(form), AccountClientControl::serviceOf(form), QStringLiteral("Register"));
    // After the client id come the bus name, object path and interface of ClientBus; its name and
    // interface are the same text, hence the repeated constant.
    registration << kClientId << kClientService << kClientPath << kClientService;
    QCOMPARE(QDBusConnection::sessionBus().call(registration).type(), QDBusMessage::ReplyMessage);
    sendAuthorize(form, QStringLiteral("state-1"));

    const QList<StandinCall> calls = m_control->calls();
    // Both calls were blocking, so both are on record in the order they were sent by the time this
    // is read.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).method, QStringLiteral("Register"));
    QCOMPARE(calls.at(0).path, AccountClientControl::pathOf(form));
    QCOMPARE(calls.at(0).args, (QVariantList{kClientId, kClientService, kClientPath, kClientService}));
    QCOMPARE(calls.at(1).method, QStringLiteral("Authorize"));
    QCOMPARE(calls.at(1).args, (QVariantList{kClientId, QStringList{QStringLiteral("base"), QStringLiteral("user:read")},
                                             kCallbackAddress, QStringLiteral("state-1")}));

    // Without an answer set, nothing came back: the first callback is the one asked for now.
    QVERIFY(m_control->callBack(AccountClientControl::cancelled()));
    QTRY_COMPARE(m_client.received.size(), 1);
    QCOMPARE(m_client.received.size(), 1);
    QCOMPARE(m_client.received.first().method, QStringLiteral("OnCancel"));
}

void TestAccountClientStandin::answersEveryAuthorize_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("firstArgs");
    QTest::addColumn<QVariantList>("secondArgs");
    const QString authorized = QStringLiteral("OnAuthorized");
    // An answer made from a code alone carries back the state of the request it answers: state-a
    // for the first Authorize, state-b for the second.
    QTest::newRow("code with the state sent")
        << Form::OrvaneId << AccountClientControl::authorized(QStringLiteral("code-1")) << authorized
        << QVariantList{QStringLiteral("code-1"), QStringLiteral("state-a")}
        << QVariantList{QStringLiteral("code-1"), QStringLiteral("state-b")};
    // An answer that names its own state ignores the one sent, so both callbacks carry "forged"
    // although the requests differ.
    QTest::newRow("code with another state")
        << Form::HomeSync << AccountClientControl::authorized(QStringLiteral("code-2"), QStringLiteral("forged"))
        << authorized << QVariantList{QStringLiteral("code-2"), QStringLiteral("forged")}
        << QVariantList{QStringLiteral("code-2"), QStringLiteral("forged")};
    QTest::newRow("cancel") << Form::OrvaneId << AccountClientControl::cancelled() << QStringLiteral("OnCancel")
        << QVariantList() << QVariantList();
}

void TestAccountClientStandin::answersEveryAuthorize()
{
    QFETCH(Form, form);
    QFETCH(QString, answer);
    QFETCH(QString, method);
    QFETCH(QVariantList, firstArgs);
    QFETCH(QVariantList, secondArgs);
    m_control = new AccountClientControl(form);
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));
    // Set before any Authorize, and set once: the same answer has to serve both requests below.
    QVERIFY2(m_control->setAnswer(answer), qPrintable(m_control->lastError()));

    // No Register comes first in this test, and the callback is still expected to reach ClientBus.
    sendAuthorize(form, QStringLiteral("state-a"));
    // Waiting here before the second request ties entry 0 to state-a and entry 1 to state-b.
    QTRY_COMPARE(m_client.received.size(), 1);
    sendAuthorize(form, QStringLiteral("state-b"));
    QTRY_COMPARE(m_client.received.size(), 2);

    QCOMPARE(m_client.received.size(), 2);
    QCOMPARE(m_client.received.at(0).method, method);
    QCOMPARE(m_client.received.at(0).args, firstArgs);
    QCOMPARE(m_client.received.at(1).args, secondArgs);
    // From the connection that owns the account client's name, as the store client demands.
    QCOMPARE(m_client.received.at(0).sender, ownerOf(AccountClientControl::serviceOf(form)));
}

void TestAccountClientStandin::callsBackWhenAsked()
{
    m_control = new AccountClientControl(Form::OrvaneId);
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));
    sendAuthorize(Form::OrvaneId, QStringLiteral("state-late"));

    // With no answer set, the Authorize above brought no callback. This one gives a code but no
    // state, so it takes "state-late" from that request.
    QVERIFY2(m_control->callBack(AccountClientControl::authorized(QStringLiteral("late-code"))),
             qPrintable(m_control->lastError()));
    // A state given here wins over the remembered one, so "other-state" arrives although no
    // request carried it.
    QVERIFY(m_control->callBack(
        AccountClientControl::authorized(QStringLiteral("other-code"), QStringLiteral("other-state"))));
    QVERIFY(m_control->callBack(AccountClientControl::cancelled()));
    // The three callbacks were asked for one after another and are checked by position, so the
    // order of the requests above matters.
    QTRY_COMPARE(m_client.received.size(), 3);

    QCOMPARE(m_client.received.at(0).method, QStringLiteral("OnAuthorized"));
    QCOMPARE(m_client.received.at(0).args, (QVariantList{QStringLiteral("late-code"), QStringLiteral("state-late")}));
    QCOMPARE(m_client.received.at(1).args, (QVariantList{QStringLiteral("other-code"), QStringLiteral("other-state")}));
    QCOMPARE(m_client.received.at(2).method, QStringLiteral("OnCancel"));
    QCOMPARE(m_client.received.at(2).sender, ownerOf(AccountClientControl::serviceOf(Form::OrvaneId)));
}

void TestAccountClientStandin::refusesAnswersItCannotGive()
{
    m_control = new AccountClientControl(Form::HomeSync);
    QVERIFY2(m_control->reset(), qPrintable(m_control->lastError()));
    // No Authorize yet, so no state token to carry.
    QVERIFY(!m_control->callBack(AccountClientControl::authorized(QStringLiteral("code"))));
    // configure() has to report input it does not take: an answer kind spelt differently, an
    // incomplete state answer, a callback of "none" and an unknown setting. A setting dropped
    // silently would let a test run against the wrong behaviour.
    QVERIFY(!m_control->configure(QStringLiteral("answer"), QStringLiteral("authorise:code")));
    QVERIFY(!m_control->configure(QStringLiteral("answer"), QStringLiteral("authorize-state:no-state")));
    QVERIFY(!m_control->configure(QStringLiteral("callBack"), QStringLiteral("none")));
    QVERIFY(!m_control->configure(QStringLiteral("colour"), QStringLiteral("blue")));

    // A scripted error stands for the dialog failing to start: no answer follows it.
    QVERIFY(m_control->setAnswer(AccountClientControl::authorized(QStringLiteral("code"))));
    QVERIFY(m_control->scriptError(QStringLiteral("Authorize"), QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                   QStringLiteral("no dialog")));
    // This call ends in the scripted error, which sendAuthorize() ignores. Had the answer set
    // above still been given, OnAuthorized would be the first entry and the check for OnCancel
    // would fail.
    sendAuthorize(Form::HomeSync, QStringLiteral("state-x"));
    QVERIFY(m_control->callBack(AccountClientControl::cancelled()));
    QTRY_COMPARE(m_client.received.size(), 1);
    QCOMPARE(m_client.received.first().method, QStringLiteral("OnCancel"));
}

QTEST_GUILESS_MAIN(TestAccountClientStandin)
#include "tst_accountclientstandin.moc"
