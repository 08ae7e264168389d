// The no-result card: what it shows of a record, and its "Add wish list",
// which asks for a login first, against the account daemon and account
// client stand-ins on the private session bus and the store-server
// stand-in's token route.
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "cardstest.h"
#include "storeservercontrol.h"
#include "widgetpictures.h"

#include "app/dbusmanager.h"
#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "common/systempaths.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/feedback/wishlistdialog.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlineedit.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using StoreService::LoginState;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Type 16 is the type this card reads; the two-argument header adds an empty second value. Leaving
// the picture out gives an empty address, which is also what the row without a picture passes.
StoreService::_SearchNoResult_Card record(const QString &word, const QString &picture = QString())
{
    StoreService::_SearchNoResult_Card data;
    data.card_def = CardsTest::header(16, QString());
    data.big_image_url = picture;
    data.word = word;
    return data;
}

// The wish dialog is one shared instance, the same one the card's click is judged by. Its name and
// visibility therefore outlive a test row unless init() clears them.
WishListDialog *dialog()
{
    return CSingleton<WishListDialog>::getInstace();
}

} // namespace

// The account daemon, account client and store server are shared by all rows, so init() brings
// them back to a signed-out start. Cards are made in each test, mostly as children of m_page, and
// the login cases drive them by a real click and watch the shared dialog.
class TestSearchNoResultCard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void showsARecord_data();
    void showsARecord();
    void otherTypeChangesNothing();
    void hiddenButtonKeepsTheName();
    void wishFlow_data();
    void wishFlow();

private:
    // Logs in through the account client's answer.
    bool logIn();
    // A left click on the card's "Add wish list".
    void clickWish(SearchNoResultCard &card);

    QTemporaryDir m_home;
    StoreServerControl m_server;
    // Handed out by LoginService::startWithStandins() and not deleted here; it stays null until
    // the server has started.
    AccountProxy *m_account = nullptr;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
    // Parent of the cards that need a window. A failed check leaves the test before its delete
    // lines, and the card then goes with this page.
    std::unique_ptr<QWidget> m_page;
};

void TestSearchNoResultCard::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QVERIFY(m_home.isValid());
    // Qt derives its configuration paths from this variable, so it has to be set before the
    // services start; otherwise they would use the settings of the person running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    SystemPaths::setStagedRoot(m_home.filePath(QStringLiteral("root")));
    QVERIFY2(m_server.start(), qPrintable(m_server.lastError()));
    // Needs the server's base address, hence only after m_server.start() succeeded.
    m_account = LoginService::startWithStandins(kClientId, m_server.baseAddress());
    QVERIFY(m_account);
    m_page = std::make_unique<QWidget>();
    m_page->resize(800, 500);
}

// Qt Test calls this before each data row too, not just before each test function, so no row of
// wishFlow() inherits the login of the row before it.
void TestSearchNoResultCard::init()
{
    QVERIFY2(m_client.reset(), qPrintable(m_client.lastError()));
    QVERIFY(m_server.reset());
    // Each case begins signed out.
    QVERIFY2(LoginService::signOut(m_account, m_daemon), qPrintable(m_daemon.lastError()));
    // wishFlow() leaves the dialog open after a successful row. Still open, it would fail the next
    // logged-out row, which expects no dialog right after the click.
    dialog()->hide();
    dialog()->clearData();
}

void TestSearchNoResultCard::cleanupTestCase()
{
    m_page.reset();
    delete dialog();
}

bool TestSearchNoResultCard::logIn()
{
    // Gives each login a code of its own: code-1 and code-2 for the two logged-in rows of a full
    // run, code-3 for the login after the cancelled one. The login the card itself asks for uses
    // code-wish.
    static int logins = 0;
    return LoginService::logIn(m_account, m_client, QStringLiteral("code-%1").arg(++logins));
}

