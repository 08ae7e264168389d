// The fixed-layout detail page's lower half as its user drives it, against
// the store-server stand-in (the detail card served for the test, the
// stand-in's own scores, comments and reminders) and the account stand-ins
// on private buses for the sign-in, on a primary screen 1080 pixels high.
// Each case is a script of what the user or the server does and what the
// page then shows or sends.
#include "fixeddetailworld.h"
#include "queuedspy.h"
#include "../detail/ratingscardfixture.h"
#include "../detail/ratingslogin.h"
#include "../widgets/widgetkit.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/appcommentlistview.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/mycommentdisplaywidget.h"
#include "controls/comments/mycommentedittextwidget.h"
#include "controls/custompushbutton.h"
#include "controls/customprogressbar.h"
#include "controls/downloadmessagedialog.h"
#include "controls/feedback/feedbackdialog.h"
#include "controls/loginmessagedialog.h"
#include "controls/scorecontainer.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "page/infowidget.h"
#include "routing/pageitemfactory.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QtTest>

#include <memory>

using namespace FixedDetail;
using namespace RatingsCard;
using StoreService::LoginState;

namespace {

QStringList floatingTexts(const QWidget *page)
{
    QStringList texts;
    for (const Rvk::Widget::DFloatingMessage *message : page->findChildren<Rvk::Widget::DFloatingMessage *>()) {
        if (!message->isHidden())
            texts.append(message->message());
    }
    return texts;
}

template <typename Part>
bool showsText(const QWidget *widget, const QString &text)
{
    for (const Part *part : widget->findChildren<Part *>()) {
        if (part->text() == text)
            return true;
    }
    return false;
}

QList<int> barValues(const InfoWidget *page)
{
    QList<int> values;
    for (const CustomProgressBar *bar : page->starBars())
        values.append(bar->value());
    return values;
}

int countOf(StoreServerControl &server, const QString &route)
{
    return int(matching(server, [&route](const StoreServerRequest &r) { return r.route == route; }).size());
}

} // namespace

class TestFixedDetailComments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void summaryOfTheCard();
    void thirdStar_data();
    void thirdStar();
    void commentPagesOfTheScreen();
    void aFailedFirstPageShowsTheErrorView();
    void twoQuickSendsPostOnce();
    void escapeForgetsThePendingDelete();
    void askForUpdate_data();
    void askForUpdate();
    void loginChanges_data();
    void loginChanges();
    void feedback();
    void looks();

private:
    bool signIn() { return m_world.signing().signIn(); }
    bool signOut() { return m_world.signing().signOut(); }
    std::unique_ptr<Page> opened() { return m_world.opened(); }
    StoreServerControl &server() { return m_world.server(); }
    bool settle() { return m_world.settle(); }

    World m_world;
    AccountProxy *m_account = nullptr;
};

void TestFixedDetailComments::initTestCase()
{
    WidgetKit::useToolkitStyle();
    StoreService::registerMetaTypes();
    m_world.setUp(1080);
    m_account = m_world.account();
}

void TestFixedDetailComments::cleanupTestCase()
{
    m_world.tearDown();
}

void TestFixedDetailComments::init()
{
    m_world.begin();
}

void TestFixedDetailComments::cleanup()
{
    m_world.end();
}

// The summary from the card's score block: a star-0 entry counts for nothing.
void TestFixedDetailComments::summaryOfTheCard()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QCOMPARE(barValues(shown->page), (QList<int>{75, 25, 0, 0, 0}));
    QCOMPARE(shown->page->averageLabel()->text(), QStringLiteral("4"));
    QCOMPARE(shown->page->ratingCountLabel()->text(), QStringLiteral("4 ratings"));
    QCOMPARE(shown->page->averageStars()->getHighligntCount(), 4);
}

