#include "../widgets/widgetkit.h"
#include "queuedspy.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "messagecapture.h"
#include "ownclient.h"
#include "seedemojis.h"
#include "widgetpictures.h"

#include "app/dbusmanager.h"
#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/comments/commentreplydialog.h"
#include "controls/comments/commentsclient.h"
#include "controls/comments/insertemojibutton.h"
#include "controls/custompushbutton.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dmessagemanager.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using StoreService::LoginState;
using Rvk::Widget::DBlurEffectWidget;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

// The token the comments client sends: the test's own, or the account's.
struct TokenSource
{
    // Guards the two fields below. They change together, so a reader never pairs a new token with
    // the old flag.
    QMutex mutex;
    // Ignored while fromAccount is true.
    QString fixed;
    bool fromAccount = false;

    // Copies both fields under the lock and asks the account proxy only after releasing it, so the
    // lock is not held during a call into other code. If the account is the source but no proxy
    // exists, the token is empty.
    QString current()
    {
        bool account = false;
        QString token;
        {
            const QMutexLocker locker(&mutex);
            account = fromAccount;
            token = fixed;
        }
        AccountProxy *proxy = AccountProxy::existingInstance();
        return account ? (proxy ? proxy->getToken() : QString()) : token;
    }
    // Leaving out the second argument switches back to the fixed token; init relies on this after
    // a sign-in case has chosen the account.
    void set(const QString &token, bool account = false)
    {
        const QMutexLocker locker(&mutex);
        fixed = token;
        fromAccount = account;
    }
};

// Global so that the captureless function given to the client can read it. A case can thus change
// the token while the client is running.
TokenSource g_token;

// Texts of the floating messages that belong to this window, in the order the manager lists them.
// An empty list means there are none.
QStringList messagesIn(const QWidget *window)
{
    QStringList texts;
    for (const Rvk::Widget::DFloatingMessage *message : Rvk::Widget::DMessageManager::instance()->messages(window))
        texts.append(message->message());
    return texts;
}

// A body that is not a JSON object, or has no content, gives an empty string, so a bad request
// shows up as a failed comparison and not as a crash.
QString contentOf(const StoreServerRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("content")).toString();
}

// The first argument of each recorded signal as a number, in order of arrival, so that a whole
// login can be compared with one list.
QList<int> states(const QSignalSpy &spy)
{
    QList<int> seen;
    for (const QList<QVariant> &arguments : spy)
        seen.append(arguments.constFirst().value<LoginState>());
    return seen;
}

} // namespace

// The reply dialog against the store-server stand-in, and its sign-in
// against the account daemon and account client stand-ins on the private
// session bus: what each result does, and the one repost after a login.
class TestCommentReplyDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void setDataKeepsTheTextOfTheSameComment();
    void lengthAndReplyAsTheUserTypes_data();
    void lengthAndReplyAsTheUserTypes();
    void results_data();
    void results();
    void aForeignResultChangesNothing();
    void signInRepostsTheTextOnce();
    void closingBeforeTheLoginEndsCancelsTheRepost();
    void aCancelledLoginCancelsTheRepost();
    void maskFollowsTheWindowManager();
    void looks();

private:
    // A result 8: the post refused for want of a login, the login started.
    bool postUnsignedIn(CommentReplyDialog &dialog, const QString &text);
    void signOut();

    // Declared before the client, so it is destroyed after it: the server outlives the object that
    // posts to it.
    EmojiFixture m_fixture;
    OwnCommentsClient m_client;
    AccountDaemonControl m_accountDaemon;
    AccountClientControl m_accountClient;
    // Received from LoginService::start and not deleted here.
    AccountProxy *m_account = nullptr;
};

// The order matters. The fixture comes first because the login configuration needs its server's
// address, and the configuration is written before the login service starts.
void TestCommentReplyDialog::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_fixture.setUp(why), qPrintable(why));
    QVERIFY(AccountStandins::writeLoginConfig(kClientId, QStringLiteral("base,user:read"),
                                              m_fixture.server().baseAddress()));
    m_account = LoginService::start();
    QVERIFY(m_account);
    // The function is handed over, not a token, so a later g_token.set takes effect without
    // restarting the client.
    m_client.start([]() { return g_token.current(); });
}

