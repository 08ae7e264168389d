#include "accountstandincontrol.h"
#include "windowfixture.h"

#include "app/dbusmanager.h"
#include "common/csingleton.h"
#include "controls/clicklabel.h"
#include "controls/imageitem.h"
#include "dbus/daemonidentity.h"
#include "mainwindow/myleftwidget.h"
#include "mainwindow/wareloftmainwindow.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"
#include "services/cservicesinterfaceex.h"

#include <QAction>
#include <QJsonObject>
#include <QtTest>

using StoreService::LoginState;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

AccountProxy *account()
{
    return AccountProxy::instance();
}

LoginState loginState()
{
    return account()->getCurrentLoginState();
}

// The read status with replies unread in all three areas.
QByteArray allUnread()
{
    const QJsonObject datas{{QStringLiteral("fedbakReply"), 2},
                            {QStringLiteral("wishlistReply"), 2},
                            {QStringLiteral("commentReplyStatus"), 2}};
    const QJsonObject envelope{{QStringLiteral("status"), 200}, {QStringLiteral("desc"), QStringLiteral("success")},
                               {QStringLiteral("datas"), datas}};
    return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

} // namespace

// The window's login display against the account daemon and account client
// stand-ins and the store-server stand-in's token route, one run in order:
// the start-up's automatic login, which the account client never answers
// (a login under way), clicks on the user area while a login is under way
// and after it failed, then a full login whose unread replies the server
// reports, and the sign-out through the window.
class TestMainwindowAccount : public QObject
{
    Q_OBJECT
public:
    explicit TestMainwindowAccount(QTemporaryDir &home)
        : m_home(home)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void startUpBeginsTheLogin();
    void clickDuringLoginAsksNoSecond_data();
    void clickDuringLoginAsksNoSecond();
    void signOutClearsTheServersDots();
    void lateReadStatusAfterSignOutIsDropped();

private:
    // A left click on the user area's name, as the user gives it.
    void clickName();
    // Everything the clicks asked of the login service has been handled and
    // sent: what the account client records after this is all there is.
    void settle();
    MyLeftWidget *area() const { return m_window->userArea(); }
    bool dotsShown() const;
    // Counts the read-status replies, each once the window has taken it.
    void countReadStatusReplies(QObject *context, int &replies);

    QTemporaryDir &m_home;
    StoreServerControl m_server;
    StandinControl *m_daemon = nullptr;
    AccountDaemonControl m_accountDaemon;
    AccountClientControl m_accountClient;
    WareLoftMainwindow *m_window = nullptr;
};

void TestMainwindowAccount::initTestCase()
{
    QString why;
    QVERIFY2(WindowFixture::stageWithDaemon(m_home, m_server, this, m_daemon, why), qPrintable(why));
    QVERIFY2(m_accountDaemon.reset(), qPrintable(m_accountDaemon.lastError()));
    QVERIFY2(m_accountClient.reset(), qPrintable(m_accountClient.lastError()));

    // The account web service is the stand-in, named by the login configuration.
    QVERIFY(AccountStandins::writeLoginConfig(kClientId, QStringLiteral("base,user:read"), m_server.baseAddress()));
    // The account client's answers come back through the client's bus service.
    QCOMPARE(DBusManager::instance()->registerDBus(), DBusManager::Registration::Registered);
    QMetaObject::invokeMethod(
        account()->manager(), [manager = account()->manager()] { manager->setTokenTimeoutMs(2000); },
        Qt::BlockingQueuedConnection);

    m_window = new WareLoftMainwindow;
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(m_window);
}

void TestMainwindowAccount::cleanupTestCase()
{
    static_cast<WareloftAppliction *>(qApp)->setMainWindow(nullptr);
    delete m_window;
}

void TestMainwindowAccount::clickName()
{
    ClickLabel *name = area()->nameLabel();
    QTest::mouseClick(area(), Qt::LeftButton, Qt::NoModifier, name->mapTo(area(), name->rect().center()));
}

void TestMainwindowAccount::settle()
{
    // The service's requests are queued to its thread, and it sends to the
    // account client on the connection the stand-in controls share, in order.
    QMetaObject::invokeMethod(account()->manager(), [] {}, Qt::BlockingQueuedConnection);
}

