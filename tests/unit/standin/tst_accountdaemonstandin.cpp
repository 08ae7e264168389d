// The account daemon stand-in as the login service sees it: the "UserInfo" property read
// through the properties interface, "Logout", and the "PropertiesChanged" announcements.
#include "accountstandincontrol.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// Calls the properties interface with a plain message and returns whatever comes back, reply or
// error, so that tests can look at signatures and error names. It blocks until then.
QDBusMessage propertiesCall(const QString &method, const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(AccountDaemonControl::kService, AccountDaemonControl::kPath,
                                                       kProperties, method);
    call.setArguments(args);
    return QDBusConnection::sessionBus().call(call);
}

// Turns a property value into a map whatever wrapping it arrives in. A "Get" reply holds a variant
// around the map, so the first pass unwraps the variant and calls itself again; the second pass
// converts the map, which may still be raw bus data.
QVariantMap mapOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return mapOf(value.value<QDBusVariant>().variant());
    return qdbus_cast<QVariantMap>(value);
}

QVariantMap readUserInfo()
{
    const QDBusMessage reply = propertiesCall(QStringLiteral("Get"),
                                              {AccountDaemonControl::kInterface, QStringLiteral("UserInfo")});
    // An error reply gives an empty map, just as an empty profile does. Tests that need to tell
    // the two apart call propertiesCall() and look at the error name.
    return reply.type() == QDBusMessage::ReplyMessage ? mapOf(reply.arguments().value(0)) : QVariantMap();
}

// One "PropertiesChanged" of the daemon's object.
struct Announcement
{
    // The three fields follow the argument order of the signal: interface, changed values, names
    // of invalidated properties.
    QString interface;
    QVariantMap changed;
    QStringList invalidated;
};

class Announcements : public QObject
{
    Q_OBJECT
public:
    // The slot takes the whole message, so a signal is recorded with its own arguments instead of
    // being matched against a fixed signature.
    Announcements()
    {
        // By path only: a hook on the service name drops what comes before the name's
        // owner is looked up, which the bus connection does on the event loop.
        QDBusConnection::sessionBus().connect(QString(), AccountDaemonControl::kPath, kProperties,
                                              QStringLiteral("PropertiesChanged"), this,
                                              SLOT(onSignal(QDBusMessage)));
    }
    // In arrival order; init() empties it, so each test counts from zero.
    QList<Announcement> all;

private Q_SLOTS:
    void onSignal(const QDBusMessage &message)
    {
        // value() gives an invalid QVariant for an argument that is not there, so a short signal
        // is recorded with empty fields instead of reading past the list.
        const QVariantList args = message.arguments();
        all.append({args.value(0).toString(), mapOf(args.value(1)), qdbus_cast<QStringList>(args.value(2))});
    }
};

// The entire profile once nobody is signed in: the user's other entries are gone, not just the
// flag turned false.
QVariantMap signedOut()
{
    return {{QStringLiteral("IsLoggedIn"), false}};
}

} // namespace

class TestAccountDaemonStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void profileReadsAsAMapOfVariants();
    void logoutSignsOutAndAnnouncesIt();
    void slowLogoutSignsOutWithItsReply();
    void configuredProfileIsAnnounced_data();
    void configuredProfileIsAnnounced();
    void silentDaemonAnnouncesNothing();
    void announcementForAnotherInterface();
    void propertyIsReadOnlyAndScriptable();
    void resetRestoresTheStartProfile();

private:
    AccountDaemonControl *m_daemon = nullptr;
    Announcements *m_announcements = nullptr;
};