void TestCommentReplyDialog::cleanupTestCase()
{
    m_client.stop();
}

// Runs before each case and each table row. A failed check here makes Qt Test skip that case, so
// none runs on leftovers of the one before.
void TestCommentReplyDialog::init()
{
    QVERIFY(startSeedEmojis(m_fixture));
    // Also undoes the switch to the account's token made by signOut.
    g_token.set(QStringLiteral("tester"));
    QVERIFY2(m_accountClient.reset(), qPrintable(m_accountClient.lastError()));
    QVERIFY2(m_accountDaemon.reset(), qPrintable(m_accountDaemon.lastError()));
}

// Runs after a failed case too, so the seed emojis are stopped before init starts them again.
void TestCommentReplyDialog::cleanup()
{
    stopSeedEmojis(m_fixture);
}

void TestCommentReplyDialog::signOut()
{
    // Each sign-in case begins signed out, nothing of the last login kept.
    if (m_account->getCurrentLoginState() != StoreService::LoggedOut) {
        // Set up before the logout, so that a change of state announced at once is not missed.
        QSignalSpy signedOut(m_account, &AccountProxy::sig_stateChanged);
        m_account->logout();
        QVERIFY(signedOut.wait(5000));
    }
    // Repeated although init has already done it, because the logout above comes after init and
    // its traces must go too.
    QVERIFY2(m_accountDaemon.reset(), qPrintable(m_accountDaemon.lastError()));
    // Sets the state in the manager's own thread and waits until that is done, so the case starts
    // from a settled state. It works only because the manager lives in another thread; in the
    // calling thread a blocking queued call would deadlock.
    QMetaObject::invokeMethod(
        m_account->manager(), [manager = m_account->manager()] { manager->setLoginState(StoreService::LoggedOut); },
        Qt::BlockingQueuedConnection);
    // The empty text is not used: true makes the client ask the account, which has no login now.
    // The first post is therefore refused and starts the sign-in.
    g_token.set(QString(), true);
}

void TestCommentReplyDialog::setDataKeepsTheTextOfTheSameComment()
{
    // Declared before its child dialog. The dialog is destroyed first and leaves the window's list
    // of children, so the window does not try to delete an object on the stack.
    QWidget window;
    CommentReplyDialog dialog(&window);
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann"));
    QCOMPARE(dialog.nickNameLabel()->text(), QStringLiteral("@Ann"));
    QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Reply"));
    QVERIFY(!dialog.replyButton()->isEnabled());
    // Text set by code enables the button just as typed text does.
    dialog.textInput()->setText(QStringLiteral("unsent"));
    QVERIFY(dialog.replyButton()->isEnabled());
    // The same comment id with another name: the name is updated and the unsent text stays.
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann B"));
    QCOMPARE(dialog.textInput()->getText(), QStringLiteral("unsent"));
    QCOMPARE(dialog.nickNameLabel()->text(), QStringLiteral("@Ann B"));
    // Another comment id: the text belonged to the other comment, so it is dropped and the button
    // is disabled again.
    dialog.setData(QStringLiteral("c10018a2"), QStringLiteral("Bob"));
    QCOMPARE(dialog.textInput()->getText(), QString());
    QVERIFY(!dialog.replyButton()->isEnabled());
}

void TestCommentReplyDialog::lengthAndReplyAsTheUserTypes_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<bool>("reply");
    // The prefix of an input says how the rest is entered: key by key after "type:", through the
    // clipboard after "paste:". Without a prefix nothing is entered.
    QTest::newRow("nothing") << QString() << 0 << false << false;
    // Three spaces follow the prefix. They are counted and not trimmed, and they are enough to
    // enable the button.
    QTest::newRow("spaces count as text") << QStringLiteral("type:   ") << 3 << false << true;
    QTest::newRow("499 characters") << QStringLiteral("type:") + QString(499, QLatin1Char('a')) << 499 << false << true;
    // The alert appears on reaching 500, not on passing it: 499 characters show none. A text of
    // exactly 500 can still be sent.
    QTest::newRow("the 500th shows the alert") << QStringLiteral("type:") + QString(500, QLatin1Char('a')) << 500
                                               << true << true;
    QTest::newRow("a longer paste is cut to 500") << QStringLiteral("paste:") + QString(800, QLatin1Char('p')) << 500
                                                  << true << true;
}

