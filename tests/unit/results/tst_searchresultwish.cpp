// "Add wish list" of the search result page: the wish-list form at once with
// the decoded keyword when signed in; a login first when signed out, then
// the form; nothing after a cancelled login, nor after a later one. Against
// the account daemon and account client stand-ins on the private session bus
// and the store-server stand-in's token route.
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "resultstest.h"
#include "storeservercontrol.h"

#include "common/csingleton.h"
#include "common/systempaths.h"
#include "controls/custompushbutton.h"
#include "controls/flowlayout.h"
#include "controls/feedback/wishlistdialog.h"
#include "mainwindow/searchflow.h"
#include "services/account/accountproxy.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kKeyword = QStringLiteral("a&b#c+d 文本");

WishListDialog *dialog()
{
    return CSingleton<WishListDialog>::getInstace();
}

} // namespace

class TestSearchResultWish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void wishFlow_data();
    void wishFlow();

private:
    bool logIn();

    QTemporaryDir m_home;
    StoreServerControl m_server;
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
    QWidget m_window;
};

void TestSearchResultWish::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    StoreService::registerMetaTypes();
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    m_account = LoginService::startWithStandins(kClientId, m_server.baseAddress());
    QVERIFY(m_account);
}

void TestSearchResultWish::init()
{
    QVERIFY2(m_client.reset(), qPrintable(m_client.lastError()));
    QVERIFY(m_server.reset());
    QVERIFY2(LoginService::signOut(m_account, m_daemon), qPrintable(m_daemon.lastError()));
    dialog()->hide();
    dialog()->clearData();
}

void TestSearchResultWish::cleanupTestCase()
{
    delete dialog();
}

bool TestSearchResultWish::logIn()
{
    static int logins = 0;
    return LoginService::logIn(m_account, m_client, QStringLiteral("code-%1").arg(++logins));
}

void TestSearchResultWish::wishFlow_data()
{
    QTest::addColumn<bool>("loggedIn");
    // How the account client answers the page's login: "" when none is asked.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");

    QTest::newRow("signed in: the form at once") << true << "" << true;
    QTest::newRow("signed out: the login, then the form") << false << "authorized" << true;
    QTest::newRow("signed out, login cancelled: nothing, nor after a later login") << false << "cancelled" << false;
}

void TestSearchResultWish::wishFlow()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    if (loggedIn)
        QVERIFY(logIn());
    QVERIFY(m_client.clearCalls());

    // The form takes the window it first shows over, which lives on, as the
    // main window does.
    SearchResultWidgetCard page(&m_window);
    m_window.resize(1000, 700);
    page.resize(1000, 700);
    m_window.show();
    page.show();
    const QString address = SearchFlow::searchAddress(kKeyword);
    page.setParam(address);
    page.loadConfigData(
        PageTest::record({ResultsTest::listCard(address, {ResultsTest::entry(QStringLiteral("org.prism.paint"), 0)})}));
    QVERIFY(page.wishArea()->isVisibleTo(&page));

    QSignalSpy cancelled(m_account, &AccountProxy::sig_loginCancled);
    if (answer == QLatin1String("authorized"))
        QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-wish"))));
    else if (answer == QLatin1String("cancelled"))
        QVERIFY(m_client.setAnswer(AccountClientControl::cancelled()));
    QTest::mouseClick(page.wishButton(), Qt::LeftButton);

    if (!loggedIn) {
        QVERIFY(!dialog()->isVisible());
        QVERIFY(m_client.waitForCall(QStringLiteral("Authorize"), 10000));
        if (answer == QLatin1String("cancelled")) {
            QVERIFY(cancelled.wait(10000));
            QVERIFY(logIn());
            QCoreApplication::processEvents();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), 10000);
        }
    }
    QCOMPARE(dialog()->isVisible(), opened);
    if (opened)
        QCOMPARE(dialog()->appName(), kKeyword);
}

QTEST_MAIN(TestSearchResultWish)

#include "tst_searchresultwish.moc"
