/*
 * Checks a comment item, its thumbs-up control and its list of replies, mostly against a local
 * staged server. The suite shares one server, one client and one token: initTestCase() registers
 * client and token lookup globally, init() resets server and token before each test, and
 * cleanupTestCase() takes the registrations back. A click sends a request through the client, and
 * the answer returns as a signal, so tests wait with QTRY or emit a signal themselves to play a
 * foreign answer. A held fault keeps the server's answer back until release(), which lets a test
 * look at the state in between.
 */
#include "../widgets/widgetkit.h"
#include "commentpages.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/comments/appcommentwidget.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentreplieslistwidget.h"
#include "controls/comments/commentsclient.h"
#include "controls/expandbuttonwidget.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dmessagemanager.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

StoreService::_ReplyData reply(const QString &id, int from, const QString &content)
{
    StoreService::_ReplyData data;
    data.id = id;
    data.from = from;
    data.content = content;
    data.nick_name = QStringLiteral("Dev");
    return data;
}

// c10018a2 of the stand-in: five replies, the first three official.
StoreService::_CommentData fiveReplies()
{
    // The total of 5 against three replies handed over is what leaves something to load. The id
    // has to match the server's comment, because repliesPageByPage() fetches the real rows with
    // it.
    StoreService::_CommentData data;
    data.id = QStringLiteral("c10018a2");
    data.nick_name = QStringLiteral("u-2004");
    data.content = QStringLiteral("Is there a way to keep the queue?");
    data.replyTotal = 5;
    data.officialReplyList = {reply(QStringLiteral("r10018a2a"), 3, QStringLiteral("Yes")),
                              reply(QStringLiteral("r10018a2b"), 2, QStringLiteral("Thanks")),
                              reply(QStringLiteral("r10018a2c"), 3, QStringLiteral("On by default"))};
    return data;
}

// Lists the replies that are loaded, in display order, whether or not folding hides them.
QStringList idsOf(const CommentRepliesListWidget *list)
{
    QStringList ids;
    for (const AppCommentWidget *widget : list->replyWidgets())
        ids.append(widget->data().id);
    return ids;
}

} // namespace

// A comment item and its replies: thumbs-up through the comments client,
// what its text shows, and the replies page by page.
class TestCommentItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void thumbsUpWaitsForItsOwnAnswer();
    void aFailedThumbsUpSaysSo();
    void repliesButtonCounts_data();
    void repliesButtonCounts();
    void markupShowsAsTyped();
    void repliesPageByPage();
    void aLateRepliesAnswerIsIgnored();
    void inkFollowsThePalette_data();
    void inkFollowsThePalette();
    void looks();

private:
    // Declared before the client, so it is destroyed after it and the client never outlives its
    // server.
    StagedServer m_staged;
    std::unique_ptr<CWareloftCommentsInterface> m_client;
    // The lookup returns whatever this holds when it is called, so a test changes who is asking by
    // assigning it.
    QString m_token;
};

void TestCommentItem::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // The lambda captures this test object, so cleanupTestCase() has to take it back before the
    // object goes.
    RequestHeaders::setTokenLookup([this]() { return m_token; });
    m_client = std::make_unique<CWareloftCommentsInterface>();
    m_client->start();
    // Only a plain pointer is handed over. m_client stays the owner.
    CommentsClient::set(m_client.get());
}

void TestCommentItem::cleanupTestCase()
{
    // Unregistered before the client is destroyed, so that nobody can fetch a dangling pointer in
    // between.
    CommentsClient::set(nullptr);
    m_client.reset();
    RequestHeaders::setTokenLookup(nullptr);
}

void TestCommentItem::init()
{
    // The request counts below, such as exactly one "replies" request, hold only if each test
    // starts from a fresh server.
    QVERIFY(m_staged.server().reset());
    // Set anew each time because aFailedThumbsUpSaysSo() empties it.
    m_token = QStringLiteral("tester");
}