void TestFixedDetailComments::thirdStar_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("installedPackage");
    QTest::addColumn<int>("puts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("loginPrompt");

    QTest::newRow("signed in, installed: sends 3") << true << true << 1 << QString() << false;
    QTest::newRow("signed in, not installed: use it first")
        << true << false << 0 << QStringLiteral("Rate the app after using it") << false;
    QTest::newRow("signed out: the sign-in prompt") << false << true << 0 << QString() << true;
}

void TestFixedDetailComments::thirdStar()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, installedPackage);
    QFETCH(int, puts);
    QFETCH(QString, message);
    QFETCH(bool, loginPrompt);
    QVERIFY(installed(installedPackage));
    if (!signedIn)
        QVERIFY(signOut());
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());

    const QList<starContainer *> stars = shown->page->myRatingStars()->findChildren<starContainer *>();
    QCOMPARE(stars.size(), 5);
    QueuedSpy answered(CSingleton<CAppScoreServicesInterface>::getInstace(),
                       &CAppScoreServicesInterface::sigReplyPutAppScore);
    QTest::mouseClick(stars.at(2), Qt::LeftButton);
    if (puts)
        QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), kWaitMs);
    QVERIFY(settle());

    const QList<StoreServerRequest> sent =
        matching(server(), [](const StoreServerRequest &r) { return r.route == QLatin1String("putAppScore"); });
    QCOMPARE(sent.size(), puts);
    if (puts) {
        const QJsonObject body = QJsonDocument::fromJson(sent.first().body).object();
        QCOMPARE(body.value(QStringLiteral("appid")).toString(), QStringLiteral("10020"));
        QCOMPARE(body.value(QStringLiteral("star")).toInt(), 3);
        QTRY_COMPARE(shown->page->myRatingStars()->getHighligntCount(), 3);
    }
    QCOMPARE(!shown->page->messageDialog()->isHidden(), !message.isEmpty());
    if (!message.isEmpty()) {
        QVERIFY(showsText<QLabel>(shown->page->messageDialog(), message));
        QVERIFY(showsText<QAbstractButton>(shown->page->messageDialog(), QStringLiteral("OK")));
    }
    QCOMPARE(!shown->page->loginDialog()->isHidden(), loginPrompt);
    shown->page->messageDialog()->hide();
    shown->page->loginDialog()->hide();
}