void TestAccountDaemonStandin::initTestCase()
{
    QVERIFY(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
    m_daemon = new AccountDaemonControl(QDBusConnection::sessionBus(), this);
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    m_announcements = new Announcements;
    m_announcements->setParent(this);
}

void TestAccountDaemonStandin::init()
{
    QVERIFY2(m_daemon->reset(), qPrintable(m_daemon->lastError()));
    m_announcements->all.clear();
}

void TestAccountDaemonStandin::profileReadsAsAMapOfVariants()
{
    const QVariantMap profile = readUserInfo();
    QCOMPARE(profile, AccountDaemonControl::startProfile());
    // Checked apart from the map comparison, because QVariant compares numbers by value: an
    // integer 1 would pass there as true.
    QCOMPARE(profile.value(QStringLiteral("IsLoggedIn")).metaType(), QMetaType::fromType<bool>());

    const QDBusMessage all = propertiesCall(QStringLiteral("GetAll"), {AccountDaemonControl::kInterface});
    QCOMPARE(all.signature(), QStringLiteral("a{sv}"));
    // Two layers: the inner mapOf() opens the map of all properties, the outer one opens the
    // UserInfo value inside it.
    QCOMPARE(mapOf(mapOf(all.arguments().value(0)).value(QStringLiteral("UserInfo"))),
             AccountDaemonControl::startProfile());

    const QList<StandinCall> reads = m_daemon->calls(QStringLiteral("Get"));
    // The GetAll call above is not counted, as the filter takes the method name exactly. The read
    // is recorded with the arguments of the properties call itself: interface, then property.
    QCOMPARE(reads.size(), 1);
    QCOMPARE(reads.first().args, (QVariantList{AccountDaemonControl::kInterface, QStringLiteral("UserInfo")}));
    QCOMPARE(reads.first().path, AccountDaemonControl::kPath);
}

void TestAccountDaemonStandin::logoutSignsOutAndAnnouncesIt()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(AccountDaemonControl::kService,
        AccountDaemonControl::kPath, AccountDaemonControl::kInterface, QStringLiteral("Logout"));
    QCOMPARE(QDBusConnection::sessionBus().call(call).type(), QDBusMessage::ReplyMessage);

    // The blocking call returned without running the event loop, so the announcement is only
    // picked up here.
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QCOMPARE(m_announcements->all.size(), 1);
    const Announcement announcement = m_announcements->all.first();
    QCOMPARE(announcement.interface, AccountDaemonControl::kInterface);
    // The new profile travels in the changed values, with nothing listed as invalidated, so a
    // listener needs no second read.
    QCOMPARE(announcement.changed.keys(), QStringList{QStringLiteral("UserInfo")});
    QCOMPARE(mapOf(announcement.changed.value(QStringLiteral("UserInfo"))), signedOut());
    QVERIFY(announcement.invalidated.isEmpty());
    QCOMPARE(readUserInfo(), signedOut());
    QCOMPARE(m_daemon->calls(QStringLiteral("Logout")).size(), 1);
}

