/*
 * Checks the text labels, the wrapping label and the line label through their public results: full
 * text, shown text, tool tip, size and signals. Expected values are computed beside the label with
 * font metrics, a QTextDocument or the Utils helpers rather than written down, so they follow the
 * font of the machine. Table-driven tests take their rows from the matching _data method, set up a
 * fresh widget, act on it and then compare. Cursor position and tool tip belong to the whole
 * application, so they are put back before each test. Many tests finish by saving pictures of the
 * state they reached.
 */
#include "widgetkit.h"
#include "widgetpictures.h"

#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

namespace {

// Must be wider than 300 pixels in the test font, since the row with text width 500 on a 300 label
// expects it to be shortened. kShort must fit wherever it is used.
const QString kLong = QStringLiteral("Orvane Office Suite with a very long descriptive application name");
const QString kShort = QStringLiteral("Notes");

// How the label's rich-text branch shortens: the same document steps.
QString richElided(const QString &html, const QFont &labelFont, int available)
{
    // The label's result is compared with this one, so the steps and their order matter: measure,
    // delete from the end, then append the dots.
    QTextDocument document;
    // The default margin would count towards the document's width and make a text that just fits
    // look too wide.
    document.setDocumentMargin(0);
    document.setHtml(html);
    // A width of -1 turns wrapping off, so size().width() is the length of the text on one line.
    document.setTextWidth(-1);
    // Rounding up treats part of a pixel as a whole one: a text 140.3 wide counts as 141 and does
    // not fit into 140.
    if (available >= int(std::ceil(document.size().width())))
        return document.toPlainText();
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    const int ellipsis = QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("..."));
    // Room for the dots is set aside before anything is deleted. With 4 pixels available the limit
    // is negative, so the width never satisfies it; the position test ends the loop at the empty
    // document, and the result is the dots alone.
    while (document.size().width() > available - ellipsis && cursor.position() > 0) {
        cursor.deletePreviousChar();
    }
    cursor.insertHtml(QStringLiteral("..."));
    return document.toPlainText();
}

// The pointer comes onto the label at (5, 5).
void enter(QWidget *label)
{
    // Both steps are needed. The event alone leaves the real cursor elsewhere, and hoverScript()
    // shows that an enter event counts as hovering only while the cursor is really over the label.
    // sendEvent() delivers at once, so callers can check the effect on the next line.
    WidgetKit::movePointerOnto(label, QPoint(5, 5));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(label, &enter);
}

} // namespace

// The kit's text labels offscreen: how they shorten, wrap and report the
// pointer, with pictures of each state in both palettes.
class TestTextLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared, initTestCase() once at the start and init()
    // before every data row. A slot ending in _data feeds the test of the same name and is not run
    // as a test itself.
    void initTestCase();
    void init();

    void plainElision_data();
    void plainElision();
    void theSameTextAgainFitsWhatChanged_data();
    void theSameTextAgainFitsWhatChanged();
    void anEmptyTextKeepsWhatIsShown();
    void outsideTextIsShownAsItStands();
    void richElision_data();
    void richElision();
    void widthTypeSizesTheLabelInALayout();
    void hoverScript();
    void leftReleasesClick_data();
    void leftReleasesClick();
    void delayedToolTip();
    void delayedToolTipOfBlankTextShowsNothing();
    void leavingEarlyShowsNoToolTip();
    void wrappedLines_data();
    void wrappedLines();
    void verticalLineFillsTheRow();
};

void TestTextLabels::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestTextLabels::init()
{
    // A cursor left on a label by the row before would change what the next one reports, and a
    // tool tip still showing would upset the tests that expect none.
    WidgetKit::movePointerAway();
    QToolTip::hideText();
}

