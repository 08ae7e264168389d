/*
 * Checks a row of rating stars: which stars are lit, what the tool tip says, which clicks are
 * reported and how the row reacts to new sizes and totals. The main test runs scripts in which a
 * "new" step builds the row and its click spy, apply() carries out the later steps on that row,
 * and state() renders each star and sums the row up in one line. A script must therefore begin
 * with "new". The remaining tests build their own rows or stars for cases the script verbs do not
 * cover.
 */
#include "controls/scorecontainer.h"
#include "scriptsteps.h"
#include "widgetpictures.h"

#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// A star's centre as it shows on white: * highlighted, . in the default
// disable colour, r in red, ? anything else.
QChar shade(starContainer *star)
{
    // The star is painted over white, so a translucent colour shows as its blend with white, and a
    // star that draws nothing stays white.
    QImage picture(star->size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    star->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    // One pixel stands for the whole star, (8, 8) for a star of 16. This works because the shape
    // is filled at its centre.
    const QColor centre = picture.pixelColor(star->width() / 2, star->height() / 2);
    if (centre == scoreContainer::highlightColor())
        return QLatin1Char('*');
    if (centre == QColor(Qt::red))
        return QLatin1Char('r');
    // Black at alpha 0.1 over white.
    if (qAbs(centre.red() - 230) <= 1 && centre.red() == centre.green() && centre.green() == centre.blue())
        return QLatin1Char('.');
    // A tenth of black over white leaves 255 x 0.9 = 229.5, which is why 229 to 231 counts as the
    // disable colour above. Any other shade ends here and makes the state differ from the expected
    // one.
    return QLatin1Char('?');
}

} // namespace

class TestStarRatings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void script_data();
    void script();
    void sameTotalKeepsStars();
    void clickOnAStarNotOfTheRow();
    void starWithoutPictureDrawsNothing();
    void pictures();

private:
    void apply(const QString &input);
    QString state() const;

    // Stays null until a script's "new" step, so the tests outside the scripts must not call
    // apply() or state().
    std::unique_ptr<scoreContainer> m_row;
    std::unique_ptr<QSignalSpy> m_clicks;
};

// Drops the spy before the row it watches. Both are null after a test that built its own row, and
// resetting them then does nothing.
void TestStarRatings::cleanup()
{
    m_clicks.reset();
    m_row.reset();
}