void TestCommentReplyDialog::lengthAndReplyAsTheUserTypes()
{
    QFETCH(QString, input);
    QFETCH(int, length);
    QFETCH(bool, alert);
    QFETCH(bool, reply);
    QWidget window;
    CommentReplyDialog dialog(&window);
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CommentEditText *edit = dialog.textInput()->textEdit();
    if (input.startsWith(QLatin1String("type:"))) {
        // Skips the five characters of "type:"; the paste branch skips the six of "paste:".
        QTest::keyClicks(edit, input.mid(5));
    } else if (input.startsWith(QLatin1String("paste:"))) {
        QApplication::clipboard()->setText(input.mid(6));
        edit->paste();
    }
    QCOMPARE(dialog.textInput()->getText().size(), length);
    // Asks whether the label itself was hidden, which does not depend on its parents being on
    // screen.
    QCOMPARE(!dialog.lengthAlert()->isHidden(), alert);
    QCOMPARE(dialog.lengthAlert()->text(), QStringLiteral("No more than 500 characters please"));
    QCOMPARE(dialog.replyButton()->isEnabled(), reply);
}

void TestCommentReplyDialog::results_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("commentId");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<int>("posted");
    QTest::addColumn<int>("notFound");

    QTest::newRow("1 accepted") << "tester" << "" << "c10001a1" << 1 << "Your reply has been submitted!" << true
                                << true << 1 << 0;
    // Neither a missing nor an unreadable answer costs the user the text. Both results give the
    // same message, and the dialog stays open and filled for another try.
    QTest::newRow("0 no answer") << "tester" << "http503" << "c10001a1" << 0 << "Failed to submit" << false << false
                                 << 0 << 0;
    QTest::newRow("-1 unreadable") << "tester" << "garbage" << "c10001a1" << -1 << "Failed to submit" << false
                                   << false << 0 << 0;
    QTest::newRow("4 barred") << "barred-1" << "" << "c10001a1" << 4
                              << "You are on the blacklist, please contact the administrator for help." << false
                              << false << 0 << 0;
    QTest::newRow("5 too many") << "tester" << "envelope429" << "c10001a1" << 5
                                << "You have replied too many times today." << false << false << 0 << 0;
    // Handled like an end, not like a failure: there is nothing left to reply to, so the dialog
    // closes and drops the text. It sends sigCommentNotFound and not sigPostCommentReplyFinished.
    QTest::newRow("7 the comment is gone") << "tester" << "" << "c-gone" << 7 << "Comment not found" << true << true
                                           << 0 << 1;
    // A result the dialog has no case for: no message and no signal, but the controls must come
    // back all the same.
    QTest::newRow("2 is only logged") << "tester" << "hang" << "c10001a1" << 2 << "" << false << false << 0 << 0;
}

