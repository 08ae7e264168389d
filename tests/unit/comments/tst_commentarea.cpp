/*
 * Exercises the comment area widget in three ways: through a small owner page that fetches from
 * the staged server, by direct calls to addData, setLoading, setError and clearData, and by
 * looking at its colours, text formats and saved pictures. Data rows hold lists of short text
 * inputs; give() turns one into a click, a scroll, a server fault or a wait, and script() then
 * compares what is shown and which requests the server recorded. One client is shared by the tests
 * that fetch, so init() puts the server and the client's time limit back before each row. A fault
 * or time limit has to come before the input that sends the request it is meant for.
 */
#include "../widgets/widgetkit.h"
#include "commentpages.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/appcommentlistview.h"
#include "controls/comments/appcommentwidget.h"
#include "controls/comments/commentcombobox.h"
#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commenttagswidget.h"
#include "controls/comments/errorrefreshcommentwidget.h"
#include "controls/customspinner.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dlistview.h>

#include <QLabel>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

constexpr int kApp = 10020;
// The script rows are worked out from this size: 25 comments at 10 a page make pages of 10, 10 and
// 5, hence 10, 20 and 25 as expected list sizes.
constexpr int kPageSize = 10;

// A detail page as the area's owners are: the area in a scrolling page, each
// page asked for through the comments client and handed over, the user's
// choices answered with page 1 again and the end of the page with the next.
class AreaPage : public QObject
{
public:
    // Connects with lambdas whose context is this object, so the connections to the client, which
    // outlives the page, end when the page goes. It makes no request: a test sees the untouched
    // area until it calls request() itself. With no signals or slots of its own the class needs no
    // Q_OBJECT.
    AreaPage(CWareloftCommentsInterface *client, int appid)
        : m_client(client)
        , m_appid(appid)
    {
        window.resize(900, 700);
        scroll = new ScrollArea(&window);
        scroll->setWidgetResizable(true);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scroll);
        auto *content = new QWidget;
        scroll->setWidget(content);
        area = new CommentListWidget(content);
        auto *column = new QVBoxLayout(content);
        column->setAlignment(Qt::AlignTop);
        column->addWidget(area);

        connect(client, &CWareloftCommentsInterface::sigGetAppDetailPageCommentsFinish, this,
                [this](quint64 id, StoreService::ServicesInterface ret, int,
                       const StoreService::AppCommentDatas &page) {
                    // The client tells each page built on it about a finished request, and looks()
                    // has two pages at once. A reply also counts as foreign once a newer request
                    // has replaced m_asked; it then leaves m_pending set, since the newer one is
                    // still out.
                    if (id != m_asked)
                        return;
                    m_pending = false;
                    if (ret == StoreService::ServicesSuccess) {
                        area->addData(page, m_tag);
                        return;
                    }
                    area->setLoading(false);
                    // currentPage() still counts the pages shown, as the failed one was not added.
                    // After two pages a failed third gives 2, and the comments stay; after
                    // clearData() it is 0, and the error line comes up. A failed page 2 gives 1
                    // and shows the error too.
                    if (area->currentPage() < 2)
                        area->setError();
                });
        connect(area, &CommentListWidget::sigFilterTypeChanged, this, [this]() {
            // filterType() must already hold the new filter here, because request() reads it from
            // the area. Clearing comes before the request so that the page number starts from 0
            // again and a failure counts as one of a first page.
            m_tag = 0;
            area->clearData();
            request(1);
        });
        connect(area, &CommentListWidget::sigCommentTagClicked, this, [this](int tagId) {
            // Clicking the chosen chip again arrives with another id, 0 by the script's rows, so
            // it gets past this check and loads page 1 without a tag. A repeat of the current id
            // asks for nothing.
            if (tagId == m_tag)
                return;
            m_tag = tagId;
            area->clearData();
            request(1);
        });
        // Page 1 after a cleared area (0 + 1), or the page that failed when earlier ones were
        // there, so refresh needs no record of what went wrong.
        connect(area, &CommentListWidget::sig_refreshErrorBtn, this,
                [this]() { request(area->currentPage() + 1); });
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            // Needs all three conditions: without hasNextPage() the end of page 3 would ask for a
            // page 4, and a bar clamped to a smaller range after clearData() would ask too;
            // without m_pending, moves to the end during a fetch would ask for the same page
            // twice.
            if (value == scroll->verticalScrollBar()->maximum() && area->hasNextPage() != 0 && !m_pending)
                request(area->currentPage() + 1);
        });
    }

    void request(int page)
    {
        area->setLoading(true);
        // Set before the call goes out; the id is known only when the call returns, and the
        // handler then accepts just that id. m_tag goes along as it stands, so the filter and tag
        // handlers change it first.
        m_pending = true;
        m_asked = m_client->getApplicationComments(m_appid, page, kPageSize, QStringLiteral("3.5.1"),
                                                   area->filterType(), m_tag);
    }
    bool pending() const { return m_pending; }

    QWidget window;
    ScrollArea *scroll = nullptr;
    CommentListWidget *area = nullptr;

