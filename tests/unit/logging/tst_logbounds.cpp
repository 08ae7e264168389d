// The log file against outside values of any size: a 4 MB address through the
// client's bus service and a 400 KB body the catalogue cannot read keep the
// file under its limit, and every line holds only cut values.
#include "debuglines.h"
#include "queuedspy.h"
#include "messagecapture.h"
#include "stagedserver.h"

#include "app/dbusmanager.h"
#include "common/logtext.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/core/dlogmanager.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QSignalSpy>
#include <QTest>

namespace {

// Milliseconds, used both as the reply timeout of the D-Bus call and as the limit of the waits on
// signals.
constexpr int kWaitMs = 10000;
// Small enough that the values below would pass it many times over.
constexpr qint64 kFileLimit = 16 * 1024;
// A line's frame and at most three cut values.
constexpr qsizetype kLongestLine = 4 * LogText::kMaxValueLength;
// Counted in QString characters: 4194304 of them, 256 times the number of bytes the log file may
// hold.
const qsizetype kFourMegabytes = 4 * 1024 * 1024;

// A file that cannot be opened gives an empty list, so a log that was never rotated adds no lines
// to check. A trailing newline leaves one empty last element, harmless to a check for an upper
// bound.
QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

} // namespace

// The tests share one log file set up in initTestCase, so the size check after a later row also
// covers what the earlier rows wrote.
class TestLogBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void longAddressThroughTheBus_data();
    void longAddressThroughTheBus();
    void unreadableServerBody();

private:
    // Both files under the limit, every line under its cut.
    void checkLogFiles();

    StagedServer m_staged;
    QTemporaryDir m_logDir;
    std::unique_ptr<DebugLinesOn> m_debugLines;
};

void TestLogBounds::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(m_logDir.isValid());
    // The debug lines too: "Creating page:" among them.
    m_debugLines = std::make_unique<DebugLinesOn>("com.orvane.ware-loft.client");
    // Path and limit are set before the appender is registered, so that its first line already
    // falls under both.
    Rvk::Core::DLogManager::setLogFilePath(m_logDir.filePath(QStringLiteral("client.log")));
    Rvk::Core::DLogManager::setLogFileLimit(kFileLimit);
    Rvk::Core::DLogManager::registerFileAppender();
    QCOMPARE(DBusManager::instance()->registerDBus(), DBusManager::Registration::Registered);
}

void TestLogBounds::cleanupTestCase()
{
    // The appender is taken down while m_logDir still exists; the directory goes only with the
    // test object.
    Rvk::Core::DLogManager::reset();
    m_debugLines.reset();
}

void TestLogBounds::checkLogFiles()
{
    for (const QString &path :
         {Rvk::Core::DLogManager::logFilePath(), Rvk::Core::DLogManager::rotatedLogFilePath()}) {
        // QFileInfo gives 0 for a file that does not exist, so the predecessor passes before the
        // first rotation.
        QVERIFY2(QFileInfo(path).size() <= kFileLimit, qPrintable(path));
        for (const QByteArray &line : linesOf(path))
            QVERIFY2(line.size() < kLongestLine, line.left(200).constData());
    }
}

void TestLogBounds::longAddressThroughTheBus_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logged"); // a line holds this

    QTest::newRow("search") << QStringLiteral("searchApp?keyword=") + QString(kFourMegabytes, QLatin1Char('k'))
                            << QStringLiteral("Page request:");
    QTest::newRow("page") << QStringLiteral("tab/") + QString(kFourMegabytes, QLatin1Char('p'))
                          << QStringLiteral("Creating page:");
    // The ".." segment is what sets this row apart from "page": the address is refused, yet its
    // line must be cut as well.
    QTest::newRow("refused") << QStringLiteral("tab/../") + QString(kFourMegabytes, QLatin1Char('r'))
                             << QStringLiteral("Refused page address:");
}

void TestLogBounds::longAddressThroughTheBus()
{
    QFETCH(QString, address);
    QFETCH(QString, logged);
    MessageCapture capture;
    // A second, named connection makes the caller a bus peer of its own, so the address really
    // crosses the bus to the service registered in initTestCase.
    QDBusConnection caller = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kWareLoftDbusService),
                                                       QLatin1String(kWareLoftDbusPath),
                                                       QLatin1String(kWareLoftDbusInterface),
                                                       QStringLiteral("openBusinessUri"));
    call << address;
    // Asynchronous because the service lives in this same process: the wait below runs the event
    // loop that lets it answer.
    QDBusPendingCallWatcher watcher(caller.asyncCall(call, kWaitMs));
    QSignalSpy done(&watcher, &QDBusPendingCallWatcher::finished);
    // A reply that came before the spy was attached would never be seen by it, hence the look at
    // isFinished first.
    QVERIFY(watcher.isFinished() || done.wait(kWaitMs));
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    // Holds for the "refused" row too: the caller gets a normal reply and not a D-Bus error.
    QCOMPARE(watcher.reply().type(), QDBusMessage::ReplyMessage);

    // Told, by its beginning and its length.
    int told = 0;
    for (const MessageCapture::Message &message : capture.messages()) {
        QVERIFY2(message.text.size() < kLongestLine, qPrintable(message.text.left(200)));
        if (message.text.contains(logged) && message.text.contains(QLatin1String(" characters)")))
            ++told;
    }
    // The " characters)" ending is written only for a value that was cut, so this fails if the
    // address is logged whole or not at all.
    QVERIFY(told > 0);
    checkLogFiles();
}

void TestLogBounds::unreadableServerBody()
{
    // 400 * 1024 gives the 409600 bytes named in the expected warning, and a run of '<' is not
    // JSON.
    const QByteArray body(400 * 1024, '<');
    QVERIFY(m_staged.server().addFault(StoreServerFault::garbage(QStringLiteral("tabDetail"), body)));
    MessageCapture capture;
    CServicesInterfaceEx client;
    QueuedSpy replied(&client, &CServicesInterfaceEx::sigReplyNavInfoTabPageData);
    client.getNavInfoTabPageAsyn(QStringLiteral("tab/home"), 1, 5);
    QVERIFY(replied.wait(kWaitMs));
    QCOMPARE(replied.constFirst().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesBadReply);

    // Exactly one warning may quote the body; reporting the same failure twice would double the
    // cost of a bad reply.
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("… (409600 bytes)")),
             1);
    for (const MessageCapture::Message &message : capture.messages())
        QVERIFY2(message.text.size() < kLongestLine, qPrintable(message.text.left(200)));
    checkLogFiles();
}

QTEST_GUILESS_MAIN(TestLogBounds)
#include "tst_logbounds.moc"