void TestSearchNoResultCard::clickWish(SearchNoResultCard &card)
{
    // The click is delivered before this returns, so the caller can check at once what the card
    // did in answer.
    QTest::mouseClick(card.addWishListButton(), Qt::LeftButton);
}

void TestSearchNoResultCard::showsARecord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("picture");
    // Says whether the text line is there at all; where it is false the "text" column is not
    // compared.
    QTest::addColumn<bool>("textShown");
    QTest::addColumn<QString>("text");

    const QString noContent = QStringLiteral(":/images/defaultPagePic/noContent.png");
    QTest::newRow("text, trimmed") << "  No result for \"paint\"  " << noContent << true << "No result for \"paint\"";
    QTest::newRow("only blanks: no text line") << "   " << noContent << false << "";
    // The entity must stay the five characters typed, not become one ampersand, which shows that
    // the word is never read as rich text.
    QTest::newRow("markup stays text") << "<b>bold</b> &amp; <a href=\"x\">link</a>" << noContent << true
                                       << "<b>bold</b> &amp; <a href=\"x\">link</a>";
    QTest::newRow("no picture, no text") << "" << "" << false << "";
}

void TestSearchNoResultCard::showsARecord()
{
    QFETCH(QString, word);
    QFETCH(QString, picture);
    QFETCH(bool, textShown);
    auto *card = new SearchNoResultCard(m_page.get());
    card->resize(m_page->size());
    StoreService::_SearchNoResult_Card data = record(word, picture);
    card->updateData(CardsTest::header(16), &data);
    card->show();
    // The page is not shown here, so isVisible() would be false for everything. isVisibleTo(card)
    // asks only whether the part is hidden within the card.
    QCOMPARE(card->textWidget()->isVisibleTo(card), textShown);
    if (textShown) {
        // QTEST compares with the column of that name in the current row, which is why "text" is
        // not fetched above.
        QTEST(card->textLabel()->text(), "text");
        QCOMPARE(card->textLabel()->textFormat(), Qt::PlainText);
    }
    // The picture area keeps its 300 by 190 pixels even in the row without a picture.
    QCOMPARE(card->imageItem()->size(), QSize(300, 190));
    QCOMPARE(card->imageItem()->accessibleDescription(), picture);
    // The button stays out of sight after a record alone; only the call below brings it up.
    QVERIFY(!card->buttonWidget()->isVisibleTo(card));
    card->setNeedAddToWishListButton(true, QStringLiteral("Paint"));
    QVERIFY(card->buttonWidget()->isVisibleTo(card));
    QCOMPARE(card->addWishListButton()->size(), QSize(124, 24));
    QVERIFY(WidgetPictures::saveInBothPalettes(card, QStringLiteral("no-result-")
                                                         + QString::fromLatin1(QTest::currentDataTag())));
    delete card;
}

// A header of type 15 with a good record, and a header of type 16 with no record, must both leave
// the first text standing.
void TestSearchNoResultCard::otherTypeChangesNothing()
{
    SearchNoResultCard card;
    StoreService::_SearchNoResult_Card data = record(QStringLiteral("Shown"));
    card.updateData(CardsTest::header(16), &data);
    StoreService::_SearchNoResult_Card other = record(QStringLiteral("Not shown"));
    card.updateData(CardsTest::header(15), &other);
    card.updateData(CardsTest::header(16), nullptr);
    QCOMPARE(card.textLabel()->text(), QStringLiteral("Shown"));
}

// Showing the button and storing the name are separate: false hides the button, yet "Second" still
// replaces "First".
void TestSearchNoResultCard::hiddenButtonKeepsTheName()
{
    SearchNoResultCard card;
    card.setNeedAddToWishListButton(true, QStringLiteral("First"));
    card.setNeedAddToWishListButton(false, QStringLiteral("Second"));
    QVERIFY(!card.buttonWidget()->isVisibleTo(&card));
    QCOMPARE(card.appName(), QStringLiteral("Second"));
}