private:
    CWareloftCommentsInterface *m_client = nullptr;
    int m_appid = 0;
    int m_tag = 0;
    quint64 m_asked = 0;
    bool m_pending = false;
};

CommentTagItemWidget *chipOf(const CommentListWidget *area, int id)
{
    for (CommentTagItemWidget *chip : area->tagsWidget()->chips()) {
        if (chip->tagId() == id)
            return chip;
    }
    return nullptr;
}

// The parts shown below the filter row, in layout order.
QString stateOf(const CommentListWidget *area)
{
    // The order here is the order in the joined text, so a loading area with its list gives
    // "list+spinner". isVisibleTo(area) asks whether a part would show if the area did, so a
    // window not yet on screen does not matter. The list counts as shown even at height 0.
    const std::pair<const QWidget *, const char *> parts[] = {
        {area->commentList(), "list"},
        {area->errorLine(), "error"},
        {area->emptyLabel(), "empty"},
        {area->spinner(), "spinner"},
    };
    QStringList shown;
    for (const auto &part : parts) {
        if (part.first->isVisibleTo(area))
            shown.append(QLatin1String(part.second));
    }
    return shown.join(QLatin1Char('+'));
}

// The header's count as shown, empty when hidden.
QString headerCount(const CommentListWidget *area)
{
    // The count is found by its leading bracket, so other labels in the header are passed over; a
    // changed format of the count would make this return an empty text.
    for (const QLabel *label : area->header()->findChildren<QLabel *>()) {
        if (label->isVisibleTo(area) && label->text().startsWith(QLatin1Char('(')))
            return label->text();
    }
    return QString();
}

int chosenChip(const CommentListWidget *area)
{
    for (CommentTagItemWidget *chip : area->tagsWidget()->chips()) {
        if (chip->selected())
            return chip->tagId();
    }
    return 0;
}

} // namespace

// The comment area against the store-server stand-in's 25 comments of
// Tapeworks (10020), driven as its owners drive it and as a user does.
class TestCommentArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void startsLoading();
    void script_data();
    void script();
    void switches_data();
    void switches();
    void anEmptyApplication();
    void dropListHost_data();
    void dropListHost();
    void outsideTextShowsAsTyped();
    void inkFollowsThePalette_data();
    void inkFollowsThePalette();
    void looks();

private:
    // One input of a script: "load", "wait", "cleared", "scroll end", "filter <n>",
    // "tag <id>", "double-click tag <id>", "refresh", "fail", "stall",
    // "timeout <ms>".
    void give(AreaPage &page, const QString &input);
    // page/filter/tag of each comment page asked for.
    QStringList asked();

    StagedServer m_staged;
    std::unique_ptr<CWareloftCommentsInterface> m_client;
};

void TestCommentArea::initTestCase()
{
    WidgetKit::useToolkitStyle();
    WidgetKit::movePointerAway();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    m_client = std::make_unique<CWareloftCommentsInterface>();
    m_client->start();
}

void TestCommentArea::cleanupTestCase()
{
    m_client.reset();
}

// Runs before each data row as well as each test. The rows compare the server's full list of
// comment requests, so they need it fresh, and the row with "timeout 300" would otherwise leave
// its short limit on the shared client.
void TestCommentArea::init()
{
    QVERIFY(m_staged.server().reset());
    m_client->setTimeoutMs(5000);
}

