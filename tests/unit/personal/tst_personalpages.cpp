#include "../widgets/widgetkit.h"
#include "queuedspy.h"
#include "accountstandincontrol.h"
#include "loginservice.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "cards/searchnoresultcard.h"
#include "common/csingleton.h"
#include "controls/comments/myallcommentlistview.h"
#include "controls/comments/myallfeedbacklistview.h"
#include "controls/comments/myallscorelistview.h"
#include "controls/customspinner.h"
#include "controls/sortselectionlistview.h"
#include "page/mycommentandscorepage.h"
#include "page/myfeedbackpage.h"
#include "services/cservicesinterfaceex.h"
#include "services/cwareloftcommentsinterface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QtTest>

#include <memory>

using Tab = MycommentAndScorePage::Tab;

namespace {

const QString kClientId = QStringLiteral("0123456789abcdef0123456789abcdef");

// Wraps a payload in the success wrapper that the list replies built here share; the rows and
// paging fields go under datas.
QByteArray envelope(const QJsonObject &datas)
{
    return QJsonDocument(QJsonObject{{"status", 200}, {"desc", "success"}, {"datas", datas}})
        .toJson(QJsonDocument::Compact);
}

// A page of `count` rows of the user's comments, ratings or feedback.
QByteArray listPage(const QString &route, int page, int count, bool next)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        // Rows are numbered across pages on the basis of 20 per page: page 1 gives 1 to 20, and
        // the first row of page 2 is (2 - 1) * 20 + 0 + 1 = 21. Ids therefore stay distinct
        // between pages, even when a page holds fewer than 20 rows.
        const int n = (page - 1) * 20 + i + 1;
        const QString name = QStringLiteral("Application %1").arg(n);
        if (route == QLatin1String("myComments")) {
            rows.append(QJsonObject{{"id", QStringLiteral("c%1").arg(n)}, {"appId", 10000 + n}, {"app_name", name},
                                    {"app_version", "1.0"}, {"content", QStringLiteral("Comment number %1").arg(n)},
                                    {"publish_time", "2026-12-01 10:00:00"}, {"thumbsUp_counts", "3"},
                                    {"replyTotal", 1}, {"isComment", 1}});
        } else if (route == QLatin1String("myScores")) {
            // The score cycles through 1 to 5: row 4 gets 1 + 4 = 5 and row 5 gets 1 + 0 = 1.
            rows.append(QJsonObject{{"id", QStringLiteral("s%1").arg(n)}, {"app_name", name}, {"score", 1 + n % 5},
                                    {"publish_time", "2026-12-01 10:00:00"}});
        } else {
            // Any route other than the two above lands here, so a misspelt route name yields
            // feedback rows rather than an error.
            rows.append(QJsonObject{{"app_id", QString::number(10000 + n)}, {"app_name", name},
                                    {"app_version", "1.0"}, {"content_title", "Cannot install"},
                                    {"fedbak_time", "2026-12-01 10:00:00"},
                                    {"reply_content", n % 2 ? "Fixed in the next version." : ""}});
        }
    }
    // The has_nex_page spelling is part of the reply's format. It is a plain string, so the
    // compiler would not notice a changed key.
    return envelope(QJsonObject{{"current_page", page}, {"has_nex_page", next}, {"rows", rows}});
}

// Ties the canned page to its page number in the query, so rules for page 1 and page 2 of one
// route can be installed side by side.
StoreServerFault pageOf(const QString &route, int page, int count, bool next)
{
    return StoreServerFault::body(route, listPage(route, page, count, next))
        .matching(QStringLiteral("req_page_num=%1").arg(page));
}

// isHidden() is true only for a widget hidden in its own right, not for one whose parent is out of
// sight. A spinner on the covered side of a stack therefore does not pass as settled by accident.
bool settled(const CustomSpinner *spinner)
{
    return !spinner->isPlaying() && spinner->isHidden();
}

} // namespace

// The user's comments-and-ratings page and feedback page as their user
// drives them, against the store-server stand-in: list pages, the no-data
// card asked for once, failed pages, the no-data replies of other pages,
// and how both pages look.
class TestPersonalPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase() once, init() before each case and each data row, and
    // cleanupTestCase() at the end. A slot ending in _data fills the table for the case of the
    // same name.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void commentsWithoutRowsAskForTheCardOnce();
    void aFailedSecondPageKeepsTheRows_data();
    void aFailedSecondPageKeepsTheRows();
    void aListReplyAfterTheCardRequestStillCounts();
    void otherPagesNoDataRepliesLeaveTheCommentsPageAlone_data();
    void otherPagesNoDataRepliesLeaveTheCommentsPageAlone();
    void signingOutShowsTheCardsAndSigningInReloads();
    void feedbackWithoutRowsAsksForOneCardAtATime();
    void feedbackRowsReplaceTheCard();
    void looks();

