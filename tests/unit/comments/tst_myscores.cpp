/*
 * Shows a MyAllScoreListview in a real window and checks its text, row geometry, paging signal and
 * painted gold pixels. Several cases hand showList rows built on the spot, while one rates two
 * applications through the score client and reads the rows back through the comments client. Both
 * clients talk to the same staged server under the same token, which is why a rating sent by one
 * is listed by the other. The server and the window are renewed before each test function and data
 * row, so a list pointer from showList is good only within the run that asked for it.
 */
#include "mycommentrows.h"
#include "../widgets/widgetkit.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "controls/comments/myallscorelistview.h"
#include "display/utils_display.h"
#include "services/cappscoreservicesinterface.h"
#include "services/cwareloftcommentsinterface.h"
#include "services/requestheaders.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Counts exact matches of the star colour. Blended pixels at a star's edge do not count, so
// callers compare amounts roughly or with zero. Alpha plays no part, since both sides go through
// rgb().
int goldPixels(const QImage &image, const QRect &area)
{
    const QColor gold(QStringLiteral("#FFCC00"));
    int count = 0;
    // QRect's bottom and right are inclusive, hence <=: a row with top 60 and height 60 covers 60
    // to 119. The image bounds cut off a row that reaches past the picture.
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == gold.rgb())
                ++count;
    return count;
}

} // namespace

// The user's ratings list: the stars and their words, the rows' heights,
// the header, paging and clearing; the rows served by the store-server
// stand-in after the user rated through the score client.
class TestMyScores : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void starWords_data();
    void starWords();
    void servedRatingsShowTheirStars();
    void rowHeightFollowsTheName_data();
    void rowHeightFollowsTheName();
    void pagesOnceAndClears();
    void looks();

private:
    // The list belongs to m_window and is not to be deleted by the caller. Null means the window
    // was never exposed, so callers check it first.
    MyAllScoreListview *showList(const QList<StoreService::_MyScoreData> &rows);
    QList<StoreService::_MyScoreData> servedScores();
    bool rate(const QString &appid, int star);

    StagedServer m_staged;
    std::unique_ptr<CWareloftCommentsInterface> m_comments;
    std::unique_ptr<CAppScoreServicesInterface> m_scores;
    std::unique_ptr<QWidget> m_window;
};

void TestMyScores::initTestCase()
{
    WidgetKit::useToolkitStyle();
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    // Both clients send this token, which makes them the same user to the server.
    RequestHeaders::setTokenLookup([]() { return QStringLiteral("rater"); });
    m_comments = std::make_unique<CWareloftCommentsInterface>();
    m_comments->start();
    m_scores = std::make_unique<CAppScoreServicesInterface>();
    m_scores->start();
}

void TestMyScores::cleanupTestCase()
{
    m_scores.reset();
    m_comments.reset();
    RequestHeaders::setTokenLookup(nullptr);
}

void TestMyScores::init()
{
    // Ratings left from an earlier function would break the count of exactly two served rows.
    QVERIFY(m_staged.server().reset());
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 500);
}

MyAllScoreListview *TestMyScores::showList(const QList<StoreService::_MyScoreData> &rows)
{
    auto *list = new MyAllScoreListview(m_window.get());
    list->resize(m_window->size());
    // The first item becomes the header, model row 0. Data row n of the argument therefore sits at
    // model row n + 1, and getModelItemCount() leaves the header out.
    list->addModelItem(StoreService::_MyScoreData());
    for (const auto &row : rows)
        list->addModelItem(row);
    list->setIsRequestingScorePage(false);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // repaint() paints before it returns, so row heights measured while painting are already on
    // their way when the caller looks.
    list->viewport()->repaint();
    return list;
}

bool TestMyScores::rate(const QString &appid, int star)
{
    bool heard = false;
    StoreService::ServicesInterface outcome = StoreService::ServicesNetworkError;
    qulonglong asked = 0;
    // Context of the connection below: when it is destroyed on return, the connection goes too, so
    // a late reply cannot write to locals that no longer exist.
    QObject here;
    connect(m_scores.get(), &CAppScoreServicesInterface::sigReplyPutAppScore, &here,
            [&](qulonglong id, StoreService::ServicesInterface ret, QString, int) {
                if (id == asked) {
                    outcome = ret;
                    heard = true;
                }
            });
    // The lambda reads this id by reference, and replies to other requests are passed over. On a
    // timeout the function returns false whatever the outcome holds.
    asked = m_scores->putAppScore(appid, star);
    return QTest::qWaitFor([&heard]() { return heard; }, 60000) && outcome == StoreService::ServicesSuccess;
}

QList<StoreService::_MyScoreData> TestMyScores::servedScores()
{
    QList<StoreService::_MyScoreData> rows;
    // The outcome is not looked at here; the caller's check of the row count notices a failed
    // read.
    answerOf(
        m_comments.get(), &CWareloftCommentsInterface::sigGetAllmyScoreFinish,
        [&](StoreService::ServicesInterface, const StoreService::MyScorePageComment &page) { rows = page.rows; },
        [&]() { return m_comments->getAllMyApplicationScore(1); });
    return rows;
}

