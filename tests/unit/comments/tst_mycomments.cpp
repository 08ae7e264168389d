/*
 * Shows a comment list in a real window, sends it mouse, wheel and scroll input, and checks row
 * geometry, stored status, emitted signals and the requests that arrive at a staged server. The
 * server and client live for the whole run, while each test gets a fresh window and a server reset
 * in init. Row 0 is the header, so the first comment sits at row 1. Click positions are computed
 * from what painting stored in the model, which is why a list has to settle before a test clicks
 * in it. Deletion tests hold the server's answer back to look at the list between request and
 * reply.
 */
#include "mycommentrows.h"
#include "queuedspy.h"
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/comments/commentsclient.h"
#include "controls/comments/myallcommentlistview.h"
#include "controls/inapplinks.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QAbstractButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <memory>

using Status = MyAllCommentListView::ContentStatus;

namespace {

// Reads the measurements and fold state kept in the model under kStatusRole. They are as fresh as
// the last paint, so settle the list before relying on them.
Status statusOf(const MyAllCommentListView &list, int row)
{
    return list.model()->index(row, 0).data(MyAllCommentListView::kStatusRole).value<Status>();
}

// Until the rows' heights stop changing: each paint stores what it measured.
bool settle(MyAllCommentListView &list)
{
    auto heights = [&list]() {
        QList<int> all;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            all << list.visualRect(list.model()->index(row, 0)).height();
        return all;
    };
    // Starts empty, so the first pass can't match as long as the model has a row. Heights are
    // therefore compared across at least two repaints, and qWaitFor handles events in between,
    // which lets a changed layout take effect. The result is false when the heights still change
    // at the timeout.
    QList<int> before;
    return QTest::qWaitFor([&]() {
        list.viewport()->repaint();
        const QList<int> now = heights();
        const bool same = now == before;
        before = now;
        return same;
    });
}

QPoint centreOf(const QRect &rect)
{
    return rect.center();
}

} // namespace

// The user's comment list: its rows' sizes, "More" and "Collapse", a click
// on a text, deletions against the store-server stand-in, paging and the
// wheel, driven as a user and its owner page drive it.
class TestMyComments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void rowsKeepTheirLeastSize();
    void longTextFoldsScript_data();
    void longTextFoldsScript();
    void textClickOpensTheCommentsPage();
    void lastDeletionWaitsForTheServer();
    void deletionsInFlightRemoveTheirOwnRows();
    void aRefusedDeletionKeepsItsRow();
    void clearForgetsPendingDeletions();
    void pagesOncePastTheMark();
    void wheelPastTheEndsStaysInTheList();
    void noPaintWhileIdle();
    void looks();

private:
    void fill(MyAllCommentListView &list, const QList<StoreService::_MyCommentData> &rows);
    // A list of `rows` under its header, shown and settled; null when not.
    MyAllCommentListView *showList(const QList<StoreService::_MyCommentData> &rows, const QSize &size);
    QRect deleteArea(const MyAllCommentListView &list, int row) const;
    QRect linkArea(const MyAllCommentListView &list, int row) const;
    void confirmDeletion(MyAllCommentListView &list, int row);

    StagedServer m_staged;
    std::unique_ptr<CWareloftCommentsInterface> m_client;
    // The lookup installed in initTestCase reads this member on each call, so init can set the
    // token after the client has started.
    QString m_token;
    // Addresses passed to the opener, in click order. Emptied in init, so a test can compare the
    // whole list.
    QStringList m_opened;
    // Parent and owner of the list under test; resetting it deletes the list as well.
    std::unique_ptr<QWidget> m_window;
};

void TestMyComments::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    RequestHeaders::setTokenLookup([this]() { return m_token; });
    m_client = std::make_unique<CWareloftCommentsInterface>();
    m_client->start();
    // The list is constructed with nothing but a parent, so this registration is what connects its
    // deletions to the client. A raw pointer is handed over and m_client keeps ownership.
    CommentsClient::set(m_client.get());
    // Records the address instead of opening a page. The lambda captures this, so it has to be
    // unset before the test object goes away.
    InAppLinks::setMyCommentOpener([this](const QString &address) { m_opened << address; });
}

void TestMyComments::cleanupTestCase()
{
    // The opener and the client pointer are withdrawn before the client is destroyed, so neither
    // registration outlives what it refers to. The token lookup goes last, staying in place while
    // the client shuts down.
    InAppLinks::setMyCommentOpener(nullptr);
    CommentsClient::set(nullptr);
    m_client.reset();
    RequestHeaders::setTokenLookup(nullptr);
}