private:
    bool logIn();
    CServicesInterfaceEx *catalogue() { return CSingleton<CServicesInterfaceEx>::getInstace(); }
    // The next id of the catalogue client: each no-data request takes one.
    quint64 nextCatalogueId() { return catalogue()->getNoDataPageInfo(18) + 1; }
    // The same for the comments client's list requests.
    quint64 nextCommentsId() { return CSingleton<CWareloftCommentsInterface>::getInstace()->getAllMyApplicationScore(9) + 1; }
    StoreServerControl &server() { return m_staged.server(); }
    int requestCount(const QString &route) { return int(server().requests(route).size()); }

    StagedServer m_staged;
    AccountDaemonControl m_daemon;
    AccountClientControl m_client;
    // Set once in initTestCase() and shared by the cases, so the login state carries over from one
    // case to the next; logIn() allows for that. Nothing in this class deletes it.
    AccountProxy *m_account = nullptr;
    std::unique_ptr<MycommentAndScorePage> m_comments;
    std::unique_ptr<MyFeedbackPage> m_feedback;
};

void TestPersonalPages::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // The server has to be set up first, since the account client is started with its address. A
    // failure in this function keeps QtTest from running any case.
    m_account = LoginService::startWithStandins(kClientId, server().baseAddress());
    QVERIFY(m_account);
}

void TestPersonalPages::init()
{
    QVERIFY(server().reset());
    QVERIFY(logIn());
    // Fresh pages: each case sees the page the router makes once.
    m_comments = std::make_unique<MycommentAndScorePage>();
    m_comments->resize(900, 600);
    m_comments->show();
    m_feedback = std::make_unique<MyFeedbackPage>();
    m_feedback->resize(900, 600);
    m_feedback->show();
    // Comes last so that requests already recorded while logging in and building the pages do not
    // enter the counts a case makes.
    QVERIFY(server().clearRequests());
}

void TestPersonalPages::cleanupTestCase()
{
    // The pages are destroyed here, while the server, the account controls and the application
    // object still exist.
    m_comments.reset();
    m_feedback.reset();
}

// Leaves an existing session alone and logs in only when there is none, as in the first case or
// after a sign-out.
bool TestPersonalPages::logIn()
{
    if (m_account->getCurrentLoginState() == StoreService::LoggedIn)
        return true;
    // Kept across calls so that each login uses a new code: code-1, then code-2. The count moves
    // on only if the client reset succeeded, because && skips the rest otherwise.
    static int logins = 0;
    return m_client.reset() && LoginService::logIn(m_account, m_client, QStringLiteral("code-%1").arg(++logins));
}

void TestPersonalPages::commentsWithoutRowsAskForTheCardOnce()
{
    MycommentAndScorePage &page = *m_comments;
    // The page is shown: one list request, then one no-data request of kind 2.
    page.onShow();
    QTRY_VERIFY(page.noDataCard(Tab::CommentTab));
    // In both pages' inner stacks, index 0 is the list and index 1 the no-data card.
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 1);
    QVERIFY(settled(page.bottomSpinner(Tab::CommentTab)));
    QVERIFY(page.commentList()->isHidden());
    const QList<StoreServerRequest> lists = server().requests(QStringLiteral("myComments"));
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.first().queryItems().queryItemValue(QStringLiteral("req_page_num")), QStringLiteral("1"));
    const QList<StoreServerRequest> cards = server().requests(QStringLiteral("noDataPageInfo"));
    QCOMPARE(cards.size(), 1);
    QVERIFY(cards.first().path.endsWith(QLatin1String("/2")));

    // Shown again: a new list request, the same card, no card request.
    const quint64 before = nextCatalogueId();
    page.onShow();
    // A request is counted when it reaches the server, before the page has its reply. Waiting for
    // the top spinner next makes sure the reply was handled before the stack is checked.
    QTRY_VERIFY(requestCount(QStringLiteral("myComments")) >= 2);
    QTRY_VERIFY(settled(page.topSpinner(Tab::CommentTab)));
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 1);
    // Two entries means the list and one card; a second card added on the second showing would
    // make it three.
    QCOMPARE(page.innerStack(Tab::CommentTab)->count(), 2);
    // The probe sends a request of its own, so the server's count would be spoilt, but ids still
    // tell. If the first probe got id 7, before is 8; with no request from the page the second
    // probe gets 8 and returns 9, which is before + 1. One card request in between would make it
    // 10.
    QCOMPARE(nextCatalogueId(), before + 1);
}