void TestTextLabels::plainElision_data()
{
    QTest::addColumn<int>("labelWidth");
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    // The width the text is shortened to. It is the smaller of text width and label width, 100 on
    // 300 giving 100 and 500 on 300 giving 300; a text width of 0 or less stands for the label's
    // own, so -4 on 150 gives 150.
    QTest::addColumn<int>("expectedRoom"); // 0: shown whole

    QTest::newRow("fits") << 300 << 0 << int(Qt::ElideRight) << kShort << 0;
    QTest::newRow("too wide elides right") << 120 << 0 << int(Qt::ElideRight) << kLong << 120;
    QTest::newRow("text width 100 on 300") << 300 << 100 << int(Qt::ElideRight) << kLong << 100;
    QTest::newRow("text width 500 on 300") << 300 << 500 << int(Qt::ElideRight) << kLong << 300;
    QTest::newRow("text width below 1 is the label's") << 150 << -4 << int(Qt::ElideRight) << kLong << 150;
    QTest::newRow("elide in the middle") << 160 << 0 << int(Qt::ElideMiddle) << kLong << 160;
}

void TestTextLabels::plainElision()
{
    QFETCH(int, labelWidth);
    QFETCH(int, textWidth);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(int, expectedRoom);

    QWidget host;
    auto *label = new ApplicationTextLabel(&host);
    // Width, elide mode and text width are all in place before setText(), so one call has
    // everything it needs to shorten the text.
    label->setFixedWidth(labelWidth);
    label->setElideMode(Qt::TextElideMode(mode));
    label->setTextWidth(textWidth);
    label->setText(text);
    host.resize(labelWidth, 40);
    host.show();

    // text() keeps the full string even when a shortened one is on show.
    QCOMPARE(label->text(), text);
    if (expectedRoom == 0) {
        QCOMPARE(label->elidedText(), text);
        QCOMPARE(label->toolTip(), QString());
    } else {
        QCOMPARE(label->elidedText(), label->fontMetrics().elidedText(text, Qt::TextElideMode(mode), expectedRoom));
        // Checks the real width as well, independently of the elided string the line above
        // compares with.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->elidedText()) <= expectedRoom);
        QCOMPARE(label->toolTip(), Utils::getlineFeedString(text));
    }
    // The cast reaches QLabel's own text(), the string that is painted. Called on the label's
    // type, text() gives the full string instead.
    QCOMPARE(static_cast<QLabel *>(label)->text(), label->elidedText());
    WidgetPictures::saveInBothPalettes(label, QStringLiteral("textlabel-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// Status texts are set again on every report, mostly unchanged: what
// changed since (room, font, elision, the shown text) must still count.
void TestTextLabels::theSameTextAgainFitsWhatChanged_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("a narrower label") << QStringLiteral("width");
    QTest::newRow("another elide mode") << QStringLiteral("mode");
    QTest::newRow("a larger font") << QStringLiteral("font");
    QTest::newRow("the shown text set past the label") << QStringLiteral("shown");
}

void TestTextLabels::theSameTextAgainFitsWhatChanged()
{
    QFETCH(QString, change);
    ApplicationTextLabel label;
    label.setFixedWidth(200);
    label.setText(kLong);
    // Kept to prove further down that the change really led to a different result.
    const QString before = label.elidedText();
    QVERIFY(before != kLong);

    if (change == QLatin1String("width")) {
        label.setFixedWidth(120);
    } else if (change == QLatin1String("mode")) {
        label.setElideMode(Qt::ElideMiddle);
    } else if (change == QLatin1String("font")) {
        QFont larger = label.font();
        larger.setPixelSize(24);
        label.setFont(larger);
    } else {
        // Goes past the label's own setText(), so the label still holds kLong while the screen
        // shows kShort.
        static_cast<QLabel &>(label).setText(kShort);
    }
    // The same string as the first time. A label that returned early because its text is unchanged
    // would keep the old shortening and fail here.
    label.setText(kLong);

    // Worked out from the label's state after the change, for example with 120 instead of 200
    // pixels in the width row.
    const QString expected = label.fontMetrics().elidedText(kLong, label.elideMode(), label.width());
    QCOMPARE(label.elidedText(), expected);
    QCOMPARE(static_cast<QLabel &>(label).text(), expected);
    QCOMPARE(label.toolTip(), Utils::getlineFeedString(kLong));
    // In the "shown" row font, width and mode stay the same, so the result equals the earlier one.
    // In the other rows an equal result would mean the change tested nothing.
    if (change != QLatin1String("shown"))
        QVERIFY(expected != before);
}

void TestTextLabels::anEmptyTextKeepsWhatIsShown()
{
    ApplicationTextLabel label;
    label.setFixedWidth(100);
    label.setText(kLong);
    const QString shown = label.elidedText();
    const QString tip = label.toolTip();
    // An empty text is ignored: full text, shown text and tool tip all stay as they were.
    label.setText(QString());
    QCOMPARE(label.text(), kLong);
    QCOMPARE(label.elidedText(), shown);
    QCOMPARE(label.toolTip(), tip);
    // Without this, two empty tool tips would also pass the comparison above.
    QVERIFY(!tip.isEmpty());

    ToolTipTextLabel delayed;
    delayed.setFixedWidth(100);
    delayed.setText(kLong);
    delayed.setText(QString());
    QCOMPARE(delayed.text(), kLong);
    // Same width and same text as the first label, so the same shortened string is expected.
    QCOMPARE(delayed.elidedText(), shown);
}

void TestTextLabels::outsideTextIsShownAsItStands()
{
    // A name from the store server that looks like markup.
    const QString name = QStringLiteral("<b>Bold</b> &amp; <img src=x> a name long enough to be shortened here");
    ApplicationTextLabel label;
    label.setFixedWidth(120);
    label.setText(name);
    // The format is never set here, so this checks the label's default. With automatic detection
    // the name would be drawn as bold text.
    QCOMPARE(label.textFormat(), Qt::PlainText);
    QVERIFY(label.elidedText().startsWith(QStringLiteral("<b>Bold")));
    // The tool tip shows the characters, not the markup they would make.
    const QString tip = label.toolTip();
    // A tool tip that looks like markup is rendered as such, so the angle brackets have to arrive
    // escaped.
    QVERIFY(tip.contains(QStringLiteral("&lt;b&gt;")));
    QTextDocument shownTip;
    // Reads the tip back the way a rich-text view would. Long tips are broken over several lines,
    // so the breaks are taken out before comparing with the name.
    shownTip.setHtml(tip);
    QCOMPARE(shownTip.toPlainText().remove(QLatin1Char('\n')).remove(QChar::LineSeparator),
             QString(name).remove(QLatin1Char('\n')));
    label.show();
    WidgetPictures::saveInBothPalettes(&label, QStringLiteral("textlabel-markup-as-text"));
}

void TestTextLabels::richElision_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("fits") << QStringLiteral("<b>Notes</b>") << 300 << false;
    QTest::newRow("too wide ends in three full stops")
        << QStringLiteral("<b>Orvane</b> Office Suite with <i>a very long</i> descriptive name") << 140 << true;
    // At 4 pixels not even the dots fit. All the text goes and the dots stay, wider than the
    // label.
    QTest::newRow("narrower than the ellipsis") << QStringLiteral("<b>Orvane Office</b>") << 4 << true;
}

void TestTextLabels::richElision()
{
    QFETCH(QString, html);
    QFETCH(int, width);
    QFETCH(bool, shortened);

    ApplicationTextLabel label;
    // Set before the text, so that setText() already takes the string as markup.
    label.setTextFormat(Qt::RichText);
    label.setFixedWidth(width);
    label.setText(html);
    label.show();

    QTextDocument plainOf;
    plainOf.setHtml(html);
    const QString plain = plainOf.toPlainText();
    QCOMPARE(label.text(), html);
    QCOMPARE(label.elidedText(), richElided(html, label.font(), width));
    if (shortened) {
        QVERIFY(label.elidedText().endsWith(QStringLiteral("...")));
        // With the three dots cut off, what remains must be the beginning of the plain text:
        // characters are taken from the end and nowhere else.
        QVERIFY(plain.startsWith(label.elidedText().chopped(3)));
        // Shown on one line, it keeps to the room it has.
        QTextDocument shown;
        shown.setDocumentMargin(0);
        shown.setHtml(static_cast<QLabel *>(&label)->text());
        shown.setTextWidth(-1);
        // In the 4 pixel row the dots alone are wider than the label, so the width can't be
        // checked there. The extra pixel in the check allows for rounding.
        if (width > label.fontMetrics().horizontalAdvance(QStringLiteral("...")))
            QVERIFY(shown.size().width() <= width + 1);
        // The tool tip is made from the text without its tags, although text() returns the markup.
        QCOMPARE(label.toolTip(), Utils::getlineFeedString(plain));
    } else {
        QCOMPARE(label.elidedText(), plain);
        QCOMPARE(static_cast<QLabel *>(&label)->text(), html);
        QCOMPARE(label.toolTip(), QString());
    }
    WidgetPictures::saveInBothPalettes(&label, QStringLiteral("textlabel-rich-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TestTextLabels::widthTypeSizesTheLabelInALayout()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new ApplicationTextLabel(&row);
    // Preferred lets the layout give the label the width of its size hint, which is what the width
    // type changes.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(label);
    layout->addStretch(1);
    row.resize(800, 40);
    // Sized by hand before the text is set, so the text is shortened to 100 pixels first and there
    // is something for the full width to undo.
    label->resize(100, 20);
    label->setText(kLong);
    const QString shown = label->elidedText();
    QVERIFY(shown != kLong);

    // Shown text: the size hint of what it shows.
    QCOMPARE(label->sizeHint(), static_cast<QLabel *>(label)->QLabel::sizeHint());
    label->setWidthType(ApplicationTextLabel::FullTextWidth);
    // The hint now follows the whole text, although the shortened one is still on show.
    QCOMPARE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(kLong));
    row.show();
    // Polled, because the layout applies the new hint while events are processed.
    QTRY_COMPARE(label->width(), label->fontMetrics().horizontalAdvance(kLong));
    QCOMPARE(label->elidedText(), kLong); // the layout gave it room
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("textlabel-full-width"));
}

void TestTextLabels::hoverScript()
{
    QWidget host;
    host.resize(300, 60);
    auto *label = new ApplicationTextLabel(kShort, &host);
    label->setGeometry(10, 10, 200, 30);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // Created after the window is exposed, so signals from showing it are not recorded.
    QSignalSpy hovered(label, &ApplicationTextLabel::hovered);

    struct Row
    {
        const char *input;
        const char *expected; // what the event and those it causes emit
    };
    // The rows run in this order on one label. Outside, paint, resize and enter all report false;
    // inside, only enter reports true, paint and resize stay silent, and leave reports false even
    // though the cursor is still there.
    const Row rows[] = {
        {"pointer outside, paint", "false"},
        {"pointer outside, resize", "false"},
        {"pointer outside, enter", "false"},
        {"pointer inside, enter", "true"},
        {"pointer inside, paint", "nothing"},
        {"pointer inside, resize", "nothing"},
        {"pointer inside, leave", "false"},
    };
    for (const Row &row : rows) {
        const QString input = QString::fromLatin1(row.input);
        if (input.startsWith(QLatin1String("pointer inside")))
            WidgetKit::movePointerOnto(label, QPoint(5, 5));
        else
            WidgetKit::movePointerAway();
        // Cleared after the pointer has moved, so that only signals caused by the event below are
        // counted.
        hovered.clear();
        if (input.endsWith(QLatin1String("paint"))) {
            label->repaint();
        } else if (input.endsWith(QLatin1String("resize"))) {
            // One pixel wider, because resizing to the same size sends no event. The point (5, 5)
            // stays inside.
            label->resize(label->width() + 1, label->height());
        } else if (input.endsWith(QLatin1String("enter"))) {
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(label, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(label, &leave);
        }
        // One event may cause further ones that repeat a signal, so the distinct values are
        // collected and not their number. Both values together would show as "both", which no row
        // expects.
        QSet<bool> emitted;
        for (const QList<QVariant> &arguments : qAsConst(hovered))
            emitted.insert(arguments.at(0).toBool());
        const QString seen = emitted.isEmpty()                       ? QStringLiteral("nothing")
                             : emitted.size() == 2                   ? QStringLiteral("both")
                             : *emitted.cbegin() ? QStringLiteral("true") : QStringLiteral("false");
        QVERIFY2(seen == QLatin1String(row.expected), row.input);
        // For a real enter the number matters too: listeners must hear of it once.
        if (input.endsWith(QLatin1String("enter")) && seen == QLatin1String("true"))
            QCOMPARE(hovered.count(), 1);
    }
}

void TestTextLabels::leftReleasesClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("releaseAt");
    QTest::addColumn<int>("clicks");

    QTest::newRow("left release inside") << QStringLiteral("left") << QStringLiteral("inside") << 1;
    // The label that got the press receives the release wherever it is.
    QTest::newRow("left release outside") << QStringLiteral("left") << QStringLiteral("outside") << 1;
    QTest::newRow("right release") << QStringLiteral("right") << QStringLiteral("inside") << 0;
    QTest::newRow("middle release") << QStringLiteral("middle") << QStringLiteral("inside") << 0;
}

void TestTextLabels::leftReleasesClick()
{
    QFETCH(QString, button);
    QFETCH(QString, releaseAt);
    QFETCH(int, clicks);

    ApplicationTextLabel label(kShort, nullptr);
    label.resize(120, 24);
    label.show();
    QSignalSpy clicked(&label, &ApplicationTextLabel::clicked);
    // buttonNamed() returns the middle button for any name but "left" and "right", so a misspelt
    // name in a row would quietly test that one.
    const Qt::MouseButton pressed = WidgetKit::buttonNamed(button);
    QTest::mousePress(&label, pressed, Qt::NoModifier, WidgetKit::placeNamed(&label, QStringLiteral("inside")));
    // A press alone must not click; the signal belongs to the release.
    QCOMPARE(clicked.count(), 0);
    // For this 120 by 24 label "outside" is the point (140, 44). The test still sends the release
    // to the label itself.
    QTest::mouseRelease(&label, pressed, Qt::NoModifier, WidgetKit::placeNamed(&label, releaseAt));
    QCOMPARE(clicked.count(), clicks);
}

void TestTextLabels::delayedToolTip()
{
    QWidget host;
    host.resize(320, 80);
    auto *label = new ToolTipTextLabel(&host);
    label->setGeometry(10, 10, 120, 24);
    label->setText(kLong);
    QCOMPARE(label->toolTip(), QString()); // only the delayed one shows
    const QString outside = QStringLiteral("Needs <b>libfoo</b> 2.0, which the system does not offer");
    // The blanks at both ends must be gone in the tool tip, which is compared with the unpadded
    // string below.
    label->setToolTipText(QStringLiteral("  ") + outside + QStringLiteral("  "));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The timer is found as a child object of the label, so no accessor is needed.
    auto *timer = label->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 100);

    enter(label);
    // The enter event starts the delay at once; the tip itself appears after the timer has run
    // out.
    QVERIFY(timer->isActive());
    QTRY_VERIFY(QToolTip::isVisible());
    // The shown text has passed through line breaking first and plainToolTip() second, so its tags
    // appear as characters.
    QCOMPARE(QToolTip::text(), plainToolTip(Utils::getlineFeedString(outside)));
    QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;b&gt;libfoo")));
    WidgetPictures::saveInBothPalettes(&host, QStringLiteral("tooltiplabel"));
}