// Takes one input and acts on it at once; only "wait" and "scroll end" retry until a condition
// holds. A failed check leaves this method alone, not the calling test, which is why script() asks
// currentTestFailed() after each input.
void TestCommentArea::give(AreaPage &page, const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    CommentListWidget *area = page.area;
    if (input == QLatin1String("load")) {
        page.request(1);
    } else if (input == QLatin1String("wait")) {
        // Every request is answered, a stalled one at the client's time limit.
        QTRY_VERIFY_WITH_TIMEOUT(!page.pending(), 60000);
        // The list has its height, so that the page knows where its end is.
        QTRY_COMPARE(area->commentList()->height() > 0, !area->commentList()->isEmpty());
    } else if (input == QLatin1String("cleared")) {
        // Between a new choice and its page: nothing shown, no page known.
        QVERIFY(area->commentList()->isEmpty());
        // Holds only right after the choice, before "wait" lets the new page in. Page 0 is what
        // makes a failure now show the error and a refresh ask for page 1.
        QCOMPARE(area->currentPage(), 0);
        QCOMPARE(area->hasNextPage(), 0);
    } else if (input == QLatin1String("scroll end")) {
        SmoothScrollBar *bar = page.scroll->verticalScrollBar();
        // The range follows the layout of the newly added rows, so a maximum of 0 means it is not
        // there yet. Setting the value fires valueChanged, and that is what makes the page ask for
        // more.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
    } else if (words.first() == QLatin1String("filter")) {
        CommentComboBox *box = area->filterBox();
        QTest::mouseClick(box, Qt::LeftButton);
        auto *list = static_cast<CommentComboBoxWidget *>(box->dropListWidget());
        QVERIFY(list->isVisible());
        Rvk::Widget::DListView *view = list->listView();
        const QPoint row = view->visualRect(view->model()->index(words.value(1).toInt(), 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row);
    } else if (words.first() == QLatin1String("tag")) {
        CommentTagItemWidget *chip = chipOf(area, words.value(1).toInt());
        QVERIFY(chip);
        QTest::mouseClick(chip, Qt::LeftButton);
    } else if (words.first() == QLatin1String("double-click")) {
        // Through the window, as the platform delivers it: press, release,
        // press, double-click, release.
        CommentTagItemWidget *chip = chipOf(area, words.value(2).toInt());
        QVERIFY(chip);
        QTest::mouseDClick(page.window.windowHandle(), Qt::LeftButton, {},
                           chip->mapTo(&page.window, chip->rect().center()));
    } else if (input == QLatin1String("refresh")) {
        NoBearigCommandLinkButton *link = area->errorLine()->refreshButton();
        QVERIFY(link->isVisible());
        QTest::mouseClick(link, Qt::LeftButton);
    } else if (input == QLatin1String("fail")) {
        // Limited to one request, so the refresh that follows gets a proper answer; the same limit
        // holds for the stall below.
        QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(QStringLiteral("comments"), 500).times(1)));
    } else if (input == QLatin1String("stall")) {
        QVERIFY(m_staged.server().addFault(StoreServerFault::hang(QStringLiteral("comments")).times(1)));
    } else if (words.first() == QLatin1String("timeout")) {
        // Must come before the input whose request is to run out: the stalled row gives 300 ms
        // here, and init() returns it to 5000.
        m_client->setTimeoutMs(words.value(1).toInt());
    } else {
        QFAIL(qPrintable(QStringLiteral("no such input: ") + input));
    }
}

QStringList TestCommentArea::asked()
{
    QStringList pages;
    for (const StoreServerRequest &request : m_staged.server().requests(QStringLiteral("comments"))) {
        const QUrlQuery query(request.query);
        QString tag = query.queryItemValue(QStringLiteral("tagId"));
        pages.append(QStringLiteral("%1/%2/%3")
                         .arg(query.queryItemValue(QStringLiteral("req_page_num")),
                              query.queryItemValue(QStringLiteral("filterType")), tag.isEmpty() ? "0" : tag));
    }
    return pages;
}