void TestMyComments::init()
{
    // Tests compare absolute numbers, such as exactly two deleteComment requests in
    // aRefusedDeletionKeepsItsRow, although earlier tests have sent their own. They depend on this
    // reset to start from nothing.
    QVERIFY(m_staged.server().reset());
    m_token = QStringLiteral("tester");
    m_opened.clear();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1000, 600);
}

void TestMyComments::cleanup()
{
    m_window.reset();
}

void TestMyComments::fill(MyAllCommentListView &list, const QList<StoreService::_MyCommentData> &rows)
{
    // The first item added, a default-constructed one, becomes the header at row 0.
    // getModelItemCount() leaves it out: two comments give a count of 2 and three model rows.
    list.addModelItem(StoreService::_MyCommentData());
    for (const auto &row : rows)
        list.addModelItem(row);
    // Marks no page as being requested, which arms the list to ask for the next one when it is
    // scrolled.
    list.setIsRequestingCommentPage(false);
}

MyAllCommentListView *TestMyComments::showList(const QList<StoreService::_MyCommentData> &rows, const QSize &size)
{
    // No layout manages the window, so the list keeps exactly the size given here. The window owns
    // it, and callers must not delete it.
    auto *list = new MyAllCommentListView(m_window.get());
    list->resize(size);
    fill(*list, rows);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()) || !settle(*list))
        return nullptr;
    return list;
}

QRect TestMyComments::deleteArea(const MyAllCommentListView &list, int row) const
{
    // Rebuilds the place of the delete link from the row's geometry. In a row 1000 px wide, c is
    // 920 and the area starts 40 + 805 + 20 = 865 px from the row's left edge, centred vertically
    // on one text line. These offsets have to follow the list's own column layout, or clicks will
    // miss.
    const QRect v = list.visualRect(list.model()->index(row, 0));
    const Status status = statusOf(list, row);
    const int c = v.width() - 80;
    return QRect(v.x() + 40 + 7 * c / 8 + 20, v.y() + v.height() / 2 - status.lineSpacing / 2, status.deleteWidth,
                 status.lineSpacing);
}

QRect TestMyComments::linkArea(const MyAllCommentListView &list, int row) const
{
    // The link line ends 20 px above the row's bottom edge. For a row at y 100 that is 128 px
    // high, with a line spacing of 22, it starts at 100 + 128 - 20 - 22 = 186.
    const QRect v = list.visualRect(list.model()->index(row, 0));
    const Status status = statusOf(list, row);
    return QRect(v.x() + 60, v.y() + v.height() - 20 - status.lineSpacing, status.linkWidth, status.lineSpacing);
}

void TestMyComments::confirmDeletion(MyAllCommentListView &list, int row)
{
    // The dialog must open without blocking: mouseClick delivers the click synchronously, so a
    // nested event loop would keep the next line from running until the dialog closed. Button 1
    // confirms. Waiting for the dialog to hide lets the next click reach the list.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(deleteArea(list, row)));
    QVERIFY(list.confirmationDialog()->isVisible());
    list.confirmationDialog()->getButton(1)->click();
    QTRY_VERIFY(!list.confirmationDialog()->isVisible());
}

void TestMyComments::rowsKeepTheirLeastSize()
{
    // Narrower than a row.
    MyAllCommentListView *list = showList({madeUpComment(1, QStringLiteral("Short.")), madeUpComment(2)}, QSize(600, 400));
    QVERIFY(list);
    QCOMPARE(list->getModelItemCount(), 2);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QVERIFY2(rect.width() >= 864 && rect.height() >= 62,
                 qPrintable(QStringLiteral("row %1: %2 x %3").arg(row).arg(rect.width()).arg(rect.height())));
    }
    // Rows at least 864 px wide can't fit into a 600 px list, so it has to scroll sideways instead
    // of squeezing them.
    QVERIFY(list->horizontalScrollBar()->isVisible());
    QVERIFY(list->horizontalScrollBar()->maximum() > 0);
    // Clearing removes the comments but leaves the header, hence a count of 0 with one model row.
    list->clear();
    QCOMPARE(list->getModelItemCount(), 0);
    QCOMPARE(list->model()->rowCount(), 1);
}