void TestCommentReplyDialog::results()
{
    QFETCH(QString, token);
    QFETCH(QString, fault);
    QFETCH(QString, commentId);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(bool, closes);
    QFETCH(bool, emptied);
    QFETCH(int, posted);
    QFETCH(int, notFound);
    g_token.set(token);
    const QString route = QStringLiteral("postReply");
    // Planted before the click, since the fault has to be waiting when the post arrives. Rows with
    // an empty fault match no branch.
    if (fault == QLatin1String("http503"))
        QVERIFY(m_fixture.server().addFault(StoreServerFault::httpStatus(route, 503)));
    else if (fault == QLatin1String("garbage"))
        QVERIFY(m_fixture.server().addFault(StoreServerFault::garbage(route)));
    else if (fault == QLatin1String("envelope429"))
        QVERIFY(m_fixture.server().addFault(StoreServerFault::envelopeStatus(route, 429)));
    else if (fault == QLatin1String("hang"))
        QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(route)));

    QWidget window;
    window.resize(800, 600);
    window.show();
    CommentReplyDialog dialog(&window);
    dialog.setData(commentId, QStringLiteral("Ann"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.textInput()->textEdit(), QStringLiteral("Tom & Jerry"));
    // The spies and the log capture are in place before the click, so even a very quick answer is
    // recorded.
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigPostCommentReplyFinished);
    QSignalSpy postedSpy(&dialog, &CommentReplyDialog::sigPostCommentReplyFinished);
    QSignalSpy notFoundSpy(&dialog, &CommentReplyDialog::sigCommentNotFound);
    MessageCapture log;

    QTest::mouseClick(dialog.replyButton(), Qt::LeftButton);
    // Under way: nothing can be changed or sent again.
    QVERIFY(dialog.requestId() != 0);
    QVERIFY(!dialog.textInput()->isEnabled());
    QVERIFY(!dialog.cancelButton()->isEnabled());
    QVERIFY(!dialog.replyButton()->isEnabled());
    // The hanging request gets no answer, so the test emits the result in the client's name. It
    // waits until the post has reached the server and uses the dialog's current request id,
    // without which the dialog would ignore the result.
    if (result == 2) {
        QVERIFY(m_fixture.server().waitForRequests(1, route));
        Q_EMIT m_client.get()->sigPostCommentReplyFinished(dialog.requestId(), StoreService::ServicesInterface(2), QString(),
                                                     QString());
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 1, 15000);
    // Argument 0 is the request id, argument 1 the result.
    QCOMPARE(answered.first().at(1).value<StoreService::ServicesInterface>(), StoreService::ServicesInterface(result));
    QCoreApplication::processEvents(); // the dialog's own queued copy
    // The spy may hear the answer before the dialog does. The field being enabled again shows that
    // the dialog has handled it, so the checks below do not come too early.
    QTRY_VERIFY(dialog.textInput()->isEnabled());

    QCOMPARE(messagesIn(&window), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dialog.isHidden(), closes);
    QCOMPARE(dialog.textInput()->getText().isEmpty(), emptied);
    QVERIFY(dialog.cancelButton()->isEnabled());
    // The button follows the text again: enabled where the text was kept, disabled where it was
    // emptied.
    QCOMPARE(dialog.replyButton()->isEnabled(), !emptied);
    QCOMPARE(postedSpy.size(), posted);
    if (posted)
        QCOMPARE(postedSpy.first().first().toString(), commentId);
    QCOMPARE(notFoundSpy.size(), notFound);
    // The unknown result leaves exactly one warning in the log, which is its only trace.
    if (result == 2)
        QCOMPARE(log.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("Unhandled StoreService::ServicesInterface: 2")),
                 1);
    if (result == 1) {
        const QList<StoreServerRequest> sent = m_fixture.server().requests(route);
        QCOMPARE(sent.size(), 1);
        // The ampersand arrives as typed, not turned into an HTML entity.
        QCOMPARE(contentOf(sent.first()), QStringLiteral("Tom & Jerry"));
        // Reopened for the same comment: the text is gone.
        dialog.setData(commentId, QStringLiteral("Ann"));
        QVERIFY(dialog.textInput()->getText().isEmpty());
        QVERIFY(!dialog.replyButton()->isEnabled());
    }
}

void TestCommentReplyDialog::aForeignResultChangesNothing()
{
    QWidget window;
    CommentReplyDialog dialog(&window);
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann"));
    dialog.show();
    dialog.textInput()->setText(QStringLiteral("kept"));
    // Keeps the dialog's own request unanswered, so the results below are the only ones that can
    // reach it.
    QVERIFY(m_fixture.server().addFault(StoreServerFault::hang(QStringLiteral("postReply"))));
    QTest::mouseClick(dialog.replyButton(), Qt::LeftButton);
    const quint64 mine = dialog.requestId();
    // One id above and one below the dialog's own. Either result would close the dialog if it were
    // taken as its own: success does so, and so does a comment that is gone.
    Q_EMIT m_client.get()->sigPostCommentReplyFinished(mine + 1000, StoreService::ServicesSuccess, QString(), QString());
    Q_EMIT m_client.get()->sigPostCommentReplyFinished(mine - 1, StoreService::ServicesCommentGone, QString(), QString());
    QCoreApplication::processEvents();
    QVERIFY(!dialog.isHidden());
    // Still disabled, because the dialog goes on waiting for its own answer.
    QVERIFY(!dialog.textInput()->isEnabled());
    QCOMPARE(dialog.textInput()->getText(), QStringLiteral("kept"));
    QVERIFY(messagesIn(&window).isEmpty());
}

