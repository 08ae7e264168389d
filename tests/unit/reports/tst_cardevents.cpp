// Card click and exposure events against the data-collection endpoint (the
// store-server stand-in under its own paths): ids, addresses, the event's
// User-Agent and nothing else of the store's headers.
#include "messagecapture.h"
#include "stagedserver.h"

#include "services/cardclickexposeuploadmanager.h"
#include "services/uploadlogservice.h"

#include <QTest>

#include <memory>

namespace {

// Runs the card event manager and its sender against a local server and checks what reaches it. A
// test hands events to the manager, which numbers them and passes accepted ones on. The sender
// issues a GET and emits a finished signal with the id, and the manager then drops its pending
// entry. Tests watch three places for this: server requests, finished ids and captured warnings.
// All tests share one server, which is reset before each of them.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");

// The sender's finished signals, heard on the test's thread.
class FinishedEvents : public QList<qulonglong>
{
public:
    // The lambda runs in the thread of m_context, so a signal emitted from another thread is
    // queued and arrives only while the test spins its event loop. As a member, m_context is
    // destroyed before the list base, which ends the connection before the list goes away.
    explicit FinishedEvents(CardClickExposeUploadManager *manager)
    {
        QObject::connect(manager->sender(), &UploadLogService::sigUploadCardClickExposeEventFinished, &m_context,
                         [this](qulonglong id) { append(id); });
    }

private:
    QObject m_context;
};

} // namespace

class TestCardEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void userAgentText();
    void idsCountOnOverARefusedType();
    void exposureAndClickAddresses_data();
    void exposureAndClickAddresses();
    void unknownTypeMakesNoRequest();
    void threeExposuresGoOutTogether();
    void unreachableEndpointEmptiesTheMap();

private:
    std::unique_ptr<CardClickExposeUploadManager> makeManager(const QString &endpoint = QString());

    StagedServer m_staged;
};

void TestCardEvents::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
}

void TestCardEvents::init()
{
    // Several tests count requests from zero, so leftovers from the test before would break them.
    QVERIFY(m_staged.server().reset());
}

// An empty endpoint selects the staged server. Each test gets a fresh manager, so ids start at 1
// again.
std::unique_ptr<CardClickExposeUploadManager> TestCardEvents::makeManager(const QString &endpoint)
{
    auto manager = std::make_unique<CardClickExposeUploadManager>();
    manager->sender()->setEventEndpoint(endpoint.isEmpty() ? m_staged.server().baseAddress() : endpoint);
    return manager;
}

void TestCardEvents::userAgentText()
{
    _Card_ClickExpose_Data event;
    // The blanks around "dev" and the tab after "A" must be trimmed, while the unset uid still
    // keeps its place as "uid/" with nothing after it.
    event.type = 60;
    event.device_id = QStringLiteral(" dev ");
    event.os = QStringLiteral("Orvane");
    event.os_version = QStringLiteral("25");
    event.os_build = QStringLiteral("1070");
    event.channel = QStringLiteral("home");
    event.source_id = QStringLiteral("A\t");
    event.is_advert = 1;
    QCOMPARE(event.toUserAgent(),
             QStringLiteral("type/60 device_id/dev os/Orvane os_version/25 os_build/1070 channel/home uid/ source_id/A is_advert/1"));
}

void TestCardEvents::idsCountOnOverARefusedType()
{
    auto manager = makeManager();
    FinishedEvents finished(manager.get());
    MessageCapture capture;
    manager->addUploadTask(CardClickExposeUploadManager::Expose, QStringLiteral("1"), 0);
    manager->addUploadTask(CardClickExposeUploadManager::Click, QStringLiteral("2"), 0);
    // The refused call still uses up id 3, so the last click gets id 4 and the expected ids are 1,
    // 2 and 4.
    manager->addUploadTask(CardClickExposeUploadManager::UploadType(7), QStringLiteral("x"), 0);
    manager->addUploadTask(CardClickExposeUploadManager::Click, QStringLiteral("3"), 0);
    // Compared without waiting: the warning has to be logged inside addUploadTask itself.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Unknown CardClickExpose UploadType:")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 10000);
    QList<qulonglong> ids;
    for (const qulonglong id : std::as_const(finished))
        ids.append(id);
    // The events run side by side, so their finishing order is not fixed.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<qulonglong>{1, 2, 4}));
    QTRY_COMPARE(manager->pendingCount(), 0);
}