void TestMyScores::starWords_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("words");
    QTest::newRow("none") << 0 << QStringLiteral("0 stars");
    QTest::newRow("one") << 1 << QStringLiteral("1 star");
    QTest::newRow("three") << 3 << QStringLiteral("3 stars");
    QTest::newRow("five") << 5 << QStringLiteral("5 stars");
}

void TestMyScores::starWords()
{
    QFETCH(int, score);
    QFETCH(QString, words);
    QCOMPARE(MyAllSocreListviewDelegate::starCountText(score), words);
}

void TestMyScores::servedRatingsShowTheirStars()
{
    QVERIFY(rate(QStringLiteral("10001"), 5));
    QVERIFY(rate(QStringLiteral("10006"), 1));
    const QList<StoreService::_MyScoreData> rows = servedScores();
    QCOMPARE(rows.size(), 2);
    QList<StoreService::_MyScoreData> shown = rows;
    // A copy of a served row with the score set to 0, so the stars are what differs in its
    // painting.
    StoreService::_MyScoreData none = rows.first();
    none.score = 0;
    shown << none;
    MyAllScoreListview *list = showList(shown);
    QVERIFY(list);
    QCOMPARE(list->getModelItemCount(), 3);
    const QImage picture = list->grab().toImage();
    auto gold = [&](int row) { return goldPixels(picture, list->visualRect(list->model()->index(row, 0))); };
    QCOMPARE(gold(0), 0); // the header: titles, no stars
    int five = 0;
    int one = 0;
    for (int row = 1; row <= 2; ++row) {
        // The order in which the server lists the two ratings is not assumed: each row is assigned
        // by its own score.
        const int score = list->model()->index(row, 0).data().value<StoreService::MyScoreData>().score;
        (score == 5 ? five : one) = gold(row);
    }
    // Five stars should hold about five times the gold of one; a factor of 3 leaves room for
    // blended edges. With 100 pixels for one star, five need at least 301.
    QVERIFY2(five > 0 && one > 0 && five > 3 * one, qPrintable(QStringLiteral("%1 / %2").arg(five).arg(one)));
    QCOMPARE(gold(3), 0);
}

void TestMyScores::rowHeightFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taller");
    QTest::newRow("one-line") << QStringLiteral("Editor") << false;
    QTest::newRow("many-lines")
        << QStringLiteral("An application whose name is long enough to wrap over several lines of its cell") << true;
}

void TestMyScores::rowHeightFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(bool, taller);
    StoreService::_MyScoreData row;
    row.app_name = name;
    row.score = 4;
    MyAllScoreListview *list = showList({row});
    QVERIFY(list);
    const QModelIndex index = list->model()->index(1, 0);
    // A wrapped row may get its height only after a paint, so this waits for it. The one-line case
    // passes at once and is compared exactly below.
    QTRY_VERIFY(!taller || list->visualRect(index).height() > 60);
    if (!taller)
        QCOMPARE(list->visualRect(index).height(), 60);
    QFont font = Utils::getRegularFont();
    // The same font size as the name is measured with: a tall row is 40 plus whole text lines.
    // With h = 20, three lines give 100, and (100 - 40) % 20 is 0.
    font.setPixelSize(14);
    const int h = QFontMetrics(font).height();
    if (taller)
        QCOMPARE((list->visualRect(index).height() - 40) % h, 0);
    // A paint that measures the same stores nothing.
    QSignalSpy changes(list->model(), &QAbstractItemModel::dataChanged);
    // A paint that reported a change every time would make the view schedule another paint, and so
    // on without end.
    list->viewport()->repaint();
    QCOMPARE(changes.count(), 0);
}

void TestMyScores::pagesOnceAndClears()
{
    QList<StoreService::_MyScoreData> rows;
    // Forty rows of at least 60 pixels far exceed the 500 pixel window, so there is a range to
    // scroll.
    for (int n = 0; n < 40; ++n) {
        StoreService::_MyScoreData row;
        row.app_name = QStringLiteral("Application %1").arg(n);
        row.score = n % 6;
        row.publish_time = QStringLiteral("2024-05-06 10:00:00");
        rows << row;
    }
    MyAllScoreListview *list = showList(rows);
    QVERIFY(list);
    QSignalSpy paging(list, &MyAllScoreListview::needRequestNextPage);
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    bar->setValue(0);
    // The bottom is reached a second time with no page added in between, which must not ask again.
    bar->setValue(bar->maximum());
    QCOMPARE(paging.count(), 1);
    list->clear();
    QCOMPARE(list->getModelItemCount(), 0);
    // clear() keeps the header: no data items, but one model row.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(bar->value(), 0);
}

void TestMyScores::looks()
{
    QList<StoreService::_MyScoreData> rows;
    for (int n = 0; n <= 5; ++n) {
        StoreService::_MyScoreData row;
        row.app_name = n == 2 ? QStringLiteral("An application with a name long enough to wrap in its cell")
                              : QStringLiteral("Application %1").arg(n);
        row.score = n;
        row.publish_time = QStringLiteral("2024-05-0%1 10:00:00").arg(n + 1);
        rows << row;
    }
    MyAllScoreListview *list = showList(rows);
    QVERIFY(list);
    // Passes when the pictures could be saved; how they look is not compared here.
    QVERIFY(WidgetPictures::saveInBothPalettes(list, QStringLiteral("my-ratings")));
}

QTEST_MAIN(TestMyScores)
#include "tst_myscores.moc"