void TestCommentArea::startsLoading()
{
    AreaPage page(m_client.get(), kApp);
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    CommentListWidget *area = page.area;
    // No request is made, so this is the area as built: the spinner already runs, and the list
    // counts as shown though it has no height.
    QCOMPARE(stateOf(area), QStringLiteral("list+spinner"));
    QVERIFY(area->spinner()->isPlaying());
    QCOMPARE(area->commentList()->height(), 0);
    // The column keeps to the top, whatever room the page leaves it.
    QCOMPARE(area->header()->height(), area->header()->sizeHint().height());
    QCOMPARE(area->filterBox()->mapTo(area, QPoint()), QPoint(40, area->header()->height() + 20));
    QCOMPARE(area->filterType(), 0);
    QCOMPARE(area->filterBox()->text(), QStringLiteral("All Comments"));
    QVERIFY(area->tagsWidget()->isVisibleTo(area));
    QCOMPARE(area->tagsWidget()->height(), 44);
    QCOMPARE(area->currentPage(), 0);
    QCOMPARE(area->hasNextPage(), 0);
}

void TestCommentArea::script_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("comments");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("more");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("count");
    // Each comment page asked for: page/filter/tag.
    QTest::addColumn<QStringList>("asked");

    QTest::newRow("the first page shows")
        << QStringList{"load", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(25)" << QStringList{"1/0/0"};
    QTest::newRow("scrolling to the end fetches the next page")
        << QStringList{"load", "wait", "scroll end", "wait"}
        << "list" << 20 << 2 << 1 << 0 << "(25)" << QStringList{"1/0/0", "2/0/0"};
    // The third scroll to the end finds hasNextPage() at 0 and sends nothing, so its "wait" passes
    // at once and the request list stops at page 3.
    QTest::newRow("the last page asks for none after it")
        << QStringList{"load", "wait", "scroll end", "wait", "scroll end", "wait", "scroll end", "wait"}
        << "list" << 25 << 3 << 0 << 0 << "(25)" << QStringList{"1/0/0", "2/0/0", "3/0/0"};
    QTest::newRow("a filter change loads page 1 again")
        << QStringList{"load", "wait", "scroll end", "wait", "filter 1", "cleared", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(20)" << QStringList{"1/0/0", "2/0/0", "1/1/0"};
    // The header keeps "(25)" because clearing the area leaves the last count in place; the new
    // filter's 20 would have come with the page that failed.
    QTest::newRow("a failed first page after a filter change shows the error")
        << QStringList{"load", "wait", "scroll end", "wait", "fail", "filter 1", "wait"}
        << "error" << 0 << 0 << 0 << 0 << "(25)" << QStringList{"1/0/0", "2/0/0", "1/1/0"};
    QTest::newRow("refresh after a failed filter change loads page 1")
        << QStringList{"load", "wait", "scroll end", "wait", "fail", "filter 1", "wait", "refresh", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(20)" << QStringList{"1/0/0", "2/0/0", "1/1/0", "1/1/0"};
    QTest::newRow("a stalled first page after a filter change shows the error")
        << QStringList{"load", "wait", "scroll end", "wait", "stall", "timeout 300", "filter 3", "wait"}
        << "error" << 0 << 0 << 0 << 0 << "(25)" << QStringList{"1/0/0", "2/0/0", "1/3/0"};
    QTest::newRow("a failed first page shows the error")
        << QStringList{"fail", "load", "wait"}
        << "error" << 0 << 0 << 0 << 0 << "" << QStringList{"1/0/0"};
    QTest::newRow("refresh after a failed first page")
        << QStringList{"fail", "load", "wait", "refresh", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(25)" << QStringList{"1/0/0", "1/0/0"};
    // The fault is set after two pages are in, so it hits page 3: currentPage() is 2, the error
    // stays away, and more remains 1 so the end can be tried again.
    QTest::newRow("a failed further page keeps the comments")
        << QStringList{"load", "wait", "scroll end", "wait", "fail", "scroll end", "wait"}
        << "list" << 20 << 2 << 1 << 0 << "(25)" << QStringList{"1/0/0", "2/0/0", "3/0/0"};
    QTest::newRow("a tag loads page 1 with it")
        << QStringList{"load", "wait", "tag 5", "wait"}
        << "list" << 5 << 1 << 0 << 5 << "(5)" << QStringList{"1/0/0", "1/0/5"};
    QTest::newRow("the chosen tag again clears the choice")
        << QStringList{"load", "wait", "tag 5", "wait", "tag 5", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(25)" << QStringList{"1/0/0", "1/0/5", "1/0/0"};
    // If both presses toggled the chip, a second request 1/0/0 would follow and the choice would
    // end at 0; one request with tag 3 shows that the pair counts as one click.
    QTest::newRow("a double-click on a tag chooses it once")
        << QStringList{"load", "wait", "double-click tag 3", "wait"}
        << "list" << 5 << 1 << 0 << 3 << "(5)" << QStringList{"1/0/0", "1/0/3"};
    QTest::newRow("a double-click on the chosen tag clears it once")
        << QStringList{"load", "wait", "tag 3", "wait", "double-click tag 3", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(25)" << QStringList{"1/0/0", "1/0/3", "1/0/0"};
    // The chip must lose its mark as well as the request its tag: chosen is 0 and the last request
    // ends in 0, with 20 comments under the filter.
    QTest::newRow("a filter change forgets the tag")
        << QStringList{"load", "wait", "tag 2", "wait", "filter 1", "wait"}
        << "list" << 10 << 1 << 1 << 0 << "(20)" << QStringList{"1/0/0", "1/0/2", "1/1/0"};
}

void TestCommentArea::script()
{
    QFETCH(QStringList, inputs);
    QFETCH(QString, state);
    QFETCH(int, comments);
    QFETCH(int, page);
    QFETCH(int, more);
    QFETCH(int, chosen);
    QFETCH(QString, count);
    QFETCH(QStringList, asked);

    AreaPage detail(m_client.get(), kApp);
    detail.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&detail.window));
    for (const QString &input : std::as_const(inputs)) {
        give(detail, input);
        if (QTest::currentTestFailed())
            return;
    }
    CommentListWidget *area = detail.area;
    QCOMPARE(stateOf(area), state);
    QCOMPARE(int(area->commentList()->items().size()), comments);
    QCOMPARE(area->currentPage(), page);
    QCOMPARE(area->hasNextPage(), more);
    QCOMPARE(chosenChip(area), chosen);
    QCOMPARE(headerCount(area), count);
    QCOMPARE(this->asked(), asked);
    QVERIFY(!area->spinner()->isPlaying());
}

void TestCommentArea::switches_data()
{
    // Steps: "page <n> <rows>" (addData), "loading", "loaded", "error", "clear".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("comments");

    QTest::newRow("loading over comments keeps them") << QStringList{"page 1 3", "loading"} << "list+spinner" << 3;
    // Comments held and comments shown are separate: an error hides the list but the three rows
    // stay in it, so the number of comments is still 3.
    QTest::newRow("an error hides the comments") << QStringList{"page 1 3", "loading", "error"} << "error" << 3;
    // Loading takes the error line away but does not bring the list back; addData() does that, as
    // the next row shows with 3 + 2 = 5 comments.
    QTest::newRow("loading after an error leaves the list hidden")
        << QStringList{"page 1 3", "error", "loading"} << "spinner" << 3;
    QTest::newRow("the next page after an error shows all")
        << QStringList{"page 1 3", "error", "loading", "page 2 2"} << "list" << 5;
    QTest::newRow("a first page without rows") << QStringList{"page 1 0"} << "empty" << 0;
    QTest::newRow("a failed load ends the spinner only") << QStringList{"page 1 3", "loading", "loaded"} << "list"
                                                         << 3;
    QTest::newRow("cleared and failed") << QStringList{"page 1 3", "clear", "loading", "loaded", "error"} << "error"
                                        << 0;
}

void TestCommentArea::switches()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, state);
    QFETCH(int, comments);
    QWidget window;
    auto *area = new CommentListWidget(&window);
    (new QVBoxLayout(&window))->addWidget(area);
    window.resize(800, 600);
    window.show();
    for (const QString &step : std::as_const(steps)) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("page")) {
            const int number = words.value(1).toInt();
            area->addData(commentPage(number, words.value(2).toInt(), true, number * 100), 0);
        } else if (step == QLatin1String("loading")) {
            area->setLoading(true);
        } else if (step == QLatin1String("loaded")) {
            area->setLoading(false);
        } else if (step == QLatin1String("error")) {
            area->setError();
        } else if (step == QLatin1String("clear")) {
            area->clearData();
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }
    QCOMPARE(stateOf(area), state);
    QCOMPARE(int(area->commentList()->items().size()), comments);
    // A hidden spinner must not go on playing, nor a visible one stand still.
    QCOMPARE(area->spinner()->isPlaying(), state.contains(QLatin1String("spinner")));
}