void TestPersonalPages::aFailedSecondPageKeepsTheRows_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("failure"); // page 2 fails rather than page 1 announcing none

    QTest::newRow("comments: page 2 fails") << int(Tab::CommentTab) << "myComments" << true;
    QTest::newRow("ratings: page 2 fails") << int(Tab::ScoreTab) << "myScores" << true;
    QTest::newRow("comments: no page 2 announced") << int(Tab::CommentTab) << "myComments" << false;
}

void TestPersonalPages::aFailedSecondPageKeepsTheRows()
{
    QFETCH(int, tab);
    QFETCH(QString, route);
    QFETCH(bool, failure);
    const Tab which = Tab(tab);
    MycommentAndScorePage &page = *m_comments;
    // The failure flag doubles as the has-next flag: page 1 has 20 rows in each data row, and only
    // the flag says whether a second page exists.
    QVERIFY(server().addFault(pageOf(route, 1, 20, failure)));
    // Installed in the row without a second page as well, where nothing should request page 2.
    QVERIFY(server().addFault(StoreServerFault::httpStatus(route, 500).matching("req_page_num=2")));

    page.onShow();
    if (which == Tab::ScoreTab)
        page.chooser()->setCurrentIndex(page.chooser()->model()->index(1, 0));
    QAbstractItemView *list = which == Tab::CommentTab ? static_cast<QAbstractItemView *>(page.commentList())
                                                       : static_cast<QAbstractItemView *>(page.scoreList());
    auto rows = [&] {
        return which == Tab::CommentTab ? page.commentList()->getModelItemCount()
                                        : page.scoreList()->getModelItemCount();
    };
    QTRY_COMPARE(rows(), 20);
    QVERIFY(list->isVisible());
    // Without a scroll range, setting the bar to its maximum would not change its value, no signal
    // would go out, and the end of the list would never be reached.
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);

    // The user scrolls to the end.
    const quint64 before = failure ? 0 : nextCommentsId();
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    if (failure) {
        QTRY_COMPARE(requestCount(route), 2);
        // Compared without waiting: the page number already stands at 2 once the request for page
        // 2 has reached the server.
        QCOMPARE(page.currentPage(which), 2);
    }
    QTRY_VERIFY(settled(page.bottomSpinner(which)));
    QCOMPARE(rows(), 20);
    // The failed or absent second page must leave the list in front, with no card created for the
    // tab.
    QCOMPARE(page.innerStack(which)->currentIndex(), 0);
    QVERIFY(!page.noDataCard(which));
    QVERIFY(list->isVisible());
    // Proving that nothing was sent needs no waiting time here: an id is taken for each request,
    // so a request for page 2 would have shifted the next one.
    if (!failure)
        QCOMPARE(nextCommentsId(), before + 1);
}

void TestPersonalPages::aListReplyAfterTheCardRequestStillCounts()
{
    MycommentAndScorePage &page = *m_comments;
    // Page 1, three rows, waits at the server.
    QVERIFY(server().addFault(pageOf(QStringLiteral("myComments"), 1, 3, false).heldBack()));
    page.onShow();
    // The list request must be at the server before the signal below is emitted, otherwise the two
    // requests could arrive in the opposite order and the case would test something else.
    QVERIFY(server().waitForRequests(1, QStringLiteral("myComments")));
    // The list, emptied meanwhile, asks for the card while page 1 is on its way.
    Q_EMIT page.commentList()->needShowDefaultPage();
    QTRY_COMPARE(requestCount(QStringLiteral("noDataPageInfo")), 1);
    QTRY_VERIFY(page.noDataCard(Tab::CommentTab));

    // Exactly one reply was held, the page with three rows. It arrives after the card is in place
    // and must still bring the list back to the front.
    QCOMPARE(server().release(), 1);
    QTRY_COMPARE(page.commentList()->getModelItemCount(), 3);
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 0);
    QVERIFY(page.commentList()->isVisible());
    QVERIFY(settled(page.topSpinner(Tab::CommentTab)));
}

void TestPersonalPages::otherPagesNoDataRepliesLeaveTheCommentsPageAlone_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fails");

    // The comments page asks for kinds 1 and 2 itself, so 9 and 18 stand for requests that belong
    // to others.
    QTest::newRow("feedback card") << 9 << false;
    QTest::newRow("feedback card fails") << 9 << true;
    QTest::newRow("wish-list card") << 18 << false;
    QTest::newRow("wish-list card fails") << 18 << true;
}