// Reports failure by its return value, so the caller's QVERIFY ends the case. True means that the
// post was refused as unauthorised and that the dialog is still open with its text marked for a
// repost.
bool TestCommentReplyDialog::postUnsignedIn(CommentReplyDialog &dialog, const QString &text)
{
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann"));
    dialog.show();
    dialog.textInput()->setText(text);
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigPostCommentReplyFinished);
    QTest::mouseClick(dialog.replyButton(), Qt::LeftButton);
    // Waits for two things: the answer has reached the spy, and the dialog has enabled its field
    // again. The first alone would not show that the dialog has dealt with the refusal.
    if (!QTest::qWaitFor([&]() { return !answered.isEmpty() && dialog.textInput()->isEnabled(); }, 15000))
        return false;
    return answered.first().at(1).value<StoreService::ServicesInterface>() == StoreService::ServicesUnauthorised
           && dialog.isRepostPending() && !dialog.isHidden();
}

void TestCommentReplyDialog::signInRepostsTheTextOnce()
{
    signOut();
    // Set before the post, so the login that the refusal starts can run to its end without further
    // help.
    QVERIFY(m_accountClient.setAnswer(AccountClientControl::authorized(QStringLiteral("code-1"))));
    QWidget window;
    CommentReplyDialog dialog(&window);
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QSignalSpy posted(&dialog, &CommentReplyDialog::sigPostCommentReplyFinished);
    // Quotes, an ampersand and a tag show that the text goes through both posts unchanged.
    QVERIFY(postUnsignedIn(dialog, QStringLiteral("Tom & Jerry \"x\" <b>")));
    // The refusal is not reported to the user, since the sign-in is under way and the text will go
    // again.
    QVERIFY(messagesIn(&window).isEmpty());
    // The login passes through its steps; the text goes again once signed in.
    QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, 20000);
    // Comparing the whole list catches a missing, repeated or misplaced step, not just a wrong
    // final state.
    QCOMPARE(states(changes), (QList<int>{4, 5, 3}));
    QVERIFY(dialog.isHidden());
    QVERIFY(!dialog.isRepostPending());
    const QList<StoreServerRequest> sent = m_fixture.server().requests(QStringLiteral("postReply"));
    // The refused post and one repost. More would mean that a single login had sent the text
    // repeatedly.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(contentOf(sent.at(0)), QStringLiteral("Tom & Jerry \"x\" <b>"));
    QCOMPARE(contentOf(sent.at(1)), QStringLiteral("Tom & Jerry \"x\" <b>"));
    // The repost must carry a token from the login; repeating the first request as it was would
    // only be refused again.
    QVERIFY(!sent.at(1).header("token").isEmpty());
    QCOMPARE(messagesIn(&window), QStringList{QStringLiteral("Your reply has been submitted!")});
    QCOMPARE(m_accountClient.calls(QStringLiteral("Authorize")).size(), 1);
}

void TestCommentReplyDialog::closingBeforeTheLoginEndsCancelsTheRepost()
{
    signOut();
    QWidget window;
    CommentReplyDialog dialog(&window);
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QVERIFY(postUnsignedIn(dialog, QStringLiteral("not now")));
    // No answer has been set in this case, so the login stays open at this step until callBack
    // ends it. That leaves time to close the dialog in between.
    QVERIFY(m_accountClient.waitForCall(QStringLiteral("Authorize"), 10000));
    QTRY_VERIFY(states(changes).contains(StoreService::Authorising));
    QVERIFY(dialog.isRepostPending());
    // A new post would get a new request id, so an unchanged id later proves that none was
    // started.
    const quint64 refused = dialog.requestId();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    QVERIFY(dialog.isHidden());
    QVERIFY(!dialog.isRepostPending());
    // The login ends after all: the dialog, which heard it first, sent nothing.
    QVERIFY2(m_accountClient.callBack(AccountClientControl::authorized(QStringLiteral("code-2"))),
             qPrintable(m_accountClient.lastError()));
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(StoreService::LoggedIn), 20000);
    // Together with the single request on the server, this shows that the finished login did not
    // bring the text back.
    QCOMPARE(dialog.requestId(), refused);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("postReply")).size(), 1);
}

