/*
 * Posts feedback to a staged server, answers it there, reads it back through the client and shows
 * it in a list whose folding, clearing and paging are then checked. Tests about scrolling and
 * clearing skip the server and use rows built in place. Row 0 holds the column titles, so the
 * first entry is at row 1. As painting stores the measurements in the model, the list must settle
 * before its status or link position is read. Server and client last for the whole run; init
 * resets the server and replaces the window.
 */
#include "../inputs/scriptsteps.h"
#include "queuedspy.h"
#include "../widgets/widgetkit.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/comments/myallfeedbacklistview.h"
#include "display/utils_display.h"
#include "services/cwareloftfeedbackandreminderinterface.h"
#include "services/requestheaders.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Status = MyAllFeedbackListview::statusContent;

namespace {

// The titles travel in the same data type as an entry, so they can be added to the model like one
// and take row 0.
StoreService::_MyFeedbackData titles()
{
    StoreService::_MyFeedbackData row;
    row.app_name = QStringLiteral("App");
    row.app_version = QStringLiteral("Version");
    row.content_title = QStringLiteral("Content");
    row.fedbak_time = QStringLiteral("Time");
    row.reply_content = QStringLiteral("Answer");
    return row;
}

Status statusOf(const MyAllFeedbackListview &list, int row)
{
    return list.model()->index(row, 0).data(MyAllFeedbackListview::kStatusRole).value<Status>();
}

// Derives the link from three stored flags. A cut answer gives "More"; after a click it is no
// longer elided, and "Collapse" follows if it has over three lines. An answer that fits without a
// click gives "none".
QString linkOf(const Status &status)
{
    if (status.elided && !status.expandClicked)
        return QStringLiteral("More");
    if (!status.elided && status.expandClicked && status.overThreeLines)
        return QStringLiteral("Collapse");
    return QStringLiteral("none");
}

// Until the rows' heights stop changing: each paint stores what it measured.
bool settle(MyAllFeedbackListview &list)
{
    // Empty at first, so a list with rows needs at least two repaints before its heights can count
    // as stable.
    QList<int> before;
    return QTest::qWaitFor([&]() {
        list.viewport()->repaint();
        QList<int> now;
        for (int row = 0; row < list.model()->rowCount(); ++row)
            now << list.visualRect(list.model()->index(row, 0)).height();
        const bool same = now == before;
        before = now;
        return same;
    });
}

// Rows with nothing but a name, made without the server, for tests where the number of rows
// matters and the answers don't.
QList<StoreService::_MyFeedbackData> unanswered(int count)
{
    QList<StoreService::_MyFeedbackData> rows;
    for (int n = 0; n < count; ++n) {
        StoreService::_MyFeedbackData row;
        row.app_name = QStringLiteral("Application %1").arg(n);
        rows << row;
    }
    return rows;
}

int lineHeight()
{
    // answersFoldScript divides row heights by this value, so the font and its 14 px size have to
    // match those the list uses for answers.
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return QFontMetrics(font).height();
}

} // namespace

// The user's feedback list: the store's answers (given through the
// store-server stand-in's control route) cut to three lines with "More"
// and "Collapse", the rows' heights, the title row, clearing and paging.
class TestMyFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void answersFoldScript_data();
    void answersFoldScript();
    void wideningDropsTheLink();
    void clearKeepsTitlesAndPlace();
    void pagesOncePastTheMark();
    void looks();

private:
    QList<StoreService::_MyFeedbackData> servedFeedback(const QStringList &answers);
    MyAllFeedbackListview *showList(const QList<StoreService::_MyFeedbackData> &rows, const QSize &size);

    StagedServer m_staged;
    std::unique_ptr<CWareloftFeedbackAndReminderInterface> m_client;
    std::unique_ptr<QWidget> m_window;
};

void TestMyFeedback::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    RequestHeaders::setTokenLookup([]() { return QStringLiteral("tester"); });
    m_client = std::make_unique<CWareloftFeedbackAndReminderInterface>();
    m_client->start();
}

void TestMyFeedback::cleanupTestCase()
{
    // The client goes first, so the token lookup remains available for as long as it exists.
    m_client.reset();
    RequestHeaders::setTokenLookup(nullptr);
}

void TestMyFeedback::init()
{
    QVERIFY(m_staged.server().reset());
    // Assigning the new window deletes the previous one, along with the list it owns.
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 500);
}

