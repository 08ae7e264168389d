#include "common/utils.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

#include <memory>

// The login name and the screen-lock service's current user. Run once with
// only the current form of the lock service on the system bus and once with
// only the older form.
class TestLoginName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void loginNameIsTheProcessOwner();
    void lockServiceFormIsFound();
    void lockServiceUser_data();
    void lockServiceUser();

private:
    QString m_service;
    QString m_owner;
    std::unique_ptr<StandinControl> m_lock;
};

void TestLoginName::initTestCase()
{
    // Each run's system bus can start exactly one form.
    const QDBusReply<QStringList> names = QDBusConnection::systemBus().interface()->activatableServiceNames();
    QVERIFY(names.isValid());
    const bool current = names.value().contains(QStringLiteral("org.orvane.tlx.LockService1"));
    const bool legacy = names.value().contains(QStringLiteral("com.orvane.tlx.LockService"));
    // With both forms or neither the two flags are equal and the run stops here, since m_service
    // could not be chosen.
    QVERIFY(current != legacy);
    m_service = current ? QStringLiteral("org.orvane.tlx.LockService1") : QStringLiteral("com.orvane.tlx.LockService");
    // getpwuid hands out storage that a later call may overwrite, so the name is copied into
    // m_owner at once.
    const passwd *entry = getpwuid(getuid());
    QVERIFY(entry);
    m_owner = QString::fromLocal8Bit(entry->pw_name);
    Utils::setDBusCallTimeoutMs(2000);
    m_lock = std::make_unique<StandinControl>(m_service);
}

void TestLoginName::init()
{
    // Runs before each data row as well, so a reply scripted for one row of lockServiceUser does
    // not answer the next.
    QVERIFY2(m_lock->reset(), qPrintable(m_lock->lastError()));
}

void TestLoginName::loginNameIsTheProcessOwner()
{
    // No controlling terminal here, as for a client the desktop starts.
    QString name = QStringLiteral("stale");
    // The old content must be replaced: a call that left the name alone would still return "stale"
    // and fail.
    Utils::getLogname(name);
    QCOMPARE(name, m_owner);
    // No recorded call shows that the name was found without asking the lock service.
    QVERIFY(m_lock->calls(QStringLiteral("CurrentUser")).isEmpty());
}

void TestLoginName::lockServiceFormIsFound()
{
    QCOMPARE(Utils::checkDBusServiceAvailable(QStringLiteral("org.orvane.tlx.LockService1"), true),
             m_service == QLatin1String("org.orvane.tlx.LockService1"));
    // The same service that is on this bus must not be found with false, so the flag has to change
    // where the lookup goes.
    QVERIFY(!Utils::checkDBusServiceAvailable(m_service, false));
    QVERIFY(!Utils::currentUserFromLockService().isEmpty());
    QCOMPARE(m_lock->calls(QStringLiteral("CurrentUser")).size(), 1);
}

void TestLoginName::lockServiceUser_data()
{
    QTest::addColumn<QVariantList>("reply"); // empty: the stand-in's own answer
    // Empty means no error, "none" a reply without arguments, and other text is the name of the
    // D-Bus error to send.
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("named");

    QTest::newRow("the stand-in's user") << QVariantList() << QString() << true;
    // A lenient conversion of "0" would give uid 0 and with it a user name; the expected result is
    // no name.
    QTest::newRow("uid as text is no uid") << QVariantList{QStringLiteral("{\"Uid\":\"0\"}")} << QString() << false;
    QTest::newRow("no Uid") << QVariantList{QStringLiteral("{\"Name\":\"root\"}")} << QString() << false;
    QTest::newRow("negative uid") << QVariantList{QStringLiteral("{\"Uid\":-1}")} << QString() << false;
    QTest::newRow("not JSON") << QVariantList{QStringLiteral("uid=0")} << QString() << false;
    QTest::newRow("no arguments") << QVariantList{} << QStringLiteral("none") << false;
    QTest::newRow("error reply") << QVariantList() << QStringLiteral("org.freedesktop.DBus.Error.Failed") << false;
}

void TestLoginName::lockServiceUser()
{
    QFETCH(QVariantList, reply);
    QFETCH(QString, error);
    QFETCH(bool, named);
    // Has to come before the test for a non-empty error, or "none" would be sent as an error name.
    if (error == QLatin1String("none"))
        QVERIFY(m_lock->scriptReply(QStringLiteral("CurrentUser"), {}));
    else if (!error.isEmpty())
        QVERIFY(m_lock->scriptError(QStringLiteral("CurrentUser"), error, QStringLiteral("locked")));
    else if (!reply.isEmpty())
        QVERIFY(m_lock->scriptReply(QStringLiteral("CurrentUser"), reply));
    // A reply that cannot be used gives an empty name, not the process owner as a fallback.
    QCOMPARE(Utils::currentUserFromLockService(), named ? m_owner : QString());
}

QTEST_GUILESS_MAIN(TestLoginName)
#include "tst_loginname.moc"