void TestCommentItem::thumbsUpWaitsForItsOwnAnswer()
{
    QWidget window;
    auto *item = new AppCommentWidget(false, true, &window);
    StoreService::_CommentData data;
    data.id = QStringLiteral("c10001a1");
    data.thumbsUp_counts = 42;
    item->setData(data);
    window.show();
    // The request still reaches the server, but its answer waits for release(). Without the hold
    // the answer could arrive before the waiting state has been checked.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("thumbsUp"))));
    AppCommentThumbWidget *thumbs = item->thumbWidget();
    QTest::mouseClick(thumbs, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // Disabled as soon as it is clicked, so a second click cannot send another request while the
    // first is under way.
    QVERIFY(!thumbs->isEnabled());
    // Another item's answer changes nothing.
    Q_EMIT m_client->sigAddComplimentsFinish(987654, true, data.id, 1);
    // The signal names this very comment, so the comment id is not enough to recognise an answer.
    // Only the number 987654 sets it apart from the one awaited.
    QVERIFY(!thumbs->isEnabled());
    QCOMPARE(thumbs->count(), qint64(42));
    // Waits until the request has arrived, since release() can only let go of an answer that is
    // already being held.
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("thumbsUp")));
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_VERIFY(thumbs->isEnabled());
    QVERIFY(thumbs->thumbsUp());
    // 42 plus this one. The count moves when the answer comes and not at the click.
    QCOMPARE(thumbs->count(), qint64(43));
    QCOMPARE(thumbs->countText(), QStringLiteral("Like 43"));
}

void TestCommentItem::aFailedThumbsUpSaysSo()
{
    m_token.clear(); // nobody: the server refuses
    QWidget window;
    window.resize(400, 300);
    auto *item = new AppCommentWidget(false, true, &window);
    StoreService::_CommentData data;
    data.id = QStringLiteral("c10001a1");
    data.thumbsUp_counts = 42;
    item->setData(data);
    window.show();
    QTest::mouseClick(item->thumbWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // The click disables the control at once, so waiting for it to be enabled is waiting for the
    // refusal.
    QTRY_VERIFY(item->thumbWidget()->isEnabled());
    QVERIFY(!item->thumbWidget()->thumbsUp());
    // A refusal leaves the count where it was, and the control can be clicked again.
    QCOMPARE(item->thumbWidget()->count(), qint64(42));
    // The message is looked up on the item's window, not on the item.
    const QList<Rvk::Widget::DFloatingMessage *> messages = Rvk::Widget::DMessageManager::instance()->messages(&window);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first()->message(), QStringLiteral("Failed to like it"));
}

void TestCommentItem::repliesButtonCounts_data()
{
    // A served application's comment is read from the stand-in, and must
    // carry the total and the official replies of its row; 0: made up.
    QTest::addColumn<int>("servedApp");
    // "total" counts all replies of the comment and "official" those that come along with it. The
    // button shows only if the total is larger.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("official");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::newRow("no reply") << 0 << qint64(0) << 0 << false << QStringLiteral("More Replies");
    // Both replies are already on display, so the button stays hidden although its text carries
    // the count.
    QTest::newRow("all handed over") << 0 << qint64(2) << 2 << false << QStringLiteral("More Replies(2)");
    // Counts above 99 are written as 99+, and 100 is the first of them.
    QTest::newRow("100 replies") << 0 << qint64(100) << 1 << true << QStringLiteral("More Replies(99+)");
    // c10019a1: the developer's answer and 99 more.
    QTest::newRow("100 replies, served") << 10019 << qint64(100) << 1 << true << QStringLiteral("More Replies(99+)");
}

void TestCommentItem::repliesButtonCounts()
{
    QFETCH(int, servedApp);
    QFETCH(qint64, total);
    QFETCH(int, official);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QWidget window;
    auto *item = new AppCommentWidget(false, false, &window);
    StoreService::_CommentData data;
    if (servedApp != 0) {
        // Takes the data through the client as the application does, so the row also checks that
        // total and official replies survive the parsing.
        const StoreService::_AppCommentDatas page = servedCommentPage(m_client.get(), servedApp, 1, 20);
        QCOMPARE(page.rows.size(), 1);
        data = page.rows.first();
        QCOMPARE(data.replyTotal, total);
        QCOMPARE(data.officialReplyList.size(), official);
    } else {
        data.id = QStringLiteral("c10001a1");
        data.replyTotal = total;
        for (int i = 0; i < official; ++i)
            data.officialReplyList.append(reply(QStringLiteral("r%1").arg(i), 3, QStringLiteral("thanks")));
    }
    item->setData(data);
    // isVisible() is false for each child of a window not shown, so the window has to come up
    // before the button is checked.
    window.show();
    QCOMPARE(item->expandButton()->isVisible(), shown);
    QCOMPARE(item->expandButton()->fullText(), text);
    // Only the replies handed over are shown at first. The rest wait for the button.
    QCOMPARE(item->repliesList()->replyWidgets().size(), official);
}

