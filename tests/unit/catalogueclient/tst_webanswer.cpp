// The callback form of the catalogue client's requests against the
// store-server stand-in: the callback hears once what the result signal
// carries, on its context's thread, never once the context or the client is
// gone, and not once a newer request or a cancel has superseded it.
#include "clientfixture.h"

#include "services/webanswer.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <functional>

namespace {

using S = StoreService::ServicesInterface;

enum class Kind { Navigation, NavigationFromCopy, TabPage, Completion, ReadStatus, Wine, Delivery };

// What one call of a callback heard, and where.
struct Heard
{
    int ret = -9;
    QString text; // as ClientFixture records it; the navigation's first tab
    QThread *thread = nullptr;
    int signalsBefore = -1; // results of the request the test's thread had seen
};

// The calls of one callback; written on the context's thread, read on the test's.
class Calls
{
public:
    void add(Heard heard)
    {
        QMutexLocker lock(&m_mutex);
        m_heard.append(std::move(heard));
    }
    QList<Heard> all() const
    {
        QMutexLocker lock(&m_mutex);
        return m_heard;
    }
    int size() const { return int(all().size()); }

private:
    mutable QMutex m_mutex;
    QList<Heard> m_heard;
};

const QString kPage = QStringLiteral("tab/home");

// Asks for `kind` in its callback form; `hear` gets the outcome and the text.
AnswerTicket ask(CServicesInterfaceEx *client, Kind kind, QObject *context,
                 std::function<void(int ret, const QString &text)> hear, const QString &page = kPage)
{
    const auto navigation = [hear](S ret, const StoreService::TemplateTabData &tabs) {
        hear(ret, tabs.tab_defs.isEmpty() ? QString() : tabs.tab_defs.constFirst().uri);
    };
    switch (kind) {
    case Kind::Navigation: return client->getLeftNavInfoAsyn(false, context, navigation);
    case Kind::NavigationFromCopy: return client->getLeftNavInfoAsyn(true, context, navigation);
    case Kind::TabPage:
        return client->getNavInfoTabPageAsyn(page, 1, 5, context,
                                             [hear](S ret, const QString &uri, const StoreService::Business_Page &) {
                                                 hear(ret, uri);
                                             });
    case Kind::Completion:
        return client->getCompleteSearchWordAsyn(
            QStringLiteral("Forge"), context,
            [hear](S ret, const QString &keyword, const QList<StoreService::AppBriefInfo> &,
                   const StoreService::EnjoyWineInfo &) { hear(ret, keyword); });
    case Kind::ReadStatus:
        return client->getUserReadStatus(context, [hear](S ret, const StoreService::UserReadStatus &status) {
            hear(ret, QStringLiteral("%1 %2 %3")
                          .arg(status.fedbakReply)
                          .arg(status.wishlistReply)
                          .arg(status.commentReplyStatus));
        });
    case Kind::Wine:
        return client->getEnjoyWineInfoAsyn(
            context, [hear](S ret, const StoreService::EnjoyWineInfo &wine) { hear(ret, wine.enjoyWineVersion); });
    case Kind::Delivery:
        return client->getAppDeliveryLink(context, [hear](S ret, const QString &link) { hear(ret, link); });
    }
    return AnswerTicket();
}

QString textOf(const ClientResult &result)
{
    if (result.signal == QLatin1String("navigation"))
        return result.navigation.tab_defs.isEmpty() ? QString() : result.navigation.tab_defs.constFirst().uri;
    return result.text;
}

// A context on a thread of its own, deleted there when the thread ends.
class OwnThread
{
public:
    ~OwnThread()
    {
        if (!m_context)
            return;
        m_thread.quit();
        m_thread.wait();
    }
    QObject *context()
    {
        if (!m_context) {
            m_context = new QObject;
            m_context->moveToThread(&m_thread);
            QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
            m_thread.start();
        }
        return m_context;
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
};

// Runs `work` on `context`'s thread and returns once it has run.
void runOn(QObject *context, const std::function<void()> &work)
{
    if (context->thread() == QThread::currentThread())
        work();
    else
        QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(StoreServerFault)

class TestWebAnswer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void callbackHearsWhatTheSignalCarries_data();
    void callbackHearsWhatTheSignalCarries();
    void contextGoneBeforeTheAnswer_data();
    void contextGoneBeforeTheAnswer();
    void clientGoneBeforeTheAnswer();
    void newerRequestSupersedesTheOlder_data();
    void newerRequestSupersedesTheOlder();
    void cancelledTicketHearsNothing();

private:
    // A callback that records into `calls` and first looks at its context.
    std::function<void(int, const QString &)> recorder(Calls &calls, QObject *context, const AnswerTicket *ticket);

    ClientFixture m_fixture;
};

void TestWebAnswer::initTestCase()
{
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
}

void TestWebAnswer::init()
{
    QVERIFY(m_fixture.server().reset());
}

std::function<void(int, const QString &)> TestWebAnswer::recorder(Calls &calls, QObject *context,
                                                                   const AnswerTicket *ticket)
{
    const bool onTestThread = context->thread() == QThread::currentThread();
    return [this, &calls, context, ticket, onTestThread](int ret, const QString &text) {
        // Touches the context: a call after its end is a use after free.
        Heard heard{ret, text, context->thread(), -1};
        if (onTestThread && ticket)
            heard.signalsBefore = int(m_fixture.resultsOf(ticket->id()).size());
        calls.add(std::move(heard));
    };
}

void TestWebAnswer::callbackHearsWhatTheSignalCarries_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("ownThread");
    QTest::addColumn<QList<int>>("rets");
    QTest::newRow("navigation") << Kind::Navigation << false << QList<int>{1};
    QTest::newRow("navigation from its copy, then the server") << Kind::NavigationFromCopy << false
                                                               << QList<int>{2, 1};
    QTest::newRow("tab page") << Kind::TabPage << false << QList<int>{1};
    QTest::newRow("completion") << Kind::Completion << false << QList<int>{1};
    QTest::newRow("read status") << Kind::ReadStatus << false << QList<int>{1};
    QTest::newRow("engine entry") << Kind::Wine << false << QList<int>{1};
    QTest::newRow("delivery link") << Kind::Delivery << false << QList<int>{1};
    QTest::newRow("tab page, context on a thread of its own") << Kind::TabPage << true << QList<int>{1};
    QTest::newRow("navigation from its copy, context on a thread of its own")
        << Kind::NavigationFromCopy << true << QList<int>{2, 1};
}

void TestWebAnswer::callbackHearsWhatTheSignalCarries()
{
    QFETCH(Kind, kind);
    QFETCH(bool, ownThread);
    QFETCH(QList<int>, rets);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    if (kind == Kind::NavigationFromCopy)
        QCOMPARE(m_fixture.waitForResult(client->getLeftNavInfoAsyn(false)).ret, 1); // leaves the copy

    QObject local;
    QObject *context = &local;
    OwnThread thread;
    if (ownThread)
        context = thread.context();

    Calls calls;
    AnswerTicket ticket;
    const auto hear = recorder(calls, context, &ticket);
    runOn(context, [&] { ticket = ask(client, kind, context, hear); });
    QVERIFY(ticket.id() != 0);
    QVERIFY(QTest::qWaitFor([&] { return calls.size() >= rets.size(); }, 10000));

    // A later request's callback to the same context comes after any second
    // call of the first.
    Calls later;
    const auto hearLater = recorder(later, context, nullptr);
    runOn(context, [&] { ask(client, Kind::Wine, context, hearLater); });
    QVERIFY(QTest::qWaitFor([&] { return later.size() == 1; }, 10000));

    QVERIFY(QTest::qWaitFor([&] { return m_fixture.resultsOf(ticket.id()).size() >= rets.size(); }));
    const QList<Heard> heard = calls.all();
    const QList<ClientResult> signalled = m_fixture.resultsOf(ticket.id());
    QCOMPARE(heard.size(), rets.size());
    QCOMPARE(signalled.size(), rets.size());
    for (int i = 0; i < heard.size(); ++i) {
        QCOMPARE(heard.at(i).ret, rets.at(i));
        QCOMPARE(signalled.at(i).ret, rets.at(i));
        QCOMPARE(heard.at(i).text, textOf(signalled.at(i)));
        QCOMPARE(heard.at(i).thread, context->thread());
        // On the test's thread the signal's receivers heard it first.
        if (!ownThread)
            QCOMPARE(heard.at(i).signalsBefore, i + 1);
    }
    QVERIFY(!heard.constFirst().text.isEmpty() || kind == Kind::ReadStatus);

    // The relays end on the context's thread, behind the last answers.
    QVERIFY(m_fixture.settle());
    runOn(context, [] {});
}

void TestWebAnswer::contextGoneBeforeTheAnswer_data()
{
    const QString route = QStringLiteral("tabDetail");
    QTest::addColumn<StoreServerFault>("fault");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<int>("ret");
    QTest::addColumn<bool>("atSignal");
    QTest::newRow("route hangs until the time limit") << StoreServerFault::hang(route) << 300 << 0 << false;
    QTest::newRow("route answers slowly") << StoreServerFault::delay(route, 1000) << 10000 << 1 << false;
    // The callback's call is queued by then, behind the signal's receivers.
    QTest::newRow("gone as the signal is heard") << StoreServerFault() << 10000 << 1 << true;
}

void TestWebAnswer::contextGoneBeforeTheAnswer()
{
    QFETCH(StoreServerFault, fault);
    QFETCH(int, timeoutMs);
    QFETCH(int, ret);
    QFETCH(bool, atSignal);

    CServicesInterfaceEx *client = m_fixture.makeClient(timeoutMs);
    if (!fault.toJson().isEmpty())
        QVERIFY(m_fixture.server().addFault(fault));
    auto *context = new QObject;
    QPointer<QObject> guard(context);
    // Queued to this thread, after the fixture's record and before the
    // callback; it runs from the event loop, once the id is known.
    QObject receiver;
    qulonglong asked = 0;
    if (atSignal) {
        connect(client, &CServicesInterfaceEx::sigReplyNavInfoTabPageData, &receiver, [&](qulonglong id) {
            if (id == asked)
                delete guard.data();
        });
    }
    Calls calls;
    const AnswerTicket ticket = ask(client, Kind::TabPage, context, recorder(calls, context, nullptr));
    asked = ticket.id();
    if (atSignal) {
        QVERIFY(m_fixture.waitForResult(ticket.id()).id == ticket.id());
        QTRY_VERIFY(guard.isNull());
    } else {
        QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("tabDetail")));
        delete context;
    }
    QCOMPARE(m_fixture.waitForResult(ticket.id()).ret, ret);
    QVERIFY(m_fixture.settle());
    QCOMPARE(calls.size(), 0);
}