// A 1080-pixel screen: 7 comments a page, page 1 and the pages after it;
// a failed later page keeps the rows shown, shows no error, and the next
// scroll to the end asks for it again.
void TestFixedDetailComments::commentPagesOfTheScreen()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    InfoWidget *page = shown->page;
    QCOMPARE(page->commentPageSize(), 7);
    QTRY_COMPARE_WITH_TIMEOUT(shown->rows(), 7, kWaitMs);
    // A login notice of an earlier case may still reach the page and ask
    // page 1 again. A resize looks at the scroll position too: while the
    // rows are not laid out yet the page is short, and page 2 may go out
    // before the user scrolls.
    const auto pagesAsked = [this]() {
        QList<StoreServerRequest> pages = matching(server(), isPage);
        while (pages.size() > 1 && pageOf(pages.at(0)) == QLatin1String("1") && pageOf(pages.at(1)) == QLatin1String("1"))
            pages.removeFirst();
        return pages;
    };
    QList<StoreServerRequest> pages = pagesAsked();
    QVERIFY(pages.size() == 1 || (pages.size() == 2 && pageOf(pages.last()) == QLatin1String("2")));
    QCOMPARE(pageOf(pages.first()), QStringLiteral("1"));
    QCOMPARE(pages.first().queryItems().queryItemValue(QStringLiteral("max_results")), QStringLiteral("7"));
    QCOMPARE(pages.first().queryItems().queryItemValue(QStringLiteral("filterType")), QStringLiteral("0"));

    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    // The bar's end moves only once the rows are laid out: scroll to the
    // end again until page 2 is in.
    const auto scrolledToPage = [&](int wanted) {
        if (page->commentList()->currentPage() == wanted)
            return true;
        bar->setValue(bar->minimum());
        bar->setValue(bar->maximum());
        return page->commentList()->currentPage() == wanted;
    };
    QTRY_VERIFY_WITH_TIMEOUT(scrolledToPage(2), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown->rows(), 14, kWaitMs);
    pages = pagesAsked();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pageOf(pages.last()), QStringLiteral("2"));
    QCOMPARE(pages.last().queryItems().queryItemValue(QStringLiteral("max_results")), QStringLiteral("7"));

    QVERIFY(server().addFault(
        StoreServerFault::httpStatus(QStringLiteral("comments"), 503).matching(QStringLiteral("req_page_num=3")).times(1)));
    QueuedSpy answers(m_world.client(), &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish);
    // Scroll until page 3 is asked for, then no more: a later scroll would
    // ask for it again once it failed.
    const auto page3Asked = [&]() {
        const QList<StoreServerRequest> asked = pagesAsked();
        if (!asked.isEmpty() && pageOf(asked.last()) == QLatin1String("3"))
            return true;
        bar->setValue(bar->minimum());
        bar->setValue(bar->maximum());
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(page3Asked(), kWaitMs);
    // The page hears the answer before the spy does.
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty(), kWaitMs);
    QCOMPARE(page->commentList()->currentPage(), 2);
    QCOMPARE(shown->rows(), 14);
    QVERIFY(page->commentList()->commentList()->isVisibleTo(page->commentList()));

    QTRY_VERIFY_WITH_TIMEOUT(scrolledToPage(3), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shown->rows(), 21, kWaitMs);
    pages = matching(server(), isPage);
    QCOMPARE(pageOf(pages.at(pages.size() - 2)), QStringLiteral("3"));
    QCOMPARE(pageOf(pages.last()), QStringLiteral("3"));
}

void TestFixedDetailComments::aFailedFirstPageShowsTheErrorView()
{
    QVERIFY(server().addFault(StoreServerFault::httpStatus(QStringLiteral("comments"), 503)
                                  .matching(QStringLiteral("req_page_num=1"))
                                  .times(1)));
    auto shown = std::make_unique<Page>();
    QueuedSpy answers(m_world.client(), &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish);
    shown->page->setParam(kAddress);
    QTRY_VERIFY_WITH_TIMEOUT(!answers.isEmpty(), kWaitMs);
    QCoreApplication::processEvents();
    CommentListWidget *list = shown->page->commentList();
    QCOMPARE(shown->rows(), 0);
    QVERIFY(!list->commentList()->isVisibleTo(list));
    // The error view's refresh asks for page 1 again.
    Q_EMIT list->sig_refreshErrorBtn();
    QTRY_COMPARE_WITH_TIMEOUT(shown->rows(), 7, kWaitMs);
    QCOMPARE(matching(server(), isPage).size(), 2);
}