void TestCommentItem::markupShowsAsTyped()
{
    AppCommentWidget item(true);
    StoreService::_CommentData data;
    data.id = QStringLiteral("r1");
    data.nick_name = QStringLiteral("<b>Eve</b>");
    data.location = QStringLiteral("<i>here</i>");
    data.publish_time = QStringLiteral("2024-01-01");
    // Holds a tag that would load a file, a plain formatting tag, a line break and something
    // shaped like an entity. All of it has to come back letter for letter.
    data.content = QStringLiteral("<img src=\"/etc/hostname\"><b>x</b>\nline &#1F0FF;");
    data.userType = 2;
    data.appVer = QStringLiteral("1.0");
    item.setData(data);
    QCOMPARE(item.content()->toPlainText(), QStringLiteral("<img src=\"/etc/hostname\"><b>x</b>\nline &#1F0FF;"));
    // Text taken literally is escaped by toHtml() as "&lt;img", so a bare "<img" would mean the
    // content had been parsed as markup.
    QVERIFY(!item.content()->toHtml().contains(QLatin1String("<img")));
    QCOMPARE(item.nickText(), QStringLiteral("<b>Eve</b>"));
    QCOMPARE(item.timeText(), QStringLiteral("2024-01-01 · <i>here</i>"));
    // An official reply: the tag, no version line.
    QCOMPARE(item.userTag()->text(), QStringLiteral("Official"));
    // The version was set above, so the row is not hidden for want of data. The item has no window
    // on screen, hence isHidden().
    QVERIFY(item.tailRow()->isHidden());
    QVERIFY(item.replyControl()->isHidden());
}

void TestCommentItem::repliesPageByPage()
{
    QWidget window;
    window.resize(700, 900);
    auto *item = new AppCommentWidget(false, true, &window);
    item->setData(fiveReplies());
    item->setWidth(600);
    window.show();
    CommentRepliesListWidget *list = item->repliesList();
    // These come from setData(), before any request for replies.
    QCOMPARE(idsOf(list).size(), 3);
    QVERIFY(item->expandButton()->isVisible());
    // The number is the total of 5, not the two replies still to load.
    QCOMPARE(item->expandButton()->fullText(), QStringLiteral("More Replies(5)"));

    // Opening reloads page 1: three, and "More".
    QTest::mouseClick(item->expandButton(), Qt::LeftButton);
    QVERIFY(list->isExpanded());
    // The ids equal those shown before the click, but the list is empty while the request is out,
    // so they stand for the server's answer.
    QTRY_COMPARE(idsOf(list), (QStringList{QStringLiteral("r10018a2a"), QStringLiteral("r10018a2b"),
                                            QStringLiteral("r10018a2c")}));
    QTRY_VERIFY(list->moreButton()->isVisible());
    QCOMPARE(list->moreButton()->text(), QStringLiteral("More"));
    // Opening must cost one request only. The next page is asked for by "More" alone.
    QCOMPARE(m_staged.server().requests(QStringLiteral("replies")).size(), 1);

    // "More": the last two below them, then "Collapse".
    QTest::mouseClick(list->moreButton(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QTRY_COMPARE(idsOf(list).size(), 5);
    // The second page goes below the first, so the server's fifth reply is the last one.
    QCOMPARE(idsOf(list).last(), QStringLiteral("r10018a2e"));
    QVERIFY(!list->moreButton()->isVisible());
    QCOMPARE(item->expandButton()->fullText(), QStringLiteral("Collapse Replies(5)"));
    // Kept for comparison: after folding, the number of widgets is the same and only the height
    // tells the difference.
    const int open = list->height();

    // Folding keeps them loaded and shows the first three.
    QTest::mouseClick(item->expandButton(), Qt::LeftButton);
    QVERIFY(!list->isExpanded());
    QCOMPARE(idsOf(list).size(), 5);
    QVERIFY(list->height() < open);
    QVERIFY(list->isVisible());
    // The reply that holds markup shows it.
    QCOMPARE(list->replyWidgets().last()->content()->toPlainText(), QStringLiteral("<b>Same</b> here."));
}

void TestCommentItem::aLateRepliesAnswerIsIgnored()
{
    QWidget window;
    auto *item = new AppCommentWidget(false, true, &window);
    item->setData(fiveReplies());
    window.show();
    CommentRepliesListWidget *list = item->repliesList();
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(QStringLiteral("replies"))));
    QTest::mouseClick(item->expandButton(), Qt::LeftButton);
    // Nonzero while a request is out. The number is needed below to make one that differs from it.
    QTRY_VERIFY(list->pendingRequest() != 0);
    // Held only once it has reached the stand-in.
    QVERIFY(m_staged.server().waitForRequests(1, QStringLiteral("replies")));
    // Differs from the true answer in every respect checked below: one row against three, and a
    // total of 9 against 5.
    StoreService::CommentRepliesData stale;
    stale.current_page = 1;
    stale.total = 9;
    stale.rows = {reply(QStringLiteral("stale"), 1, QStringLiteral("old"))};
    // Same comment and a successful status, but a number 1000 above the pending one. Only the
    // request number can give it away as not the one awaited.
    Q_EMIT m_client->sigGetCommentRepliesFinished(list->pendingRequest() + 1000, StoreService::ServicesSuccess,
                                                  QStringLiteral("c10018a2"), stale);
    // Empty because opening has cleared the first three and the true page is still held.
    QCOMPARE(idsOf(list).size(), 0);
    QCOMPARE(item->expandButton()->fullText(), QStringLiteral("Collapse Replies(5)"));
    QCOMPARE(m_staged.server().release(), 1);
    // Ignoring the foreign answer must not have cancelled the wait: the true page still lands once
    // it is released.
    QTRY_COMPARE(idsOf(list).size(), 3);
    QVERIFY(!idsOf(list).contains(QStringLiteral("stale")));
}