bool TestMainwindowAccount::dotsShown() const
{
    return area()->isUserAvatarNotificationNeeded() || area()->avatar()->isNeedtips()
        || !area()->action(QStringLiteral("comment"))->icon().isNull()
        || !area()->action(QStringLiteral("feedback"))->icon().isNull()
        || !area()->action(QStringLiteral("wishlist"))->icon().isNull();
}

void TestMainwindowAccount::countReadStatusReplies(QObject *context, int &replies)
{
    // The signal's receivers hear an answer before the window's callback
    // does; WindowFixture::settleCatalogue() waits for that one as well.
    connect(
        CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyGetUserReadStatusFinished,
        context, [&replies] { ++replies; }, Qt::QueuedConnection);
}

void TestMainwindowAccount::startUpBeginsTheLogin()
{
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->loadingState(), StoreService::LoadSuccess, 15000);
    QVERIFY(area()->isVisible());
    // The server's navigation starts the account service; the desktop user is
    // signed in to the system account, so a login begins at once.
    QVERIFY(m_accountClient.waitForCall(QStringLiteral("Authorize"), 10000));
    QTRY_COMPARE(loginState(), StoreService::Authorising);
    settle();
    QCOMPARE(m_accountClient.calls(QStringLiteral("Authorize")).size(), 1);
    QCOMPARE(area()->loginState(), MyLeftWidget::NotSignedIn);
    QCOMPARE(area()->nameLabel()->text(), QStringLiteral("Sign in"));
}

void TestMainwindowAccount::clickDuringLoginAsksNoSecond_data()
{
    QTest::addColumn<int>("underWay");
    // The account client was asked and has not answered (it is cancelled then).
    QTest::newRow("authorising") << int(StoreService::Authorising);
    // The code came; the token request hangs (until its time limit).
    QTest::newRow("fetching the token") << int(StoreService::FetchingToken);
}

void TestMainwindowAccount::clickDuringLoginAsksNoSecond()
{
    QFETCH(int, underWay);
    // Each row begins with a login the account client was asked for.
    QCOMPARE(loginState(), StoreService::Authorising);
    if (underWay == StoreService::FetchingToken) {
        QVERIFY(m_server.addFault(StoreServerFault::hang(QStringLiteral("accessToken"))));
        QVERIFY2(m_accountClient.callBack(AccountClientControl::authorized(QStringLiteral("code-held"))),
                 qPrintable(m_accountClient.lastError()));
        QTRY_COMPARE_WITH_TIMEOUT(int(loginState()), underWay, 10000);
    }
    QVERIFY(m_accountClient.clearCalls());

    clickName();
    settle();
    QCOMPARE(m_accountClient.calls(QStringLiteral("Authorize")).size(), 0);
    QCOMPARE(m_accountClient.calls(QStringLiteral("Register")).size(), 0);
    QCOMPARE(int(loginState()), underWay);
    QCOMPARE(area()->loginState(), MyLeftWidget::NotSignedIn);

    // The login fails; the next click asks again, once.
    if (underWay == StoreService::Authorising)
        QVERIFY(m_accountClient.callBack(AccountClientControl::cancelled()));
    QTRY_COMPARE_WITH_TIMEOUT(loginState(), StoreService::LoginFailed, 10000);
    QVERIFY(m_server.clearFaults());
    clickName();
    settle();
    QCOMPARE(m_accountClient.calls(QStringLiteral("Authorize")).size(), 1);
    QCOMPARE(loginState(), StoreService::Authorising);
    QCOMPARE(area()->loginState(), MyLeftWidget::NotSignedIn);
}