void TestPersonalPages::otherPagesNoDataRepliesLeaveTheCommentsPageAlone()
{
    QFETCH(int, kind);
    QFETCH(bool, fails);
    MycommentAndScorePage &page = *m_comments;
    page.onShow();
    QTRY_VERIFY(page.noDataCard(Tab::CommentTab));
    // Created after the page's own card has arrived, so it records only reports caused by the
    // foreign reply. The failure rule below is added at this point for the same reason: it must
    // not hit the page's own request.
    QSignalSpy reports(&page, &PageItem::sigLoadComplete);
    if (fails)
        QVERIFY(server().addFault(StoreServerFault::envelopeStatus(QStringLiteral("noDataPageInfo"), 500)));

    // Another page asks for its card; the reply reaches every listener.
    QueuedSpy replies(catalogue(), &CServicesInterfaceEx::sigGetNoDataPageInfoFinish);
    const quint64 id = catalogue()->getNoDataPageInfo(kind);
    // Matches on the request id, the signal's first argument, so a late reply to some other
    // request does not end the wait.
    QTRY_VERIFY(std::any_of(replies.cbegin(), replies.cend(),
                            [id](const QList<QVariant> &reply) { return reply.first().toULongLong() == id; }));
    // One comparison serves both kinds of row: the reply's status must be success exactly when
    // fails is false.
    QCOMPARE(replies.last().at(1).value<StoreService::ServicesInterface>() == StoreService::ServicesSuccess, !fails);
    QCOMPARE(reports.size(), 0);
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 1);
    QCOMPARE(page.innerStack(Tab::CommentTab)->count(), 2);
    QVERIFY(!page.noDataCard(Tab::ScoreTab));
}

void TestPersonalPages::signingOutShowsTheCardsAndSigningInReloads()
{
    MycommentAndScorePage &page = *m_comments;
    // This rule stays installed for the whole case, so the reload after signing in again gets the
    // same three rows.
    QVERIFY(server().addFault(pageOf(QStringLiteral("myComments"), 1, 3, false)));
    page.onShow();
    QTRY_COMPARE(page.commentList()->getModelItemCount(), 3);

    // The user signs out: both lists empty, both tabs get their cards.
    QVERIFY2(LoginService::signOut(m_account, m_daemon), qPrintable(m_daemon.lastError()));
    QTRY_VERIFY(page.noDataCard(Tab::CommentTab) && page.noDataCard(Tab::ScoreTab));
    QCOMPARE(page.commentList()->getModelItemCount(), 0);
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 1);
    // Page 0 means that nothing is loaded, so the next load starts at page 1.
    QCOMPARE(page.currentPage(Tab::CommentTab), 0);
    // One card request per tab (the feedback page asks for its own).
    QStringList kinds;
    for (const StoreServerRequest &request : server().requests(QStringLiteral("noDataPageInfo")))
        kinds.append(request.path.section(QLatin1Char('/'), -1));
    // What remains must be one request per tab. Sorting removes the dependence on which tab asked
    // first, and a repeated request would show up as a duplicate entry.
    kinds.removeAll(QStringLiteral("9"));
    kinds.sort();
    QCOMPARE(kinds, QStringList({"1", "2"}));

    // Signed in again: the current tab loads from page 1.
    QVERIFY(logIn());
    // There is no onShow() call here: the change of login state alone has to trigger the reload.
    QTRY_COMPARE(page.commentList()->getModelItemCount(), 3);
    QCOMPARE(page.innerStack(Tab::CommentTab)->currentIndex(), 0);
    QVERIFY(requestCount(QStringLiteral("myComments")) >= 2);
}