void TestMyComments::longTextFoldsScript_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QList<Step>>("steps");
    const QString longText = QStringLiteral("A long comment that goes on and on about the application. ").repeated(8);
    // state: "link=<shown> expanded=<e> taller=<row higher than the folded one>"
    QTest::newRow("short-text-no-link") << QStringLiteral("Short and sweet.")
                                        << QList<Step>{{"settle", "link=false expanded=false taller=false"},
                                                       {"click link", "link=false expanded=false taller=false"}};
    QTest::newRow("long-text-more-collapse")
        << longText
        << QList<Step>{{"settle", "link=true expanded=false taller=false"},
                       {"click link", "link=true expanded=true taller=true"},
                       {"click link", "link=true expanded=false taller=false"}};
    // Four short lines fit the width easily, so this case shows that line breaks count towards the
    // limit of three lines, not just wrapping.
    QTest::newRow("line-breaks-over-three-lines")
        << QStringLiteral("one\ntwo\nthree\nfour")
        << QList<Step>{{"settle", "link=true expanded=false taller=false"},
                       {"click link", "link=true expanded=true taller=true"}};
}

void TestMyComments::longTextFoldsScript()
{
    QFETCH(QString, content);
    QFETCH(QList<Step>, steps);
    MyAllCommentListView *list = showList({madeUpComment(1, content)}, QSize(1000, 600));
    QVERIFY(list);
    // The height measured at the "settle" step, against which "taller" is judged. Scripts have to
    // begin with that step, otherwise each height would be compared with 0.
    int folded = 0;
    runSteps(
        steps,
        [&](const QString &input) {
            if (input == QLatin1String("click link")) {
                // Without a link the area may be empty and has no useful centre. The click then
                // goes to its top left corner, where a link would start, to show that nothing
                // unfolds.
                const QRect link = linkArea(*list, 1);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, link.isEmpty() ? link.topLeft() : link.center());
            }
            QVERIFY(settle(*list));
            if (input == QLatin1String("settle"))
                folded = list->visualRect(list->model()->index(1, 0)).height();
        },
        [&](const QString &) {
            const Status status = statusOf(*list, 1);
            const int height = list->visualRect(list->model()->index(1, 0)).height();
            return QStringLiteral("link=%1 expanded=%2 taller=%3")
                .arg(status.linkShown ? "true" : "false", status.expanded ? "true" : "false",
                     height > folded ? "true" : "false");
        });
    // Folded, a long text shows three 22-px lines and its link line.
    const Status status = statusOf(*list, 1);
    // Of the three scripts, just the long text ends folded with its link shown, so it alone
    // reaches this comparison. With a line spacing of 20, the expected height is 66 + 20 + 40 =
    // 126.
    if (status.linkShown && !status.expanded)
        QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(), 66 + status.lineSpacing + 40);
}

void TestMyComments::textClickOpensTheCommentsPage()
{
    StoreService::_MyCommentData row = madeUpComment(1);
    row.appId = 10018;
    MyAllCommentListView *list = showList({row}, QSize(1000, 600));
    QVERIFY(list);
    const QRect v = list->visualRect(list->model()->index(1, 0));
    // The header's text and the row's empty cells open nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).topLeft() + QPoint(70, 25));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(v.x() + 10, v.center().y()));
    // Same point as the left click below, so the mouse button is the only difference between
    // opening nothing and opening the page.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, QPoint(v.x() + 70, v.y() + 25));
    QCOMPARE(m_opened, QStringList());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(v.x() + 70, v.y() + 25));
    // Exactly one address, built from the row's appId of 10018.
    QCOMPARE(m_opened, QStringList{QStringLiteral("app/10018")});
}

void TestMyComments::lastDeletionWaitsForTheServer()
{
    QVERIFY(postOwnComment(m_client.get(), 10001, QStringLiteral("Mine, soon gone.")));
    const QList<StoreService::_MyCommentData> rows = ownComments(m_client.get());
    QCOMPARE(rows.size(), 1);
    MyAllCommentListView *list = showList(rows, QSize(1000, 600));
    QVERIFY(list);
    QSignalSpy defaultPage(list, &MyAllCommentListView::needShowDefaultPage);
    // A held request reaches the server but gets no answer until release(). That opens a window in
    // which the row must still be there.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("deleteComment"))) > 0);
    confirmDeletion(*list, 1);
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("deleteComment")));
    // The request has arrived and is unanswered, so the comment stays and the default page isn't
    // asked for. Both change once release() lets the single held answer go.
    QCOMPARE(list->getModelItemCount(), 1);
    QCOMPARE(defaultPage.count(), 0);
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_COMPARE(defaultPage.count(), 1);
    QCOMPARE(list->getModelItemCount(), 0);
    QVERIFY(ownComments(m_client.get()).isEmpty());
}