// One entry posted per answer, each answered so (an empty answer: none),
// and read back as the list's page 1.
QList<StoreService::_MyFeedbackData> TestMyFeedback::servedFeedback(const QStringList &answers)
{
    // Each entry is posted and finished before the next, so the i-th answer belongs to entry i +
    // 1. The numbering starts at 1 for a server that was just reset. A timeout or a failed answer
    // gives an empty list, which callers catch by comparing the size.
    for (int i = 0; i < answers.size(); ++i) {
        const QVariantMap fields{{QStringLiteral("app_id"), 10001 + i},
                                 {QStringLiteral("app_name"), QStringLiteral("Application %1").arg(i + 1)},
                                 {QStringLiteral("app_version"), QStringLiteral("1.%1").arg(i)}};
        // A new spy for each post, made before the request goes out, so one finished signal means
        // this very post.
        QueuedSpy posted(m_client.get(), &CWareloftFeedbackAndReminderInterface::sigPostMainFeedBackRequestFinished);
        m_client->postMainFeedBackRequest(fields, false);
        if (!QTest::qWaitFor([&posted]() { return posted.count() == 1; }, 60000))
            return {};
        if (!answers.at(i).isEmpty() && !m_staged.server().answerFeedback(i + 1, answers.at(i)))
            return {};
    }
    QList<StoreService::_MyFeedbackData> rows;
    bool heard = false;
    // Context object for the connection below. It is destroyed when the function returns, which
    // disconnects the lambda before its references to rows and heard could dangle.
    QObject here;
    connect(m_client.get(), &CWareloftFeedbackAndReminderInterface::sigGetMyfeedbackPageContentFinished, &here,
            [&](qulonglong, StoreService::ServicesInterface, const StoreService::MyFeedbackPageInfo &page) {
                rows = page.rows;
                heard = true;
            });
    m_client->getMyFeedbackPageContent(1);
    if (!QTest::qWaitFor([&heard]() { return heard; }, 60000))
        return {};
    return rows;
}

MyAllFeedbackListview *TestMyFeedback::showList(const QList<StoreService::_MyFeedbackData> &rows, const QSize &size)
{
    auto *list = new MyAllFeedbackListview(m_window.get());
    list->resize(size);
    // The titles must be added first, because the tests take row 0 for the title row.
    list->addFeedbackModelItem(titles());
    list->addFeedbackModelItems(rows);
    // Arms paging; until this is set, the list regards a page as already requested.
    list->setIsRequestingFeedbackPage(false);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()) || !settle(*list))
        return nullptr;
    return list;
}

void TestMyFeedback::answersFoldScript_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QList<Step>>("steps");
    const QString longAnswer =
        QStringLiteral("Thank you for telling us. The maker has fixed the fault in the next version. ").repeated(4);
    // state: "link=<More|Collapse|none> lines=<answer lines shown + link line>"
    QTest::newRow("short-answer-no-link")
        << QStringLiteral("Fixed.") << QList<Step>{{"settle", "link=none lines=1"}, {"click link", "link=none lines=1"}};
    QTest::newRow("no-answer-no-link")
        << QString() << QList<Step>{{"settle", "link=none lines=1"}};
    // Cut, the answer takes three lines plus the link line, so 4. Unfolded, its line count depends
    // on the font and is written as "all+1".
    QTest::newRow("long-answer-more-collapse")
        << longAnswer
        << QList<Step>{{"settle", "link=More lines=4"},
                       {"click link", "link=Collapse lines=all+1"},
                       {"click link", "link=More lines=4"}};
}