void TestTextLabels::delayedToolTipOfBlankTextShowsNothing()
{
    ToolTipTextLabel label;
    label.resize(120, 24);
    label.setText(kShort);
    label.setToolTipText(QStringLiteral("   "));
    label.show();
    auto *timer = label.findChild<QTimer *>();
    // Waiting for the timeout matters: checked right after the enter event, the tip would be
    // hidden for any text, and the test would prove nothing.
    QSignalSpy fired(timer, &QTimer::timeout);
    enter(&label);
    QVERIFY(fired.wait(2000));
    QVERIFY(!QToolTip::isVisible());
}

void TestTextLabels::leavingEarlyShowsNoToolTip()
{
    ToolTipTextLabel label;
    label.resize(120, 24);
    label.setText(kShort);
    label.setToolTipText(QStringLiteral("Shown only after a while"));
    label.show();
    auto *timer = label.findChild<QTimer *>();
    enter(&label);
    QVERIFY(timer->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&label, &leave);
    // Leaving stops the timer, so there is no need to wait to know that no tip will follow.
    QVERIFY(!timer->isActive());
    QVERIFY(!QToolTip::isVisible());
}

void TestTextLabels::wrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("expanded");
    // The number of lines expected on show; -1 means as many as the whole text wraps to.
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("lastElided");

    const QString threeLines = QStringLiteral("A note taking application that keeps your ideas, lists and drafts "
                                              "in one place, synchronised, searchable and tidy.");
    QTest::newRow("two of three lines") << threeLines << 2 << false << 2 << true;
    QTest::newRow("expanded shows all") << threeLines << 2 << true << -1 << false;
    QTest::newRow("short text, one line") << kShort << 2 << false << 1 << false;
    // A line break uses up a line of the limit: two short parts fill both lines and nothing is
    // cut.
    QTest::newRow("line break ends the first line") << QStringLiteral("First\nSecond") << 2 << false << 2 << false;
}