// The second click before the first post's answer sends nothing; the text
// goes out as the editor's post text.
void TestFixedDetailComments::twoQuickSendsPostOnce()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    MyCommentEditTextWidget *editor = shown->page->myComment()->editor();
    QTest::keyClicks(editor->textInput()->textEdit(), QStringLiteral("Cuts <b>fast</b> & clean"));
    QVERIFY(server().clearRequests());
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QTest::mouseClick(editor->submitButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(shown->page->myComment()->state(), MyCommentDisplayWidget::Display, kWaitMs);
    QVERIFY(settle());
    const QList<StoreServerRequest> posts =
        matching(server(), [](const StoreServerRequest &r) { return r.route == QLatin1String("postComment"); });
    QCOMPARE(posts.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
    QCOMPARE(body.value(QStringLiteral("content")).toString(), QStringLiteral("Cuts <b>fast</b> & clean"));
    QCOMPARE(body.value(QStringLiteral("app_info_id")).toString(), QStringLiteral("10020"));
    // The refresh after the post: page 1 and the own comment anew.
    QCOMPARE(matching(server(), isOwnComment).size(), 1);
    QCOMPARE(matching(server(), isPage).size(), 1);
}

// Escape ends the confirmation and forgets what it asked about; the next
// Delete deletes the comment of its own click, once.
void TestFixedDetailComments::escapeForgetsThePendingDelete()
{
    {
        std::unique_ptr<Page> first = opened();
        QVERIFY(first);
        QTest::keyClicks(first->page->myComment()->editor()->textInput()->textEdit(), QStringLiteral("Mine"));
        QTest::mouseClick(first->page->myComment()->editor()->submitButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(first->page->myComment()->state(), MyCommentDisplayWidget::Display, kWaitMs);
    }
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    MyCommentDisplayWidget *mine = shown->page->myComment();
    QCOMPARE(mine->state(), MyCommentDisplayWidget::Display);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());
    Rvk::Widget::DDialog *dialog = shown->page->deleteDialog();

    QTest::mouseClick(mine->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    // A Delete heard with nothing asked about sends nothing.
    Q_EMIT dialog->buttonClicked(1, QStringLiteral("Delete"));
    QVERIFY(settle());
    QCOMPARE(countOf(server(), QStringLiteral("deleteComment")), 0);

    QTest::mouseClick(mine->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->getButton(1), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(mine->state(), MyCommentDisplayWidget::Edit, kWaitMs);
    QVERIFY(settle());
    const QList<StoreServerRequest> deletes = matching(server(), [](const StoreServerRequest &r) {
        return r.route == QLatin1String("deleteComment") && r.method == "DELETE";
    });
    QCOMPARE(deletes.size(), 1);
}

void TestFixedDetailComments::askForUpdate_data()
{
    QTest::addColumn<bool>("installedPackage");
    QTest::addColumn<int>("asks");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("count");

    QTest::newRow("installed: one ask for two clicks, then the count")
        << true << 1 << QStringList{QStringLiteral("Your request was successfully sent")}
        << QStringLiteral("<1k asked for update");
    QTest::newRow("not installed: install it first")
        << false << 0 << QStringList{QStringLiteral("Please install the app first")} << QString();
}

void TestFixedDetailComments::askForUpdate()
{
    QFETCH(bool, installedPackage);
    QFETCH(int, asks);
    QFETCH(QStringList, messages);
    QFETCH(QString, count);
    QVERIFY(installed(installedPackage));
    QVERIFY(server().addFault(StoreServerFault::delay(QStringLiteral("urgeUpdate"), 300)));
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    InfoWidget *page = shown->page;
    QTRY_VERIFY_WITH_TIMEOUT(page->askButton()->isVisibleTo(page), kWaitMs);
    QVERIFY(floatingTexts(page).isEmpty());

    QTest::mouseClick(page->askButton(), Qt::LeftButton);
    QTest::mouseClick(page->askButton(), Qt::LeftButton);
    QCOMPARE(page->isAskPending(), asks > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!page->isAskPending(), kWaitMs);
    QCOMPARE(countOf(server(), QStringLiteral("urgeUpdate")), asks);
    // Two clicks before the install: the second message replaces the first.
    QTRY_COMPARE_WITH_TIMEOUT(floatingTexts(page), messages, kWaitMs);
    QCOMPARE(page->askCountText(), count);
    QCOMPARE(page->askCountLabel()->isVisibleTo(page), !count.isEmpty());
    QCOMPARE(page->askButton()->isVisibleTo(page), count.isEmpty());
    if (!count.isEmpty()) {
        QCOMPARE(page->askCountLabel()->text(), count);
        // A page opened after the ask shows the count without a message.
        std::unique_ptr<Page> again = opened();
        QVERIFY(again);
        QTRY_COMPARE_WITH_TIMEOUT(again->page->askCountText(), count, kWaitMs);
        QVERIFY(floatingTexts(again->page).isEmpty());
    }
}

void TestFixedDetailComments::loginChanges_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("reloads");
    QTest::newRow("authorising: left alone") << int(StoreService::Authorising) << false;
    QTest::newRow("fetching the token: left alone") << int(StoreService::FetchingToken) << false;
    QTest::newRow("signed in: reloads") << int(StoreService::LoggedIn) << true;
}

// States 4 and 5 leave the page alone; any other reloads the score, the own
// comment and page 1 of the comments.
void TestFixedDetailComments::loginChanges()
{
    QFETCH(int, state);
    QFETCH(bool, reloads);
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QVERIFY(settle());
    QVERIFY(server().clearRequests());
    Q_EMIT m_account->sig_stateChanged(LoginState(state));
    if (reloads)
        QTRY_COMPARE_WITH_TIMEOUT(shown->page->commentList()->currentPage(), 1, kWaitMs);
    QVERIFY(settle());
    const int expected = reloads ? 1 : 0;
    QCOMPARE(matching(server(), isScore).size(), expected);
    QCOMPARE(matching(server(), isOwnComment).size(), expected);
    QCOMPARE(matching(server(), isPage).size(), expected);
}

// Signed in, the form opens on the page's application; signed out, after
// the sign-in the click started; a rating click's prompt drops that wait.
void TestFixedDetailComments::feedback()
{
    FeedBackDialog *dialog = CSingleton<FeedBackDialog>::getInstace();
    QVERIFY(dialog);
    dialog->hide();
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    shown->page->slotFeedBackClicked();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->appInfo().appid, kAppId);
    QCOMPARE(dialog->appInfo().id, QStringLiteral("10020"));
    QCOMPARE(dialog->appInfo().package_name, packageKey());
    QCOMPARE(dialog->appInfo().package_version, QStringLiteral("3.5.1"));
    QCOMPARE(dialog->appInfo().name, QStringLiteral("Tapeworks Audio Editor"));
    QCOMPARE(dialog->frameGeometry().center(), QGuiApplication::primaryScreen()->geometry().center());
    dialog->hide();

    // Signed out: the click signs in, and the form follows.
    QVERIFY(signOut());
    QVERIFY(m_world.signing().answerNextLogin());
    shown->page->slotFeedBackClicked();
    QTRY_VERIFY_WITH_TIMEOUT(m_account->getCurrentLoginState() == StoreService::LoggedIn, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kWaitMs);
    dialog->hide();

    // A rating click while the sign-in of a feedback click is awaited
    // takes the sign-in for its own prompt: no form after it.
    QVERIFY(signOut());
    QVERIFY(m_world.signing().answerNextLogin());
    QSignalSpy changes(m_account, &AccountProxy::sig_stateChanged);
    shown->page->slotFeedBackClicked();
    const QList<starContainer *> stars = shown->page->myRatingStars()->findChildren<starContainer *>();
    QTest::mouseClick(stars.at(2), Qt::LeftButton);
    QVERIFY(!shown->page->loginDialog()->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_account->getCurrentLoginState() == StoreService::LoggedIn, kWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(!dialog->isVisible());
    shown->page->loginDialog()->hide();
}

void TestFixedDetailComments::looks()
{
    std::unique_ptr<Page> shown = opened();
    QVERIFY(shown);
    QTRY_COMPARE_WITH_TIMEOUT(shown->rows(), 7, kWaitMs);
    InfoWidget *page = shown->page;
    QTRY_VERIFY(page->commentList()->commentList()->height() > 0);
    // The lower half in view.
    QWidget *ratings = page->findChild<QWidget *>(QStringLiteral("RatingsSection"));
    QVERIFY(ratings);
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    bar->setValue(qMin(bar->maximum(), ratings->y() - 200));
    QCoreApplication::sendPostedEvents();
    QVERIFY(WidgetPictures::saveInBothPalettes(page, QStringLiteral("fixeddetail-ratings")));
}

QTEST_MAIN(TestFixedDetailComments)
#include "tst_fixeddetailcomments.moc"