void TestSearchNoResultCard::wishFlow_data()
{
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("name");
    // How the account client answers the card's login: "" when none is asked.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    // The name expected in the dialog's field, compared only in rows where the dialog opens.
    QTest::addColumn<QString>("field");

    QTest::newRow("logged in: at once, with the name") << true << "  Paint Pro  " << "" << true << "Paint Pro";
    QTest::newRow("logged in, blank name: empty field") << true << "   " << "" << true << "";
    QTest::newRow("logged out: the login first") << false << "Paint Pro" << "authorized" << true << "Paint Pro";
    QTest::newRow("logged out, login cancelled: nothing, nor later") << false << "Paint Pro" << "cancelled" << false
                                                                     << "";
}

void TestSearchNoResultCard::wishFlow()
{
    QFETCH(bool, loggedIn);
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    // A name typed before the click: the dialog opens cleared.
    dialog()->setAppName(QStringLiteral("left over"));
    if (loggedIn)
        QVERIFY(logIn());
    // Forgets the calls made by logIn() and by signing out, so the Authorize waited for below can
    // only come from the click.
    QVERIFY(m_client.clearCalls());

    auto *card = new SearchNoResultCard(m_page.get());
    // A second card on the same account that nobody clicks. It must not count itself as waiting
    // when the first card asks for a login.
    auto *other = new SearchNoResultCard(m_page.get());
    card->setNeedAddToWishListButton(true, name);
    other->setNeedAddToWishListButton(true, QStringLiteral("Other"));
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));

    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QSignalSpy cancelled(m_account, &AccountProxy::sig_loginCancled);
    if (answer == QLatin1String("authorized"))
        QVERIFY(m_client.setAnswer(AccountClientControl::authorized(QStringLiteral("code-wish"))));
    else if (answer == QLatin1String("cancelled"))
        QVERIFY(m_client.setAnswer(AccountClientControl::cancelled()));
    // The client's answer is set before this click, because the card's login may reach the client
    // as soon as the click is handled.
    clickWish(*card);

    if (loggedIn) {
        // No waiting here: with a login at hand the dialog opens within the click itself.
        QVERIFY(dialog()->isVisible());
    } else {
        // Asked to log in; the dialog waits for it.
        QVERIFY(card->isWaitingForLogin());
        QVERIFY(!other->isWaitingForLogin());
        QVERIFY(!dialog()->isVisible());
        QVERIFY(m_client.waitForCall(QStringLiteral("Authorize"), 10000));
        if (answer == QLatin1String("cancelled")) {
            QVERIFY(cancelled.wait(10000));
            // Cancelling must end the wait. Were the card still waiting, the login that follows
            // would open the dialog, and the comparison with "opened" below would fail.
            QVERIFY(!card->isWaitingForLogin());
            // A later login is no wish.
            QVERIFY(logIn());
        } else {
            // The answer comes over the bus and the token from the server, so the event loop has
            // to run until the dialog appears, for at most ten seconds.
            QTRY_VERIFY_WITH_TIMEOUT(dialog()->isVisible(), 10000);
        }
    }
    QCOMPARE(dialog()->isVisible(), opened);
    QVERIFY(!card->isWaitingForLogin());
    QVERIFY(!other->isWaitingForLogin());
    if (opened) {
        // The trimmed name of this card, neither "left over" from before the click nor "Other"
        // from the second card.
        QTEST(dialog()->appName(), "field");
        QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoggedIn);
        // A fixed size keeps the saved pictures comparable between rows.
        dialog()->resize(420, 200);
        QVERIFY(WidgetPictures::saveInBothPalettes(dialog(), QStringLiteral("wish-dialog-")
                                                                 + QString::fromLatin1(QTest::currentDataTag())));
    }
    m_page->hide();
    delete card;
    delete other;
}

QTEST_MAIN(TestSearchNoResultCard)

#include "tst_searchnoresultcard.moc"
