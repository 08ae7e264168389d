// The card page's feedback on the application of its detail header, and
// "Add wish list" of the search result list it hosts: the form at once when
// signed in, a login first when signed out, and nothing after a cancelled
// login; against the account daemon and account client stand-ins on the
// private session bus and the store-server stand-in's token route.
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "pagetest.h"
#include "storeservercontrol.h"

#include "common/csingleton.h"
#include "common/systempaths.h"
#include "controls/custompushbutton.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/feedback/wishlistdialog.h"
#include "mainwindow/searchflow.h"
#include "page/searchresultwidgetcard.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using StoreService::LoginState;

namespace {

// Only handed to LoginService::startWithStandins(); no check in these tests compares it.
const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

// One instance serves the whole run, so whatever one data row leaves in the form is still there
// for the next. init() therefore hides and clears it, and cleanupTestCase() deletes it.
FeedBackDialog *dialog()
{
    return CSingleton<FeedBackDialog>::getInstace();
}

WishListDialog *wishDialog()
{
    return CSingleton<WishListDialog>::getInstace();
}

} // namespace

class TestCardPageFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void feedbackFlow_data();
    void feedbackFlow();
    void wishListFlow_data();
    void wishListFlow();

private:
    bool logIn();
    // Sets up how the account client answers the next login ("authorized",
    // "cancelled", or "" for none), runs `click`, and plays the login.
    void clickThroughLogin(bool loggedIn, const QString &answer, const std::function<void()> &click,
                           const std::function<bool()> &opened);

    // Holds the configuration directory and the staged system root, so the services started here
    // write below a directory that goes away with the test object.
    QTemporaryDir m_home;
    StoreServerControl m_server;
    // Null until initTestCase() has started the login service, then shared by all the rows.
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
    // The wish-list form takes the window it first shows over, which lives
    // on, as the main window does.
    QWidget m_window;
};

void TestCardPageFeedback::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    StoreService::registerMetaTypes();
    QVERIFY(m_home.isValid());
    // The configuration path and the staged root are set before startWithStandins(), so the
    // services come up on the temporary directory. The server has to be running by then too, as
    // its base address is an argument.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    m_account = LoginService::startWithStandins(kClientId, m_server.baseAddress());
    QVERIFY(m_account);
}

// Qt Test runs this before each data row, not just once per test function, so all rows begin
// signed out with both forms hidden and empty. Rows that need an account log in themselves.
void TestCardPageFeedback::init()
{
    QVERIFY2(m_client.reset(), qPrintable(m_client.lastError()));
    QVERIFY(m_server.reset());
    QVERIFY2(LoginService::signOut(m_account, m_daemon), qPrintable(m_daemon.lastError()));
    dialog()->hide();
    dialog()->clearData();
    wishDialog()->hide();
    wishDialog()->clearData();
}

void TestCardPageFeedback::cleanupTestCase()
{
    // Widgets have to be gone before the application object, which QTEST_MAIN destroys after the
    // last function. Deleting a child widget also takes it out of its parent, so m_window cannot
    // delete the wish-list form a second time.
    delete dialog();
    delete wishDialog();
}

bool TestCardPageFeedback::logIn()
{
    // Counts over the whole run, so no two logins made here share a code: "code-1", then "code-2".
    // The login started by a click uses "code-click" instead.
    static int logins = 0;
    return LoginService::logIn(m_account, m_client, QStringLiteral("code-%1").arg(++logins));
}

void TestCardPageFeedback::feedbackFlow_data()
{
    QTest::addColumn<bool>("loggedIn");
    // How the account client answers the page's login: "" when none is asked.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");

    QTest::newRow("signed in: the form at once") << true << "" << true;
    QTest::newRow("signed out: the login, then the form") << false << "authorized" << true;
    QTest::newRow("signed out, login cancelled: nothing, nor after a later login") << false << "cancelled" << false;
}