void TestCommentReplyDialog::aCancelledLoginCancelsTheRepost()
{
    signOut();
    QWidget window;
    CommentReplyDialog dialog(&window);
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    QVERIFY(postUnsignedIn(dialog, QStringLiteral("later")));
    QVERIFY(m_accountClient.waitForCall(QStringLiteral("Authorize"), 10000));
    QTRY_VERIFY(states(changes).contains(StoreService::Authorising));
    // A cancel fails the login without a state announced.
    QSignalSpy cancelled(m_account, &AccountProxy::sig_loginCancled);
    QVERIFY(m_accountClient.callBack(AccountClientControl::cancelled()));
    QVERIFY(cancelled.wait(10000));
    // The failed state can be read from the account even though no change to it is signalled. A
    // dialog that listened to sig_stateChanged alone would keep its repost pending.
    QCOMPARE(m_account->getCurrentLoginState(), StoreService::LoginFailed);
    QVERIFY(!dialog.isRepostPending());
    // A later login of the user's own posts nothing of it.
    QVERIFY(m_accountClient.setAnswer(AccountClientControl::authorized(QStringLiteral("code-3"))));
    // Signs in outside the dialog. If the repost were still pending, this login would send it and
    // the server would count two requests, not one.
    m_account->login();
    QTRY_VERIFY_WITH_TIMEOUT(states(changes).contains(StoreService::LoggedIn), 20000);
    QCOMPARE(m_fixture.server().requests(QStringLiteral("postReply")).size(), 1);
    // Giving up the login only drops the automatic repost. The dialog stays open with the text,
    // which the user can still send by hand.
    QVERIFY(!dialog.isHidden());
    QCOMPARE(dialog.textInput()->getText(), QStringLiteral("later"));
}

void TestCommentReplyDialog::maskFollowsTheWindowManager()
{
    Rvk::Gui::DWindowManagerHelper *helper = Rvk::Gui::DWindowManagerHelper::instance();
    // The helper is one object for the whole process, so the case sets a known start here and puts
    // it back at the end.
    helper->setWindowManagerFeatures(false, false);
    CommentReplyDialog dialog;
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::LightColor);
    QCOMPARE(dialog.blendMode(), DBlurEffectWidget::BehindWindowBlend);
    QVERIFY(dialog.isFull());
    QSignalSpy blur(helper, &Rvk::Gui::DWindowManagerHelper::hasBlurWindowChanged);
    helper->setWindowManagerFeatures(true, true);
    QCOMPARE(blur.size(), 1);
    // With the first feature on, the mask becomes a custom colour, white at full alpha, so nothing
    // behind the dialog shows through.
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::CustomColor);
    QCOMPARE(dialog.maskColor(), QColor(Qt::white));
    QCOMPARE(dialog.maskAlpha(), quint8(255));
    // Only the first feature is turned off. The mask goes back to the light one although the
    // second stays on, so it is the first that decides.
    helper->setWindowManagerFeatures(false, true);
    QCOMPARE(blur.size(), 2);
    QCOMPARE(dialog.maskColorType(), DBlurEffectWidget::LightColor);
    // The mask is what the dialog paints.
    dialog.resize(dialog.size());
    const QImage face = dialog.grab().toImage();
    // Samples one pixel in the middle, three rows above the bottom edge, and compares it without
    // alpha. Content placed over that spot would make the check fail.
    QCOMPARE(face.pixelColor(face.width() / 2, face.height() - 3).rgb(), dialog.maskColor().rgb());
    helper->setWindowManagerFeatures(false, false);
}

void TestCommentReplyDialog::looks()
{
    QWidget window;
    CommentReplyDialog dialog(&window);
    dialog.setData(QStringLiteral("c10001a1"), QStringLiteral("Ann"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.size(), QSize(528, 238));
    // Fifty pixels square and flush with the top right corner: it starts at x = 528 - 50 = 478.
    QCOMPARE(dialog.closeButton()->geometry(), QRect(528 - 50, 0, 50, 50));
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("commentreply-empty")));
    // Exactly the 500 characters at which the length alert appears, so the second picture shows
    // the dialog at its fullest.
    dialog.textInput()->setText(QString(500, QLatin1Char('w')));
    QVERIFY(WidgetPictures::saveInBothPalettes(&dialog, QStringLiteral("commentreply-at-the-limit")));
}

QTEST_MAIN(TestCommentReplyDialog)
#include "tst_commentreplydialog.moc"