void TestAccountDaemonStandin::slowLogoutSignsOutWithItsReply()
{
    // Holding the reply also holds the sign-out: until it is released, the profile still reads as
    // the start profile.
    QVERIFY(m_daemon->holdReplies(QStringLiteral("Logout")));
    const QDBusMessage call = QDBusMessage::createMethodCall(AccountDaemonControl::kService,
        AccountDaemonControl::kPath, AccountDaemonControl::kInterface, QStringLiteral("Logout"));
    // Has to be asynchronous. The reply is released further down by this same thread, which a
    // blocking call would keep from getting there.
    QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call));

    QVERIFY(m_daemon->waitForCall(QStringLiteral("Logout")));
    QCOMPARE(readUserInfo(), AccountDaemonControl::startProfile());
    QVERIFY(!watcher.isFinished());
    // The return value is the number of replies let go, here the single Logout.
    QCOMPARE(m_daemon->releaseReplies(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(watcher.isFinished(), 10000);
    // A call that ended in an error also counts as finished, so success needs its own check.
    QVERIFY(!watcher.isError());
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QCOMPARE(readUserInfo(), signedOut());
}

void TestAccountDaemonStandin::configuredProfileIsAnnounced_data()
{
    QTest::addColumn<QVariantMap>("profile");
    QTest::newRow("signed out") << signedOut();
    QTest::newRow("another user") << QVariantMap{{QStringLiteral("IsLoggedIn"), true},
                                                 {QStringLiteral("Username"), QStringLiteral("second")},
                                                 {QStringLiteral("UserID"), QStringLiteral("2002")},
                                                 {QStringLiteral("Region"), QStringLiteral("DE")}};
    // A profile without entries is valid: it has to be announced and read back like the others.
    QTest::newRow("empty") << QVariantMap();
}

void TestAccountDaemonStandin::configuredProfileIsAnnounced()
{
    QFETCH(QVariantMap, profile);
    QVERIFY2(m_daemon->setProfile(profile), qPrintable(m_daemon->lastError()));
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QCOMPARE(m_announcements->all.first().interface, AccountDaemonControl::kInterface);
    QCOMPARE(mapOf(m_announcements->all.first().changed.value(QStringLiteral("UserInfo"))), profile);
    QCOMPARE(readUserInfo(), profile);
}

void TestAccountDaemonStandin::silentDaemonAnnouncesNothing()
{
    QVERIFY(m_daemon->setSilent(true));
    // Silence covers both ways of changing the profile, this one and Logout, but not the change
    // itself, as the read below shows.
    QVERIFY(m_daemon->setProfile(signedOut()));
    const QDBusMessage logout = QDBusMessage::createMethodCall(AccountDaemonControl::kService,
        AccountDaemonControl::kPath, AccountDaemonControl::kInterface, QStringLiteral("Logout"));
    QCOMPARE(QDBusConnection::sessionBus().call(logout).type(), QDBusMessage::ReplyMessage);
    QCOMPARE(readUserInfo(), signedOut());

    // The next announced change is the first that arrives.
    QVERIFY(m_daemon->setSilent(false));
    QVERIFY(m_daemon->setProfile(AccountDaemonControl::startProfile()));
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QCOMPARE(m_announcements->all.size(), 1);
    QCOMPARE(mapOf(m_announcements->all.first().changed.value(QStringLiteral("UserInfo"))),
             AccountDaemonControl::startProfile());
}

void TestAccountDaemonStandin::announcementForAnotherInterface()
{
    // Only the interface named in the signal differs. Path and content are those of a real
    // announcement, so a listener that skips the interface name would take it for one.
    QVERIFY(m_daemon->announceProfile(QStringLiteral("org.example.other")));
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QCOMPARE(m_announcements->all.first().interface, QStringLiteral("org.example.other"));
    QCOMPARE(mapOf(m_announcements->all.first().changed.value(QStringLiteral("UserInfo"))),
             AccountDaemonControl::startProfile());
}

void TestAccountDaemonStandin::propertyIsReadOnlyAndScriptable()
{
    // The inner map needs the QDBusVariant around it: "Set" takes a variant as its third argument,
    // and a bare map would be sent under another signature.
    const QVariant value = QVariant::fromValue(QDBusVariant(QVariant::fromValue(signedOut())));
    QCOMPARE(propertiesCall(QStringLiteral("Set"), {AccountDaemonControl::kInterface, QStringLiteral("UserInfo"), value})
                 .errorName(),
             QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    QCOMPARE(propertiesCall(QStringLiteral("Get"), {AccountDaemonControl::kInterface, QStringLiteral("Other")}).errorName(),
             QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
    // Read before the error is scripted, since readUserInfo() goes through "Get" as well and would
    // come back empty afterwards.
    QCOMPARE(readUserInfo(), AccountDaemonControl::startProfile());

    QVERIFY(m_daemon->scriptError(QStringLiteral("Get"), QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                  QStringLiteral("gone")));
    QCOMPARE(propertiesCall(QStringLiteral("Get"), {AccountDaemonControl::kInterface, QStringLiteral("UserInfo")})
                 .errorName(),
             QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
    // An invalid QVariant has no form on the bus, so a profile that contains one is refused.
    QVERIFY(!m_daemon->setProfile({{QStringLiteral("Username"), QVariant()}}));
}

void TestAccountDaemonStandin::resetRestoresTheStartProfile()
{
    QVERIFY(m_daemon->setProfile(signedOut()));
    // Waits for the announcement of the change, so it cannot arrive late in the list of another
    // test.
    QTRY_COMPARE(m_announcements->all.size(), 1);
    QVERIFY(m_daemon->reset());
    QCOMPARE(readUserInfo(), AccountDaemonControl::startProfile());
    // The one call left is the "Get" made by readUserInfo() just above: reset() empties the record
    // and does not appear in it.
    QCOMPARE(m_daemon->calls().size(), 1);
}

QTEST_GUILESS_MAIN(TestAccountDaemonStandin)
#include "tst_accountdaemonstandin.moc"