void TestCardEvents::exposureAndClickAddresses_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("exposure") << int(CardClickExposeUploadManager::Expose) << QStringLiteral("advertExposure")
                              << QStringLiteral("/upload/store_advert/exposure") << QByteArray("type/60 ");
    QTest::newRow("click") << int(CardClickExposeUploadManager::Click) << QStringLiteral("advertClick")
                           << QStringLiteral("/upload/store_advert/click") << QByteArray("type/61 ");
}

void TestCardEvents::exposureAndClickAddresses()
{
    QFETCH(int, type);
    QFETCH(QString, route);
    QFETCH(QString, path);
    QFETCH(QByteArray, prefix);
    auto manager = makeManager();
    // The column holds a plain int, so it is cast back to the enum here.
    manager->addUploadTask(CardClickExposeUploadManager::UploadType(type), QStringLiteral("A"), 1);
    const auto sent = m_staged.server().waitForRequests(1, route);
    QVERIFY(sent);
    const StoreServerRequest &request = sent->constFirst();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, path);
    // The event's data travels in the User-Agent alone, so the address carries no query.
    QVERIFY(request.query.isEmpty());
    const QByteArray agent = request.header("user-agent");
    QVERIFY2(agent.startsWith(prefix), agent.constData());
    QVERIFY2(agent.endsWith(" source_id/A is_advert/1"), agent.constData());
    // Nobody is signed in here.
    QVERIFY2(agent.contains(" uid/ "), agent.constData());
    for (const QByteArray &name : {QByteArray("token"), QByteArray("mac"), QByteArray("content-type"),
                                   QByteArray("language"), QByteArray("referer")})
        QVERIFY2(!request.hasHeader(name), name.constData());
}

void TestCardEvents::unknownTypeMakesNoRequest()
{
    auto manager = makeManager();
    FinishedEvents finished(manager.get());
    MessageCapture capture;
    // Handed straight to the sender, bypassing the manager's own type check. The sender must still
    // report id 41 as finished, or a caller waiting for it would hang.
    _Card_ClickExpose_Data event;
    event.id = 41;
    event.type = 62;
    manager->sender()->uploadCardClickExposeEvent(event);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.constFirst(), 41ULL);
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Unknown CardClickExpose upload type: 62")), 1);
    // The manager never handed it over: its finished signal finds no entry.
    QTRY_COMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("Upload task id not found: 41")), 1);
    // Checked after the finished signal, when a request would already have been made.
    QVERIFY(m_staged.server().requests().isEmpty());
}

void TestCardEvents::threeExposuresGoOutTogether()
{
    // Every answer waits for the test: all three reach the server only if
    // none waits for another's answer.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("advertExposure"))));
    auto manager = makeManager();
    // Ten minutes, so that no held request times out and leaves the map before the counts below
    // are taken.
    manager->sender()->setTimeoutMs(600000);
    for (const char *item : {"a", "b", "c"})
        manager->addUploadTask(CardClickExposeUploadManager::Expose, QString::fromLatin1(item), 1);
    QCOMPARE(manager->pendingCount(), 3);
    QVERIFY(m_staged.server().waitForRequests(3, QStringLiteral("advertExposure"), 20000));
    // Arrival at the server is not enough to remove an entry; it stays until its answer is in.
    QCOMPARE(manager->pendingCount(), 3);
    QCOMPARE(m_staged.server().release(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(manager->pendingCount(), 0, 10000);
}

void TestCardEvents::unreachableEndpointEmptiesTheMap()
{
    // A port nobody listens on: refused at once.
    auto manager = makeManager(QStringLiteral("http://127.0.0.1:1"));
    MessageCapture capture;
    manager->addUploadTask(CardClickExposeUploadManager::Click, QStringLiteral("a"), 0);
    manager->addUploadTask(CardClickExposeUploadManager::Expose, QStringLiteral("b"), 0);
    // A failed request must clear its entry just as an answered one does.
    QTRY_COMPARE_WITH_TIMEOUT(manager->pendingCount(), 0, 10000);
    // One warning for each event also shows that neither was tried again.
    QCOMPARE(capture.count(QtWarningMsg, kCategory, QStringLiteral("GET network request failed:")), 2);
}

// No GUI is needed, but the event loop of the core application is, since signals and network
// replies arrive through it.
QTEST_GUILESS_MAIN(TestCardEvents)
#include "tst_cardevents.moc"