void TestMyComments::deletionsInFlightRemoveTheirOwnRows()
{
    QVERIFY(postOwnComment(m_client.get(), 10001, QStringLiteral("First of mine.")));
    QVERIFY(postOwnComment(m_client.get(), 10006, QStringLiteral("Second of mine.")));
    QVERIFY(postOwnComment(m_client.get(), 10014, QStringLiteral("Third of mine.")));
    const QList<StoreService::_MyCommentData> rows = ownComments(m_client.get());
    QCOMPARE(rows.size(), 3);
    MyAllCommentListView *list = showList(rows, QSize(1000, 600));
    QVERIFY(list);
    QSignalSpy defaultPage(list, &MyAllCommentListView::needShowDefaultPage);
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("deleteComment"))) > 0);
    // The first and the third, both sent before either is answered.
    confirmDeletion(*list, 1);
    // Row 3 is still the third comment here, because the first keeps its row until the server
    // answers.
    confirmDeletion(*list, 3);
    QVERIFY(m_staged.server().waitForRequests(2, QStringLiteral("deleteComment")));
    QCOMPARE(list->pendingDeletionCount(), 2);
    QCOMPARE(m_staged.server().release(), 2);
    QTRY_COMPARE(list->getModelItemCount(), 1);
    QCOMPARE(list->pendingDeletionCount(), 0);
    // Removing the first comment moves the third from row 3 to row 2, so a deletion tied to its
    // old row number would hit the wrong one. The second comment's id at row 1 proves that the
    // answers were matched to their own comments.
    QCOMPARE(list->model()->index(1, 0).data().value<StoreService::MyCommentData>().id, rows.at(1).id);
    QCOMPARE(defaultPage.count(), 0);
    QCOMPARE(ownComments(m_client.get()).size(), 1);
}

void TestMyComments::aRefusedDeletionKeepsItsRow()
{
    // Another user's comment: the server refuses.
    StoreService::_MyCommentData foreign = madeUpComment(1);
    foreign.id = QStringLiteral("c10001a1");
    StoreService::_MyCommentData reply = madeUpComment(2);
    reply.id = QStringLiteral("r-none");
    // Marks the entry as a reply, which changes the wording of both the question and the failure
    // message.
    reply.isComment = 0;
    MyAllCommentListView *list = showList({foreign, reply}, QSize(1000, 600));
    QVERIFY(list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(deleteArea(*list, 2)));
    QCOMPARE(list->confirmationDialog()->message(), QStringLiteral("Are you sure you want to delete this reply?"));
    list->confirmationDialog()->getButton(0)->click(); // Cancel
    QTRY_VERIFY(!list->confirmationDialog()->isVisible());
    confirmDeletion(*list, 2);
    confirmDeletion(*list, 1);
    QTRY_COMPARE(list->pendingDeletionCount(), 0);
    QCOMPARE(list->getModelItemCount(), 2);
    const auto messages = Rvk::Widget::DMessageManager::instance()->messages(m_window.get());
    QStringList texts;
    for (const auto *message : messages)
        texts << message->message();
    // The two refusals may be answered in either order, so the texts are sorted before comparing.
    texts.sort();
    QCOMPARE(texts, (QStringList{QStringLiteral("Failed to delete your comment"), QStringLiteral("Failed to delete your reply")}));
    // Three dialogs were opened but only two requests were sent: the cancelled one asked the
    // server for nothing.
    const auto sent = m_staged.server().requests(QStringLiteral("deleteComment"));
    QCOMPARE(sent.size(), 2);
}