void TestMyFeedback::answersFoldScript()
{
    QFETCH(QString, answer);
    QFETCH(QList<Step>, steps);
    const QList<StoreService::_MyFeedbackData> rows = servedFeedback({answer});
    QCOMPARE(rows.size(), 1);
    // An entry without an answer reads as received.
    QCOMPARE(rows.first().reply_content, answer.isEmpty() ? QStringLiteral("Your feedback is received") : answer);
    MyAllFeedbackListview *list = showList(rows, QSize(900, 500));
    QVERIFY(list);
    const int h = lineHeight();
    runSteps(
        steps,
        [&](const QString &input) {
            if (input == QLatin1String("click link")) {
                // The list itself reports where its link is. If that area is empty, the click goes
                // to its corner, and a short answer must stay as it was.
                const QRect link = list->linkRect(list->model()->index(1, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, link.isEmpty() ? link.topLeft() : link.center());
            }
            QVERIFY(settle(*list));
        },
        [&](const QString &expected) {
            const Status status = statusOf(*list, 1);
            const int height = list->visualRect(list->model()->index(1, 0)).height();
            // Of the row's height, 40 px are not text. With a line height of 20, a cut answer is
            // 120 px high and gives (120 - 40) / 20 = 4. At the least height of 60, a line height
            // of 21 gives 20 / 21 = 0, which is why that case is set to 1 below.
            const int lines = (height - 40) / h;
            QString shown = QString::number(lines);
            // "all+1": more than three lines and the link line.
            if (expected.endsWith(QLatin1String("all+1")) && lines > 4)
                shown = QStringLiteral("all+1");
            // Rows are never lower than 60 px.
            if (height == 60 && lines < 1)
                shown = QStringLiteral("1");
            return QStringLiteral("link=%1 lines=%2").arg(linkOf(status), shown);
        });
    // A press on the title row's answer changes nothing.
    const Status before = statusOf(*list, 0);
    const QRect header = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(header.right() - 100, header.bottom() - 25));
    QCOMPARE(statusOf(*list, 0), before);
}

void TestMyFeedback::wideningDropsTheLink()
{
    const QString answer = QStringLiteral("An answer of a few words that needs four lines when narrow.");
    const QList<StoreService::_MyFeedbackData> rows = servedFeedback({answer});
    QCOMPARE(rows.size(), 1);
    MyAllFeedbackListview *list = showList(rows, QSize(700, 400));
    QVERIFY(list);
    QCOMPARE(linkOf(statusOf(*list, 1)), QStringLiteral("More"));
    // Wide enough for the whole answer within three lines. The repaints in settle measure it anew,
    // the cut is lifted, and as the link was never clicked no "Collapse" takes its place.
    list->resize(2400, 400);
    QVERIFY(settle(*list));
    QCOMPARE(linkOf(statusOf(*list, 1)), QStringLiteral("none"));
    QCOMPARE(list->visualRect(list->model()->index(1, 0)).height(), 60);
    // A paint that measures the same stores nothing.
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);
    list->viewport()->repaint();
    QCOMPARE(changes.count(), 0);
}

void TestMyFeedback::clearKeepsTitlesAndPlace()
{
    MyAllFeedbackListview *list = showList(unanswered(30), QSize(900, 400));
    QVERIFY(list);
    QCOMPARE(list->feedbackItemModelCount(), 30);
    // Adding an empty page must leave the list as it is.
    list->addFeedbackModelItems({});
    QCOMPARE(list->feedbackItemModelCount(), 30);
    // Clears a list that is scrolled away from its top, not one in its initial position.
    list->verticalScrollBar()->setValue(3);
    list->clearFeedbackModel();
    // The count covers entries only; the title row is still in the model, as the next check shows.
    QCOMPARE(list->feedbackItemModelCount(), 0);
    QCOMPARE(list->model()->index(0, 0).data().value<StoreService::MyFeedbackData>().app_name, QStringLiteral("App"));
}

void TestMyFeedback::pagesOncePastTheMark()
{
    MyAllFeedbackListview *list = showList(unanswered(30), QSize(900, 400));
    QVERIFY(list);
    QSignalSpy paging(list, &MyAllFeedbackListview::needRequestNextPage);
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // Still past the mark, but a page has already been asked for, so the signal count stays at 1.
    // The step back also matters later: setting the bar to the value it already has would emit
    // nothing, and the second request could not be triggered.
    bar->setValue(bar->maximum() - 1);
    QCOMPARE(paging.count(), 1);
    list->setIsRequestingFeedbackPage(false);
    bar->setValue(bar->maximum());
    QCOMPARE(paging.count(), 2);
}

void TestMyFeedback::looks()
{
    // One short answer, one entry without any and one long enough to be cut, so the pictures show
    // the three kinds of row together.
    const QList<StoreService::_MyFeedbackData> rows = servedFeedback(
        {QStringLiteral("Fixed in version 2."), QString(),
         QStringLiteral("Thank you for telling us. The maker has fixed the fault in the next version. ").repeated(3)});
    QCOMPARE(rows.size(), 3);
    MyAllFeedbackListview *list = showList(rows, QSize(900, 500));
    QVERIFY(list);
    QVERIFY(WidgetPictures::saveInBothPalettes(list, QStringLiteral("my-feedback")));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below for the test to link.
QTEST_MAIN(TestMyFeedback)
#include "tst_myfeedback.moc"