void TestTextLabels::wrappedLines()
{
    QFETCH(QString, text);
    QFETCH(int, lineCount);
    QFETCH(bool, expanded);
    QFETCH(int, lines);
    QFETCH(bool, lastElided);

    QWidget host;
    host.resize(240, 200);
    auto *label = new AutoWrapedTextLabel(&host);
    // The width of 200 decides where lines break and is used again for the expected list. The
    // height of 10 is a placeholder that setText() replaces, by 40 for two lines of 20.
    label->setGeometry(0, 0, 200, 10);
    label->setLineCount(lineCount);
    label->setLineHeight(20);
    label->setIsExpend(expanded);
    // Connected before setText(), so a signal sent during that call is not missed.
    QSignalSpy sized(label, &AutoWrapedTextLabel::sig_sizeChanged);
    label->setText(text);
    host.show();

    QList<QString> all;
    // Wraps the same text with the same font and width, to learn how many lines it has without the
    // limit.
    Utils::getCurrentShowList(text, true, label->fontMetrics(), 200, all, false, 0, lineCount);
    const int expectedLines = lines < 0 ? int(all.size()) : lines;
    // Makes sure the sample really needs more than the two lines allowed; otherwise the expanded
    // row could not be told from the limited one.
    if (lines < 0)
        QVERIFY(expectedLines >= 3);
    QCOMPARE(label->shownLines().size(), expectedLines);
    QCOMPARE(label->height(), 20 * expectedLines);
    // This label ends a cut line with the single ellipsis character, not with the three full stops
    // of the rich-text label.
    QCOMPARE(label->shownLines().last().endsWith(QChar(0x2026)), lastElided);
    QTRY_VERIFY(sized.count() > 0);
    WidgetPictures::saveInBothPalettes(&host, QStringLiteral("wrappedlabel-%1").arg(QString::fromLatin1(QTest::currentDataTag())));

    // Expanding afterwards shows every line with the next setText.
    label->setIsExpend(true);
    label->setText(text);
    // For the short text this is still 20, as it has one line; the three-line sample grows beyond
    // its 40.
    QCOMPARE(label->height(), 20 * int(all.size()));
}