void TestMyComments::clearForgetsPendingDeletions()
{
    QVERIFY(postOwnComment(m_client.get(), 10001, QStringLiteral("Mine.")));
    const QList<StoreService::_MyCommentData> rows = ownComments(m_client.get());
    MyAllCommentListView *list = showList(rows, QSize(1000, 600));
    QVERIFY(list);
    QSignalSpy defaultPage(list, &MyAllCommentListView::needShowDefaultPage);
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("deleteComment"))) > 0);
    confirmDeletion(*list, 1);
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("deleteComment")));
    // Drops the comments together with the record of the deletion still under way. The header
    // survives, so the reload below adds comments alone.
    list->clear();
    QCOMPARE(list->pendingDeletionCount(), 0);
    // The owner reloads the same page before the answer comes.
    for (const auto &row : rows)
        list->addModelItem(row);
    // Created before the release, so the answer can't slip by unseen.
    QueuedSpy answered(m_client.get(), &CWareloftCommentsInterface::sigRemoveCommentFinish);
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_COMPARE(answered.count(), 1);
    // Delivers anything the answer left queued, so a late removal would show in the checks below.
    // The reloaded comment has the same id as the deleted one and must still stay.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(list->getModelItemCount(), 1);
    QCOMPARE(defaultPage.count(), 0);
}

void TestMyComments::pagesOncePastTheMark()
{
    MyAllCommentListView *list = showList(madeUpComments(0, 30), QSize(1000, 400));
    QVERIFY(list);
    QSignalSpy paging(list, &MyAllCommentListView::needRequestNextPage);
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 10);
    // Step by step to the end: the first value past 80 % of the range asks,
    // once; exactly 80 % does not.
    const int maximum = bar->maximum();
    int askedAt = -1;
    for (int value = 1; value <= maximum; ++value) {
        bar->setValue(value);
        // Keeps the first value at which the signal count became 1; later values leave it alone.
        if (askedAt < 0 && paging.count() == 1)
            askedAt = value;
    }
    QCOMPARE(paging.count(), 1);
    // With a maximum of 1000 the mark is 800 and the first value to ask is 801. With 1234 the mark
    // is 987.2 and the first value is 988.
    QCOMPARE(askedAt, int(std::floor(0.8 * maximum)) + 1);
    // The owner appends the page it asked for and re-arms the list.
    for (const auto &row : madeUpComments(30, 20))
        list->addModelItem(row);
    list->setIsRequestingCommentPage(false);
    QVERIFY(settle(*list));
    // The added comments lengthen the range, so the bar can move on to a new end. Crossing the
    // mark again asks a second time because the list was re-armed.
    bar->setValue(bar->maximum());
    QCOMPARE(paging.count(), 2);
}

void TestMyComments::wheelPastTheEndsStaysInTheList()
{
    MyAllCommentListView *list = showList(madeUpComments(0, 10), QSize(1000, 300));
    QVERIFY(list);
    // Sends one wheel notch (120) and tells whether it was accepted. An unaccepted wheel event
    // travels on to the parent widgets, so an owner page would scroll when the list reaches its
    // end.
    auto wheel = [&](int delta) {
        const QPointF at(100, 100);
        QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setAccepted(false);
        QCoreApplication::sendEvent(list->viewport(), &event);
        return event.isAccepted();
    };
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    QVERIFY(wheel(120)); // up at the top: kept
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QVERIFY(wheel(-120)); // down at the bottom: kept
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

void TestMyComments::noPaintWhileIdle()
{
    MyAllCommentListView *list = showList({madeUpComment(1), madeUpComment(2, QStringLiteral("Long text. ").repeated(40)), madeUpComment(3)}, QSize(1000, 600));
    QVERIFY(list);
    // A paint that measures what is stored stores nothing, so it schedules
    // no layout and no further paint.
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);
    list->viewport()->repaint();
    list->viewport()->repaint();
    QCOMPARE(changes.count(), 0);
    // Nor does a pointer moving outside every text.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QCOMPARE(changes.count(), 0);
}

void TestMyComments::looks()
{
    // Tags and entities have to appear literally, so the picture would reveal text being treated
    // as markup.
    StoreService::_MyCommentData markup = madeUpComment(3, QStringLiteral("<b>Not bold</b> &amp; <img src=\"x\"> shown as typed."));
    StoreService::_MyCommentData longName = madeUpComment(4, QStringLiteral("A reply."));
    longName.app_name = QStringLiteral("An application with a name long enough to wrap over lines");
    MyAllCommentListView *list = showList({madeUpComment(1), madeUpComment(2, QStringLiteral("Long text. ").repeated(40)), markup, longName}, QSize(1000, 600));
    QVERIFY(list);
    QVERIFY(WidgetPictures::saveInBothPalettes(list, QStringLiteral("my-comments")));
}

QTEST_MAIN(TestMyComments)
#include "tst_mycomments.moc"