void TestCommentItem::inkFollowsThePalette_data()
{
    using Rvk::Gui::DGuiApplicationHelper;
    // The item is built under one palette and shown under the other, so colours fixed while
    // building would come out as the opposite ink.
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<int>("shownIn");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("built light, shown dark") << int(DGuiApplicationHelper::LightType)
                                             << int(DGuiApplicationHelper::DarkType) << QColor(Qt::white);
    QTest::newRow("built dark, shown light") << int(DGuiApplicationHelper::DarkType)
                                             << int(DGuiApplicationHelper::LightType) << QColor(Qt::black);
}

void TestCommentItem::inkFollowsThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QFETCH(int, builtIn);
    QFETCH(int, shownIn);
    QFETCH(QColor, ink);
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(DGuiApplicationHelper::ColorType(builtIn));
    // No event loop runs in this test, so whatever the palette change has posted is delivered by
    // hand.
    QCoreApplication::sendPostedEvents();
    AppCommentWidget item(false);
    StoreService::_CommentData data;
    data.id = QStringLiteral("c1");
    data.nick_name = QStringLiteral("Eve");
    data.content = QStringLiteral("Fine.");
    item.setData(data);
    helper->setPaletteType(DGuiApplicationHelper::ColorType(shownIn));
    QCoreApplication::sendPostedEvents();
    const QList<QLabel *> labels = item.findChildren<QLabel *>();
    // The nick label is found by its text, so "Eve" must not appear as the whole text of another
    // label.
    const auto nick = std::find_if(labels.cbegin(), labels.cend(),
                                   [&item](const QLabel *label) { return label->text() == item.nickText(); });
    QVERIFY(nick != labels.cend());
    const QColor nickInk = (*nick)->palette().color(QPalette::WindowText);
    const QColor contentInk = item.content()->palette().color(QPalette::Text);
    // The palette belongs to the whole application. It is put back before the colour comparisons,
    // since a failing one returns at once and would leave it to later tests.
    helper->setPaletteType(before);
    QCOMPARE(nickInk.rgb(), ink.rgb());
    // rgb() leaves the opacity out, so it is checked on its own. The tolerance allows for a color
    // storing its alpha as an integer.
    QVERIFY(qAbs(nickInk.alphaF() - 0.7f) < 0.01f);
    QCOMPARE(contentInk.rgb(), ink.rgb());
    QVERIFY(qAbs(contentInk.alphaF() - 0.85f) < 0.01f);
}

void TestCommentItem::looks()
{
    QWidget window;
    window.resize(700, 420);
    auto *item = new AppCommentWidget(false, true, &window);
    StoreService::_CommentData data = fiveReplies();
    data.is_good_comment = 1;
    data.publish_time = QStringLiteral("2024-02-20 09:12:30");
    data.location = QStringLiteral("Berlin");
    data.appVer = QStringLiteral("3.6.0");
    data.archName = QStringLiteral("amd64");
    data.thumbsUp_counts = 3;
    item->setData(data);
    item->setWidth(600);
    item->setGeometry(0, 0, 680, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Called once the window is exposed, so the height is worked out from the final width before
    // the pictures are taken.
    item->calculateHeight();
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("comment-item")));
}

QTEST_MAIN(TestCommentItem)
#include "tst_commentitem.moc"