void TestCardPageFeedback::feedbackFlow()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    if (loggedIn)
        QVERIFY(logIn());
    // Empties the record of calls after the setup login, so the "Authorize" that
    // clickThroughLogin() waits for comes from the click.
    QVERIFY(m_client.clearCalls());

    IndexWidget page;
    page.resize(900, 600);
    const QJsonObject detail{{"id", "10002"}, {"appid", 10002}, {"package_name", "org.quillworks.writer"},
                             {"name", "Writer"}, {"package_version", "2.0"}, {"pkgInstallMode", 1}};
    // The spy has to exist before loadPage(): the signal is expected during the load, and its
    // count is checked right after it without running the event loop.
    QSignalSpy offered(&page, &PageItem::sigFeedBackVisible);
    QVERIFY(page.loadPage(PageTest::record({PageTest::card(34, "header", detail)})));
    QCOMPARE(offered.size(), 1);
    QVERIFY(page.getFeedBackVisible());

    clickThroughLogin(loggedIn, answer, [&page] { page.slotFeedBackClicked(); }, [] { return dialog()->isVisible(); });
    QCOMPARE(dialog()->isVisible(), opened);
    if (opened) {
        QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);
        // Compared with what the page holds, so the form must have been filled from the
        // application of the loaded header.
        QCOMPARE(dialog()->appInfo().package_name, page.pageApp().package_name);
        QCOMPARE(dialog()->appInfo().name, page.pageApp().name);
    }
}

// The answer is set before the click, because the client may be asked as soon as the click is
// handled. Callers check afterwards whether the form is open.
void TestCardPageFeedback::clickThroughLogin(bool loggedIn, const QString &answer, const std::function<void()> &click,
                                             const std::function<bool()> &opened)
{
    QSignalSpy cancelled(m_account, &AccountProxy::sig_loginCancled);
    if (answer == QLatin1String("authorized"))
        QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-click"))));
    else if (answer == QLatin1String("cancelled"))
        QVERIFY(m_client.setAnswer(AccountClientControl::cancelled()));
    click();
    // Signed in, nothing is waited for: the caller checks the form right after this return, so it
    // must open within the click itself.
    if (loggedIn)
        return;
    // Signed out, the form may not show ahead of the login.
    QVERIFY(!opened());
    QVERIFY(m_client.waitForCall(QStringLiteral("Authorize"), 10000));
    if (answer == QLatin1String("cancelled")) {
        QVERIFY(cancelled.wait(10000));
        // A request remembered from the cancelled click would open the form once a login succeeds.
        // This login and the event pass give it that chance, and the caller then expects the form
        // still hidden.
        QVERIFY(logIn());
        QCoreApplication::processEvents();
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(opened(), 10000);
    }
}

void TestCardPageFeedback::wishListFlow_data()
{
    // The same three cases, and the same expected outcomes, hold for the wish-list form.
    feedbackFlow_data();
}

void TestCardPageFeedback::wishListFlow()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    if (loggedIn)
        QVERIFY(logIn());
    QVERIFY(m_client.clearCalls());

    // A search page whose keyword holds "&", "#", "+" and non-ASCII text.
    const QString keyword = QStringLiteral("a&b#c+d 文本");
    // The keyword goes into the address here and must come back unchanged as the form's
    // application name at the end. Cut at the "&", it would be just "a".
    const QString address = SearchFlow::searchAddress(keyword);
    m_window.resize(1000, 700);
    m_window.show();
    SearchResultWidgetCard list(&m_window);
    list.resize(1000, 700);
    list.show();
    const QJsonArray apps{QJsonObject{{"package_name", "org.prism.paint"}, {"name", "Paint"}, {"pkgInstallMode", 1},
                                      {"uri", "app/paint"}}};
    QJsonObject card = PageTest::card(11, QStringLiteral("list"), apps);
    // toObject() returns a copy, so the changed definition has to be inserted into the card again.
    QJsonObject def = card.value("card_def").toObject();
    def.insert("uri", address);
    card.insert("card_def", def);
    // As the card page hands it over.
    list.setParam(address);
    list.loadConfigData(PageTest::record({card}));
    SearchResultWidgetCard *results = &list;
    QVERIFY(results->wishArea()->isVisibleTo(results));

    // A real mouse click on the button, where feedbackFlow() calls the page's slot directly.
    clickThroughLogin(loggedIn, answer, [results] { QTest::mouseClick(results->wishButton(), Qt::LeftButton); },
                      [] { return wishDialog()->isVisible(); });
    QCOMPARE(wishDialog()->isVisible(), opened);
    if (opened)
        QCOMPARE(wishDialog()->appName(), keyword);
}

QTEST_MAIN(TestCardPageFeedback)

#include "tst_cardpagefeedback.moc"