void TestPersonalPages::feedbackWithoutRowsAsksForOneCardAtATime()
{
    MyFeedbackPage &page = *m_feedback;
    // Holds replies for the whole route, including those to the probes of nextCatalogueId(), so
    // the number released later is checked only as at least one.
    QVERIFY(server().addFault(StoreServerFault::held(QStringLiteral("noDataPageInfo"))));
    // Page 1 comes empty: one card request, held.
    page.onShow();
    QVERIFY(server().waitForRequests(1, QStringLiteral("noDataPageInfo")));
    QTRY_VERIFY(settled(page.topSpinner()));
    // Shown twice more while the card is on its way: pages, but no card request.
    const quint64 before = nextCatalogueId();
    page.onShow();
    page.onShow();
    // One request from the first showing and two from the repeated ones, so the list is reloaded
    // each time even while the card is pending.
    QTRY_VERIFY(requestCount(QStringLiteral("myFeedback")) >= 3);
    QTRY_VERIFY(settled(page.topSpinner()));
    QCOMPARE(nextCatalogueId(), before + 1);
    QVERIFY(!page.noDataCard());

    // The rule goes before the held replies are released, so that the later probe and any further
    // card request are answered at once.
    QVERIFY(server().clearFaults());
    QVERIFY(server().release() >= 1);
    QTRY_VERIFY(page.noDataCard());
    QCOMPARE(page.innerStack()->currentIndex(), 1);
    QCOMPARE(page.innerStack()->count(), 2);
    QVERIFY(page.noDataCard()->isVisible());

    // Shown again: the card stays, nothing more is asked for it.
    const quint64 later = nextCatalogueId();
    page.onShow();
    QTRY_VERIFY(requestCount(QStringLiteral("myFeedback")) >= 4);
    QTRY_VERIFY(settled(page.topSpinner()));
    QCOMPARE(page.innerStack()->currentIndex(), 1);
    QCOMPARE(nextCatalogueId(), later + 1);
}

void TestPersonalPages::feedbackRowsReplaceTheCard()
{
    MyFeedbackPage &page = *m_feedback;
    page.onShow();
    QTRY_VERIFY(page.noDataCard());
    QCOMPARE(page.innerStack()->currentIndex(), 1);

    // The store has 25 entries now: the list replaces the card, and its end asks for page 2.
    QVERIFY(server().addFault(pageOf(QStringLiteral("myFeedback"), 1, 20, true)));
    // Page 2 brings rows 21 to 25, and 20 + 5 gives the 25 awaited below. Its false flag ends the
    // paging there.
    QVERIFY(server().addFault(pageOf(QStringLiteral("myFeedback"), 2, 5, false)));
    page.onShow();
    QTRY_COMPARE(page.feedbackList()->feedbackItemModelCount(), 20);
    QCOMPARE(page.innerStack()->currentIndex(), 0);
    QVERIFY(page.feedbackList()->isVisible());
    QScrollBar *bar = page.feedbackList()->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QTRY_COMPARE(page.feedbackList()->feedbackItemModelCount(), 25);
    QTRY_VERIFY(settled(page.bottomSpinner()));
    QCOMPARE(page.currentPage(), 2);
}

void TestPersonalPages::looks()
{
    MycommentAndScorePage &comments = *m_comments;
    comments.onShow();
    QTRY_VERIFY(comments.noDataCard(Tab::CommentTab));
    // Pictures are only saved, not compared with a reference; the check fails when saving reports
    // failure.
    QVERIFY(WidgetPictures::saveInBothPalettes(&comments, QStringLiteral("mycomments-nodata")));

    QVERIFY(server().addFault(pageOf(QStringLiteral("myComments"), 1, 6, false)));
    // The ratings page is prepared before it is needed, as switching the chooser to row 1 below
    // makes that tab load.
    QVERIFY(server().addFault(pageOf(QStringLiteral("myScores"), 1, 6, false)));
    comments.onShow();
    QTRY_COMPARE(comments.commentList()->getModelItemCount(), 6);
    // The row count can be right while the card is still in front, so the picture waits for the
    // stack as well.
    QTRY_COMPARE(comments.innerStack(Tab::CommentTab)->currentIndex(), 0);
    QVERIFY(WidgetPictures::saveInBothPalettes(&comments, QStringLiteral("mycomments-rows")));
    comments.chooser()->setCurrentIndex(comments.chooser()->model()->index(1, 0));
    QTRY_COMPARE(comments.scoreList()->getModelItemCount(), 6);
    QVERIFY(WidgetPictures::saveInBothPalettes(&comments, QStringLiteral("myratings-rows")));

    MyFeedbackPage &feedback = *m_feedback;
    feedback.onShow();
    QTRY_VERIFY(feedback.noDataCard());
    QVERIFY(WidgetPictures::saveInBothPalettes(&feedback, QStringLiteral("myfeedback-nodata")));
    QVERIFY(server().addFault(pageOf(QStringLiteral("myFeedback"), 1, 6, false)));
    feedback.onShow();
    QTRY_COMPARE(feedback.feedbackList()->feedbackItemModelCount(), 6);
    QVERIFY(WidgetPictures::saveInBothPalettes(&feedback, QStringLiteral("myfeedback-rows")));
}

// Supplies main() with an application object and runs the slots. The moc output is included after
// it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPersonalPages)
#include "tst_personalpages.moc"