void TestStarRatings::script_data()
{
    QTest::addColumn<QList<Step>>("steps");

    // state: the stars as they show, the highlight count, the tool tip (the
    // rating it describes, or none), the clicks reported so far, the size
    // of a star and the row's spacing.
    QTest::newRow("a row shows its highlight count from the start")
        << QList<Step>{{"new editor 3 5", "stars=***.. count=3 tip=none clicks=- size=16 gap=4"}};
    // The count given at construction lights stars but sets no tool tip. Only the later highlight
    // steps do, so a fresh row shows tip=none.
    QTest::newRow("each count from 1 to 5 describes its rating")
        << QList<Step>{{"new view 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"highlight 1", "stars=*.... count=1 tip=1 clicks=- size=16 gap=4"},
                       {"highlight 2", "stars=**... count=2 tip=2 clicks=- size=16 gap=4"},
                       {"highlight 3", "stars=***.. count=3 tip=3 clicks=- size=16 gap=4"},
                       {"highlight 4", "stars=****. count=4 tip=4 clicks=- size=16 gap=4"},
                       {"highlight 5", "stars=***** count=5 tip=5 clicks=- size=16 gap=4"}};
    // The count is cut to the total, 7 becoming 5, yet the tool tip is cleared and does not fall
    // back to the one for 5.
    QTest::newRow("a count above the total lights all and clears the tool tip")
        << QList<Step>{{"new view 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"highlight 4", "stars=****. count=4 tip=4 clicks=- size=16 gap=4"},
                       {"highlight 7", "stars=***** count=5 tip=none clicks=- size=16 gap=4"}};
    QTest::newRow("a negative count lights none and clears the tool tip")
        << QList<Step>{{"new view 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"highlight 2", "stars=**... count=2 tip=2 clicks=- size=16 gap=4"},
                       {"highlight -1", "stars=..... count=0 tip=none clicks=- size=16 gap=4"}};
    QTest::newRow("a count of 0 lights none and clears the tool tip")
        << QList<Step>{{"new view 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"highlight 5", "stars=***** count=5 tip=5 clicks=- size=16 gap=4"},
                       {"highlight 0", "stars=..... count=0 tip=none clicks=- size=16 gap=4"}};
    // Clicks are reported as positions counted from 0, so the third star gives 2. The row does not
    // light stars by itself: that is left to whoever receives the signal.
    QTest::newRow("an editing row reports the star clicked, its highlighting stays")
        << QList<Step>{{"new editor 1 5", "stars=*.... count=1 tip=none clicks=- size=16 gap=4"},
                       {"click 2", "stars=*.... count=1 tip=none clicks=2 size=16 gap=4"},
                       {"click 0", "stars=*.... count=1 tip=none clicks=2,0 size=16 gap=4"},
                       {"click 4", "stars=*.... count=1 tip=none clicks=2,0,4 size=16 gap=4"}};
    QTest::newRow("other buttons do not click")
        << QList<Step>{{"new editor 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"rightclick 2", "stars=..... count=0 tip=none clicks=- size=16 gap=4"}};
    // The editing state is consulted at the time of the click, so "editor on" makes an existing
    // row report without being rebuilt.
    QTest::newRow("a row that is not editing reports nothing")
        << QList<Step>{{"new view 2 5", "stars=**... count=2 tip=none clicks=- size=16 gap=4"},
                       {"click 2", "stars=**... count=2 tip=none clicks=- size=16 gap=4"},
                       {"editor on", "stars=**... count=2 tip=none clicks=- size=16 gap=4"},
                       {"click 3", "stars=**... count=2 tip=none clicks=3 size=16 gap=4"}};
    // The new colour also covers the three lit stars although the count stays at 3. Setting the
    // same count again has to repaint, or the last step would still show rrrrr.
    QTest::newRow("the disable colour covers every star until the next highlight")
        << QList<Step>{{"new view 0 5", "stars=..... count=0 tip=none clicks=- size=16 gap=4"},
                       {"highlight 3", "stars=***.. count=3 tip=3 clicks=- size=16 gap=4"},
                       {"disable red", "stars=rrrrr count=3 tip=3 clicks=- size=16 gap=4"},
                       {"highlight 3", "stars=***rr count=3 tip=3 clicks=- size=16 gap=4"}};
    // The highlight count outlives a total of 0, so the row of six lights two stars again. A
    // negative total acts like 0.
    QTest::newRow("a new total rebuilds the stars with the highlight count")
        << QList<Step>{{"new view 2 5", "stars=**... count=2 tip=none clicks=- size=16 gap=4"},
                       {"total 3", "stars=**. count=2 tip=none clicks=- size=16 gap=4"},
                       {"total 0", "stars= count=2 tip=none clicks=- size=16 gap=4"},
                       {"total -2", "stars= count=2 tip=none clicks=- size=16 gap=4"},
                       {"total 6", "stars=**.... count=2 tip=none clicks=- size=16 gap=4"}};
    QTest::newRow("star size and spacing")
        << QList<Step>{{"new view 1 3", "stars=*.. count=1 tip=none clicks=- size=16 gap=4"},
                       {"size 24", "stars=*.. count=1 tip=none clicks=- size=24 gap=4"},
                       {"spacing 8", "stars=*.. count=1 tip=none clicks=- size=24 gap=8"}};
}

void TestStarRatings::script()
{
    QFETCH(QList<Step>, steps);
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) { return state(); });
}

void TestStarRatings::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QString verb = words.value(0);
    if (verb == QLatin1String("new")) {
        // The old spy must go before the assignment below deletes the row it watches.
        m_clicks.reset();
        // The words after "new" are the mode, the highlight count and the total. A missing number
        // reads as an empty string and becomes 0.
        m_row = std::make_unique<scoreContainer>(nullptr, words.value(1) == QLatin1String("editor"), words.value(2).toInt(),
                                                 words.value(3).toInt());
        m_clicks = std::make_unique<QSignalSpy>(m_row.get(), &scoreContainer::starClick);
        m_row->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_row.get()));
    } else if (verb == QLatin1String("highlight")) {
        m_row->setHighlightCount(words.value(1).toInt());
    } else if (verb == QLatin1String("click") || verb == QLatin1String("rightclick")) {
        const QList<starContainer *> stars = m_row->findChildren<starContainer *>();
        // Leaves the function before stars.at() is reached with a position past the end, for which
        // at() asserts.
        QVERIFY(words.value(1).toInt() < stars.size());
        QTest::mouseClick(stars.at(words.value(1).toInt()), verb == QLatin1String("click") ? Qt::LeftButton : Qt::RightButton);
    } else if (verb == QLatin1String("editor")) {
        m_row->setIsEditor(words.value(1) == QLatin1String("on"));
    } else if (verb == QLatin1String("disable")) {
        m_row->setDisableColor(QColor(words.value(1)));
    } else if (verb == QLatin1String("total")) {
        // As the new total may leave old stars waiting for deletion, the flush below keeps state()
        // from counting them.
        m_row->setTotalCount(words.value(1).toInt());
        // Stars of the earlier total go at the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (verb == QLatin1String("size")) {
        m_row->setStarSize(words.value(1).toInt());
    } else if (verb == QLatin1String("spacing")) {
        m_row->setStarSpacing(words.value(1).toInt());
    } else {
        QFAIL(qPrintable(QLatin1String("unknown input: ") + input));
    }
}

// Draws the stars in the order findChildren() returns them, which must match their order in the
// row for a string like "***.." to make sense. The size is that of the last star.
QString TestStarRatings::state() const
{
    QString stars;
    int size = 0;
    for (starContainer *star : m_row->findChildren<starContainer *>()) {
        stars += shade(star);
        size = star->width();
    }
    QString tip = QStringLiteral("none");
    // The tool tip is recognised by comparing it with the text for each rating, so the expected
    // states hold a number and no wording. A text that matches none of the five is reported as
    // "other".
    for (int count = 1; count <= 5; ++count) {
        if (!m_row->toolTip().isEmpty() && m_row->toolTip() == scoreContainer::toolTipFor(count))
            tip = QString::number(count);
    }
    if (tip == QLatin1String("none") && !m_row->toolTip().isEmpty())
        tip = QStringLiteral("other");
    QStringList clicks;
    for (const QList<QVariant> &click : *m_clicks)
        clicks << QString::number(click.at(0).toInt());
    // With no star to measure, the size is given as 16, so the rows with a total of 0 can expect
    // the usual ending.
    return QStringLiteral("stars=%1 count=%2 tip=%3 clicks=%4 size=%5 gap=%6")
        .arg(stars)
        .arg(m_row->getHighligntCount())
        .arg(tip, clicks.isEmpty() ? QStringLiteral("-") : clicks.join(QLatin1Char(',')))
        .arg(stars.isEmpty() ? 16 : size)
        .arg(m_row->layout()->spacing());
}

void TestStarRatings::sameTotalKeepsStars()
{
    scoreContainer row(nullptr, false, 2, 5);
    const QList<starContainer *> before = row.findChildren<starContainer *>();
    // The guarded pointer turns null if the star is deleted, whereas the plain pointers in the
    // list would not show it.
    QPointer<starContainer> first = before.value(0);
    row.setTotalCount(5);
    // Carries out any pending deletion now, so that stars replaced with deleteLater() could not
    // pass as kept.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first);
    QCOMPARE(row.findChildren<starContainer *>(), before);
    QCOMPARE(row.getTotalCount(), 5);
    QCOMPARE(row.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(row.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

void TestStarRatings::clickOnAStarNotOfTheRow()
{
    // A star of another row, wired to this one: reported as -1.
    scoreContainer row(nullptr, true, 0, 5);
    starContainer stranger;
    stranger.resize(16, 16);
    QSignalSpy clicks(&row, &scoreContainer::starClick);
    // The slot is called by name, so name and argument type must match its declaration. Within one
    // thread the call is direct, and the spy can be read right after it. The row is made editing,
    // as clicks are reported only then.
    QMetaObject::invokeMethod(&row, "handleStar", Q_ARG(starContainer *, &stranger));
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), -1);
}

void TestStarRatings::starWithoutPictureDrawsNothing()
{
    starContainer star;
    star.setFixedSize(16, 16);
    star.setIcon(QStringLiteral("/nonexistent/star.svg"));
    QPalette colours = star.palette();
    // Red would give away anything painted in the palette's text colour, while the white of the
    // image must survive at the centre.
    colours.setColor(QPalette::WindowText, Qt::red);
    star.setPalette(colours);
    QImage picture(star.size(), QImage::Format_ARGB32);
    picture.fill(Qt::white);
    star.render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(picture.pixelColor(8, 8), QColor(Qt::white));
}

void TestStarRatings::pictures()
{
    // The host owns both rows and deletes them at the end of the function. The larger row needs 5
    // x 24 + 4 x 8 = 152 pixels for stars and gaps, which fits the width of 240.
    QWidget host;
    host.resize(240, 90);
    auto *view = new scoreContainer(&host, false, 3, 5);
    view->move(10, 10);
    auto *editor = new scoreContainer(&host, true, 5, 5);
    editor->setStarSize(24);
    editor->setStarSpacing(8);
    editor->move(10, 40);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("stars-three-of-five-and-five-of-five")));
    // 0.1 x 255 is 25.5, rounded to an alpha of 26. Setting the colour covers the three lit stars
    // of the upper row, and a count of 0 clears the lower one.
    view->setDisableColor(QColor(0, 0, 0, qRound(0.1 * 255)));
    editor->setHighlightCount(0);
    QVERIFY(WidgetPictures::saveInBothPalettes(&host, QStringLiteral("stars-none")));
}

// The row and star widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestStarRatings)
#include "tst_starratings.moc"