void TestCommentArea::anEmptyApplication()
{
    // 10002 has no comments.
    AreaPage page(m_client.get(), 10002);
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    give(page, QStringLiteral("load"));
    give(page, QStringLiteral("wait"));
    CommentListWidget *area = page.area;
    QCOMPARE(stateOf(area), QStringLiteral("empty"));
    QCOMPARE(area->emptyLabel()->text(), QStringLiteral("No comments available"));
    QCOMPARE(area->currentPage(), 1);
    QVERIFY(area->filterBox()->isVisibleTo(area));
    QVERIFY(!area->tagsWidget()->isVisibleTo(area));
    QCOMPARE(headerCount(area), QString());
    // Loading again: no claim about the comments until the page is there.
    area->clearData();
    give(page, QStringLiteral("load"));
    // Looked at before any wait, while the reply is still out. The list stays hidden from the
    // empty page before, so this differs from the "list+spinner" of a newly built area.
    QCOMPARE(stateOf(area), QStringLiteral("spinner"));
    give(page, QStringLiteral("wait"));
    QCOMPARE(stateOf(area), QStringLiteral("empty"));
}

void TestCommentArea::dropListHost_data()
{
    QTest::addColumn<int>("levels");
    QTest::newRow("with a grandparent") << 2;
    QTest::newRow("a parent without one") << 1;
    QTest::newRow("no parent") << 0;
}