void TestMainwindowAccount::signOutClearsTheServersDots()
{
    QCOMPARE(loginState(), StoreService::Authorising);
    // What the window shows the moment the account service reports a login
    // (this connection comes after the window's own).
    QList<bool> dotsAtLogin;
    QObject context;
    connect(account(), &AccountProxy::sig_stateChanged, &context, [this, &dotsAtLogin](LoginState state) {
        if (state == StoreService::LoggedIn) {
            QCOMPARE(area()->loginState(), MyLeftWidget::SignedIn);
            dotsAtLogin.append(dotsShown());
        }
    });

    // Logged in: the window asks the server, which has unread replies in all three areas.
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("readStatus"), allUnread())));
    QVERIFY(m_accountClient.callBack(AccountClientControl::authorized(QStringLiteral("code-first"))));
    QTRY_COMPARE_WITH_TIMEOUT(area()->loginState(), MyLeftWidget::SignedIn, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(area()->isUserAvatarNotificationNeeded(), 10000);
    QVERIFY(area()->avatar()->isNeedtips());
    for (const char *page : {"comment", "feedback", "wishlist"})
        QVERIFY2(!area()->action(QLatin1String(page))->icon().isNull(), page);
    QCOMPARE(dotsAtLogin, QList<bool>{false});
    const QList<StoreServerRequest> asked = m_server.requests(QStringLiteral("readStatus"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(asked.constFirst().hasHeader("token"));

    // "Sign out" in the user area's menu: the window signs the account out.
    QVERIFY(m_accountDaemon.clearCalls());
    area()->action(QStringLiteral("logout"))->trigger();
    QVERIFY(m_accountDaemon.waitForCall(QStringLiteral("Logout"), 10000));
    QTRY_COMPARE_WITH_TIMEOUT(area()->loginState(), MyLeftWidget::NotSignedIn, 10000);
    QVERIFY(!dotsShown());
    QCOMPARE(area()->nameLabel()->text(), QStringLiteral("Sign in"));

    // The next account signs in: nothing of the earlier one's dots shows,
    // and its own read status has nothing unread.
    QVERIFY(m_server.clearFaults());
    QVERIFY(m_accountClient.clearCalls());
    QVERIFY(m_accountDaemon.setProfile({{QStringLiteral("IsLoggedIn"), true},
                                        {QStringLiteral("Username"), QStringLiteral("second")},
                                        {QStringLiteral("UserID"), QStringLiteral("1002")},
                                        {QStringLiteral("Region"), QStringLiteral("CN")}}));
    QVERIFY(m_accountClient.waitForCall(QStringLiteral("Authorize"), 10000));
    int readStatusReplies = 0;
    countReadStatusReplies(&context, readStatusReplies);
    QVERIFY(m_accountClient.callBack(AccountClientControl::authorized(QStringLiteral("code-second"))));
    QTRY_COMPARE_WITH_TIMEOUT(area()->loginState(), MyLeftWidget::SignedIn, 10000);
    QCOMPARE(dotsAtLogin, (QList<bool>{false, false}));
    QTRY_COMPARE_WITH_TIMEOUT(readStatusReplies, 1, 10000);
    QVERIFY(WindowFixture::settleCatalogue());
    QCOMPARE(m_server.requests(QStringLiteral("readStatus")).size(), 2);
    QVERIFY(!dotsShown());
}

void TestMainwindowAccount::lateReadStatusAfterSignOutIsDropped()
{
    QCOMPARE(area()->loginState(), MyLeftWidget::SignedIn);
    QObject context;
    int replies = 0;
    countReadStatusReplies(&context, replies);
    // A navigation reply while logged in asks for the read status again; its
    // answer, unread everywhere, comes only after the user has signed out.
    QVERIFY(m_server.addFault(StoreServerFault::body(QStringLiteral("readStatus"), allUnread()).after(3000)));
    const int asked = int(m_server.requests(QStringLiteral("readStatus")).size());
    QVERIFY(QMetaObject::invokeMethod(m_window->refreshTimer(), "timeout"));
    QVERIFY(m_server.waitForRequests(asked + 1, QStringLiteral("readStatus"), 10000));
    area()->action(QStringLiteral("logout"))->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(area()->loginState(), MyLeftWidget::NotSignedIn, 10000);
    QCOMPARE(replies, 0);

    QTRY_COMPARE_WITH_TIMEOUT(replies, 1, 10000);
    QVERIFY(WindowFixture::settleCatalogue());
    QVERIFY(!dotsShown());
}

int main(int argc, char *argv[])
{
    return WindowFixture::runWindowTest<TestMainwindowAccount>(argc, argv);
}

#include "tst_mainwindowaccount.moc"