void TestTextLabels::verticalLineFillsTheRow()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new AppLineLabel(AppLineLabel::VerticalLine, &row);
    line->setFixedSize(1, 40);
    layout->addWidget(line);
    auto *across = new AppLineLabel(AppLineLabel::HorizontalLine, &row);
    across->setFixedSize(200, 1);
    layout->addWidget(across);
    row.resize(220, 40);
    row.show();
    // The pixmap may not exist right after show(), so it is polled for before its size and colour
    // are read.
    QTRY_VERIFY(!line->pixmap().isNull());
    // Size without the screen's scale factor: at a factor of 2 a pixmap of 2 by 80 pixels still
    // counts as 1 by 40.
    QCOMPARE(line->pixmap().deviceIndependentSize().toSize(), QSize(1, 40));
    QCOMPARE(across->pixmap().deviceIndependentSize().toSize(), QSize(200, 1));
    // The divider is black at 10 %.
    const QImage drawn = line->pixmap().toImage();
    // Ten per cent of 255 is 25.5, so 25 to 27 is accepted. The pixel lies well within the 40
    // pixel line.
    QVERIFY(qAbs(drawn.pixelColor(0, 10).alpha() - 26) <= 1);

    AppLineLabel missing(AppLineLabel::HorizontalLine);
    // An image that can't be found leaves the pixmap null, and the label can still be shown.
    missing.setLineSvg(QStringLiteral(":/images/no-such-line.svg"));
    missing.resize(100, 1);
    missing.show();
    QTRY_VERIFY(missing.isVisible());
    QVERIFY(missing.pixmap().isNull());
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("linelabels"));
}

// Creates the application object that widgets need before running the class. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestTextLabels)
#include "tst_textlabels.moc"