void TestCommentArea::dropListHost()
{
    QFETCH(int, levels);
    // window > holder > area at most: the list lives two levels above the
    // area, or else in the area's window.
    std::unique_ptr<QWidget> top;
    QWidget *holder = nullptr;
    CommentListWidget *area = nullptr;
    if (levels == 2) {
        top = std::make_unique<QWidget>();
        holder = new QWidget(top.get());
        area = new CommentListWidget(holder);
        (new QVBoxLayout(top.get()))->addWidget(holder);
        (new QVBoxLayout(holder))->addWidget(area);
    } else if (levels == 1) {
        top = std::make_unique<QWidget>();
        area = new CommentListWidget(top.get());
        (new QVBoxLayout(top.get()))->addWidget(area);
    } else {
        area = new CommentListWidget;
        top.reset(area);
    }
    // With two levels the grandparent is expected, here also the window; with one level
    // area->window() is the parent, and with none the area itself.
    QWidget *expected = levels == 2 ? top.get() : area->window();
    QWidget *list = area->filterBox()->dropListWidget();
    QCOMPARE(list->parentWidget(), expected);
    QVERIFY(!list->isWindow());
    QVERIFY(list->isHidden());

    top->resize(700, 500);
    top->show();
    QVERIFY(QTest::qWaitForWindowExposed(top.get()));
    QCOMPARE(QApplication::topLevelWidgets().count(top.get()), 1);
    CommentComboBox *box = area->filterBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(list->isVisible());
    QVERIFY(!list->isWindow());
    // The list is a child widget, not a window, so its place is compared in global coordinates:
    // its top-left corner meets the box's bottom-left, whichever parent it has.
    QCOMPARE(list->mapToGlobal(QPoint(0, 0)), box->mapToGlobal(QPoint(0, box->height())));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(list->isHidden());
}