void TestWebAnswer::clientGoneBeforeTheAnswer()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(QStringLiteral("tabDetail"))));
    QObject context;
    Calls calls;
    ask(client, Kind::TabPage, &context, recorder(calls, &context, nullptr));
    QVERIFY(m_fixture.server().waitForRequests(1, QStringLiteral("tabDetail")));
    // The request is dropped unanswered; its relay goes with the queued
    // events of this thread (the leak check at exit sees it otherwise).
    m_fixture.makeClient();
    QVERIFY(m_fixture.settle());
    QCOMPARE(calls.size(), 0);
    QVERIFY(m_fixture.results().size() == 1); // only the new client's copy read
}

void TestWebAnswer::newerRequestSupersedesTheOlder_data()
{
    // Two tab pages asked one after the other, the first superseded by the
    // second; each waits this long at the server.
    QTest::addColumn<int>("olderDelayMs");
    QTest::addColumn<int>("newerDelayMs");
    QTest::newRow("older answers last") << 1000 << 0;
    QTest::newRow("older answers first") << 0 << 1000;
}

void TestWebAnswer::newerRequestSupersedesTheOlder()
{
    QFETCH(int, olderDelayMs);
    QFETCH(int, newerDelayMs);

    CServicesInterfaceEx *client = m_fixture.makeClient();
    const QString older = QStringLiteral("tab/home");
    const QString newer = QStringLiteral("tab/category");
    const QString route = QStringLiteral("tabDetail");
    QVERIFY(m_fixture.server().addFault(StoreServerFault::delay(route, olderDelayMs).matching(older)));
    QVERIFY(m_fixture.server().addFault(StoreServerFault::delay(route, newerDelayMs).matching(newer)));

    QObject context;
    Calls olderCalls;
    Calls newerCalls;
    LatestRequest latest;
    latest.replace(ask(client, Kind::TabPage, &context, recorder(olderCalls, &context, nullptr), older));
    // No event is handled in between: an older answer that came already is
    // still queued, and superseded all the same.
    latest.replace(ask(client, Kind::TabPage, &context, recorder(newerCalls, &context, nullptr), newer));

    QVERIFY(m_fixture.waitForResults(2));
    QVERIFY(m_fixture.settle());
    QCOMPARE(olderCalls.size(), 0);
    QCOMPARE(newerCalls.size(), 1);
    QCOMPARE(newerCalls.all().constFirst().text, newer);
    // Both answers went out on the signal, in the order the server gave them.
    const QString first = olderDelayMs > newerDelayMs ? newer : older;
    QCOMPARE(m_fixture.results().at(0).text, first);
}

void TestWebAnswer::cancelledTicketHearsNothing()
{
    CServicesInterfaceEx *client = m_fixture.makeClient();
    QObject context;
    Calls calls;
    AnswerTicket ticket = ask(client, Kind::ReadStatus, &context, recorder(calls, &context, nullptr));
    ticket.cancel();
    QCOMPARE(m_fixture.waitForResult(ticket.id()).ret, 1);
    QVERIFY(m_fixture.settle());
    QCOMPARE(calls.size(), 0);
}

QTEST_GUILESS_MAIN(TestWebAnswer)
#include "tst_webanswer.moc"