void TestCommentArea::outsideTextShowsAsTyped()
{
    CommentListWidget area;
    StoreService::_AppCommentDatas data;
    data.current_page = 1;
    data.total = 1;
    StoreService::_CommentData row;
    row.id = QStringLiteral("c1");
    row.nick_name = QStringLiteral("<b>Ann</b>");
    row.location = QStringLiteral("<i>Oslo</i>");
    row.content = QStringLiteral("fine");
    data.rows.append(row);
    data.commentTagStat.append(StoreService::_CommentTagStat{7, QStringLiteral("<u>Fast</u>"), 1});
    area.addData(data, 0);
    QCOMPARE(chipOf(&area, 7)->text(), QStringLiteral("<u>Fast</u> (1)"));
    // Whatever label shows a name or a place shows it as plain text.
    const QList<QLabel *> labels = area.findChildren<QLabel *>();
    // Counting guards against an empty pass: if no label held either text, the loop would check
    // nothing. QLabel's default format guesses from the text and would render "<b>Ann</b>" in
    // bold, so plain text has to be set on purpose.
    int outside = 0;
    for (const QLabel *label : labels) {
        if (label->text().contains(QLatin1String("<b>Ann")) || label->text().contains(QLatin1String("<i>Oslo"))) {
            ++outside;
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    QVERIFY(outside >= 2);
}

void TestCommentArea::inkFollowsThePalette_data()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QTest::addColumn<int>("builtIn");
    QTest::addColumn<int>("shownIn");
    QTest::addColumn<QColor>("ink");
    QTest::newRow("built light, shown dark") << int(DGuiApplicationHelper::LightType)
                                             << int(DGuiApplicationHelper::DarkType) << QColor(Qt::white);
    QTest::newRow("built dark, shown light") << int(DGuiApplicationHelper::DarkType)
                                             << int(DGuiApplicationHelper::LightType) << QColor(Qt::black);
}

void TestCommentArea::inkFollowsThePalette()
{
    using Rvk::Gui::DGuiApplicationHelper;
    QFETCH(int, builtIn);
    QFETCH(int, shownIn);
    QFETCH(QColor, ink);
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    const DGuiApplicationHelper::ColorType before = helper->paletteType();
    helper->setPaletteType(DGuiApplicationHelper::ColorType(builtIn));
    // Posted events are delivered before the area is built and again after the switch, so that the
    // colours are read once the change has had its effect.
    QCoreApplication::sendPostedEvents();
    CommentListWidget area;
    helper->setPaletteType(DGuiApplicationHelper::ColorType(shownIn));
    QCoreApplication::sendPostedEvents();
    const QColor empty = area.emptyLabel()->palette().color(QPalette::WindowText);
    const QColor error = area.errorLine()->findChild<QLabel *>()->palette().color(QPalette::WindowText);
    // Put back before the comparisons, since a failing QCOMPARE returns at once and would leave
    // the palette changed for the tests after it.
    helper->setPaletteType(before);
    QCOMPARE(empty.rgb(), ink.rgb());
    // rgb() leaves the opacity out, so it is compared on its own; QCOMPARE on floats allows a
    // small difference, which covers the rounding inside QColor.
    QCOMPARE(empty.alphaF(), 0.85f);
    QCOMPARE(error.rgb(), ink.rgb());
    QCOMPARE(error.alphaF(), 0.85f);
}

void TestCommentArea::looks()
{
    AreaPage page(m_client.get(), kApp);
    page.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    CommentListWidget *area = page.area;
    // Taken before any request, so the picture shows the area still loading. Before each later
    // picture the state is checked, so a wrong one is not saved under that name.
    QVERIFY(WidgetPictures::saveInBothPalettes(&page.window, QStringLiteral("comment-area-loading")));
    give(page, QStringLiteral("load"));
    give(page, QStringLiteral("wait"));
    give(page, QStringLiteral("tag 2"));
    give(page, QStringLiteral("wait"));
    QCOMPARE(stateOf(area), QStringLiteral("list"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page.window, QStringLiteral("comment-area-list")));
    give(page, QStringLiteral("fail"));
    give(page, QStringLiteral("filter 2"));
    give(page, QStringLiteral("wait"));
    QCOMPARE(stateOf(area), QStringLiteral("error"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&page.window, QStringLiteral("comment-area-error")));

    AreaPage none(m_client.get(), 10002);
    none.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&none.window));
    give(none, QStringLiteral("load"));
    give(none, QStringLiteral("wait"));
    QCOMPARE(stateOf(none.area), QStringLiteral("empty"));
    QVERIFY(WidgetPictures::saveInBothPalettes(&none.window, QStringLiteral("comment-area-empty")));
}

QTEST_MAIN(TestCommentArea)
#include "tst_commentarea.moc"
