/*
 * Feeds paragraphs of known size to the expandable text widgets at fixed widths and checks the
 * rows, heights, ellipses and expand buttons that result. The table-driven tests take their inputs
 * and expected values from the slot with the same name plus "_data". Edit paragraphs are sized
 * from the measured font, so the expected row counts do not depend on one particular font. Results
 * are read straight after setText or show, so the widgets have to finish their layout within those
 * calls. Tests build their own widgets and share only the small helpers and the process-wide link
 * openers, which one test replaces and then clears.
 */
#include "controls/detailinfodialog.h"
#include "controls/expandabletextbrowser.h"
#include "controls/expandabletextedit.h"
#include "controls/expandabletextlabel.h"
#include "controls/expandabletextwidget.h"
#include "controls/inapplinks.h"
#include "widgetpictures.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {

constexpr int kEditWidth = 308; // 300 pixels of text per row

// A text of "x" whose advance in `metrics` is `share` rows of `rowWidth`
// (rounded down to whole characters).
QString textOfRows(const QFontMetrics &metrics, double share, int rowWidth)
{
    // Repeating one measured character makes the width predictable. With an advance of 7, a share
    // of 1.5 and a row of 300, 450 / 7 rounds down to 64 characters, or 448 pixels, which wraps to
    // two rows.
    const int x = metrics.horizontalAdvance(QLatin1Char('x'));
    // At least one character is kept, since a tiny share would otherwise give an empty paragraph,
    // and the edit skips those.
    const int count = qMax(1, int(share * rowWidth / x));
    return QString(count, QLatin1Char('x'));
}

QStringList shownParagraphs(const ExpandableTextEdit &edit)
{
    // toPlainText turns paragraph boundaries into line feeds, so splitting on them gives back the
    // displayed paragraphs.
    QString text = edit.document()->toPlainText();
    // Splitting an empty string would give a list with one empty entry. The check makes an empty
    // document count as zero paragraphs.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

// The collapsed and expanded layouts of the introduction texts, and the
// change-log label, at fixed widths.
class TestExpandableText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs private slots as tests, and a slot ending in _data fills the table for its
    // namesake. Renaming one of a pair without the other would leave the test without its rows.
    void editLayout_data();
    void editLayout();
    void editStartsEmpty();
    void editSplitsText();

    void label_data();
    void label();

    void browser_data();
    void browser();
    void browserButtonToggles();
    void browserExtraWidget();
    void browserLinksOpenInApp();
    void browserTextOnThePageBackground_data();
    void browserTextOnThePageBackground();

    void changeLog_data();
    void changeLog();
    void changeLogOpensDetails();
};

void TestExpandableText::editLayout_data()
{
    QTest::addColumn<bool>("expanded");
    // The collapsed cases pass 0 here and still expect two rows at most, so this limit matters
    // only when expanded, where -1 means no limit.
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<int>("blank");
    QTest::addColumn<QList<double>>("rows"); // each paragraph's advance in rows
    QTest::addColumn<int>("rowCount");
    // This flag and lastElided are independent: dropping whole paragraphs sets omitted without an
    // ellipsis, while cutting inside a paragraph sets both.
    QTest::addColumn<bool>("omitted");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("lastElided");

    using Rows = QList<double>;
    // The texts need 1 + 2 rows. One row is left for the second text, so it is cut there and ends
    // in an ellipsis.
    QTest::newRow("collapsed one-row then two-row") << false << 0 << 0 << Rows{0.5, 1.5} << 2 << true << 2 << true;
    QTest::newRow("collapsed three one-row") << false << 0 << 0 << Rows{0.5, 0.5, 0.5} << 2 << true << 2 << false;
    QTest::newRow("collapsed two one-row") << false << 0 << 0 << Rows{0.5, 0.5} << 2 << false << 2 << false;
    QTest::newRow("collapsed first of two rows, alone") << false << 0 << 0 << Rows{1.5} << 2 << false << 1 << false;
    QTest::newRow("collapsed first of two rows, more follow") << false << 0 << 0 << Rows{1.5, 0.5} << 2 << true << 1
                                                             << false;
    QTest::newRow("collapsed first of three rows") << false << 0 << 0 << Rows{2.5} << 2 << true << 1 << true;
    // The text takes 0.8 * 300 = 240 pixels. With the 150 reserved it needs 390, more than one
    // row, so a second row is added although no text is cut.
    QTest::newRow("collapsed blank area pushes to a second row") << false << 0 << 150 << Rows{0.8} << 2 << false << 1
                                                                << false;
    // Two half-row texts remain once the empty ones are skipped, yet omitted is expected to be
    // true, unlike the case above with the same two texts and no empty paragraphs.
    QTest::newRow("collapsed empty paragraphs skipped") << false << 0 << 0 << Rows{0, 0.5, 0, 0.5} << 2 << true << 2
                                                       << false;
    QTest::newRow("expanded max 4, six rows") << true << 4 << 0 << Rows{5.5} << 4 << true << 1 << true;
    QTest::newRow("expanded max 4, fits") << true << 4 << 0 << Rows{1.5, 0.5} << 3 << false << 2 << false;
    // The first two texts fill 2 + 2 rows exactly, so the third is dropped whole and the second
    // keeps its ending.
    QTest::newRow("expanded max 4, stops at the limit") << true << 4 << 0 << Rows{1.5, 1.5, 0.5} << 4 << true << 2
                                                       << false;
    // The first text takes three of the four rows, leaving one for the second, which needs three
    // and is therefore elided.
    QTest::newRow("expanded max 4, cut in the second") << true << 4 << 0 << Rows{2.5, 2.5} << 4 << true << 2 << true;
    QTest::newRow("expanded no limit") << true << -1 << 0 << Rows{2.5, 0.5, 3.5} << 8 << false << 3 << false;
    // The last text needs 240 + 100 = 340 pixels of a 300-pixel row, so the blank area goes on a
    // row of its own: 1 + 1 + 1 = 3.
    QTest::newRow("expanded no limit, blank area takes a row") << true << -1 << 100 << Rows{0.5, 0.8} << 3 << false
                                                              << 2 << false;
}

void TestExpandableText::editLayout()
{
    QFETCH(bool, expanded);
    QFETCH(int, maxRows);
    QFETCH(int, blank);
    QFETCH(QList<double>, rows);
    QFETCH(int, rowCount);
    QFETCH(bool, omitted);
    QFETCH(int, shown);
    QFETCH(bool, lastElided);

    ExpandableTextEdit edit;
    edit.setFixedWidth(kEditWidth);
    const QFontMetrics metrics(edit.font());
    QList<QString> paragraphs;
    for (double share : rows)
        paragraphs.append(share == 0 ? QString() : textOfRows(metrics, share, kEditWidth - 8));
    edit.setMaxRowCount(maxRows);
    edit.setBlankAreaWidth(blank);
    edit.setIsExpanded(expanded);

    // The spy starts after the setters, so the single expected signal is the one from setText.
    QSignalSpy status(&edit, &ExpandableTextEdit::statusChanged);
    edit.setText(paragraphs);
    // The height is rebuilt from the font, not hard-coded: four rows of 17 pixels, for example,
    // give 68 plus kBottomSpace. The signal and the widget must both report this value.
    const int height = rowCount * metrics.height() + ExpandableTextEdit::kBottomSpace;
    QCOMPARE(status.size(), 1);
    QCOMPARE(status.first(), (QVariantList{omitted, expanded, height}));
    QCOMPARE(edit.currentRowCount(), rowCount);
    QCOMPARE(edit.checkIsOmitted(), omitted);
    QCOMPARE(edit.height(), height);
    const QStringList lines = shownParagraphs(edit);
    QCOMPARE(lines.size(), shown);
    // last() needs a non-empty list. The size check above ensures that, because each table row
    // expects at least one paragraph.
    QCOMPARE(lines.last().endsWith(QChar(0x2026)), lastElided);
    WidgetPictures::saveInBothPalettes(&edit, QStringLiteral("expandabletextedit-") + QTest::currentDataTag());
}

void TestExpandableText::editStartsEmpty()
{
    // Paragraphs given to the constructor are not displayed by it, so the document stays empty and
    // no rows are counted.
    ExpandableTextEdit edit({QStringLiteral("one"), QStringLiteral("two")});
    QVERIFY(edit.document()->isEmpty());
    QCOMPARE(edit.currentRowCount(), 0);
    QVERIFY(!edit.isExpanded());
}

void TestExpandableText::editSplitsText()
{
    ExpandableTextEdit edit;
    edit.setFixedWidth(kEditWidth);
    edit.setIsExpanded(true);
    // Expanded with no limit, nothing is cut, so the result depends on the splitting alone.
    edit.setMaxRowCount(-1);
    // The double CRLF leaves an empty piece that is dropped, and U+2028 separates paragraphs just
    // as a line break does.
    edit.setText(QStringLiteral("one\r\n\r\ntwo\u2028three\r\nfour"));
    QCOMPARE(shownParagraphs(edit), (QStringList{"one", "two", "three", "four"}));
}

void TestExpandableText::label_data()
{
    QTest::addColumn<QList<QString>>("paragraphs");
    QTest::addColumn<QList<QString>>("shown");
    QTest::addColumn<bool>("expandButton");

    const QString line = QStringLiteral("abcdefghij");
    QTest::newRow("empty") << QList<QString>{} << QList<QString>{} << false;
    QTest::newRow("one line") << QList<QString>{line} << QList<QString>{line} << false;
    QTest::newRow("exactly two lines") << QList<QString>{line, line} << QList<QString>{line, line} << false;
    // A third line forces the second to be elided: its last character gives way to the ellipsis,
    // turning "abcdefghij" into "abcdefghi" plus U+2026.
    QTest::newRow("three lines") << QList<QString>{line, line, line}
                                 << QList<QString>{line, QStringLiteral("abcdefghi\u2026")} << true;
    // The emoji is a base character plus a skin tone modifier, four UTF-16 units in total. It must
    // disappear as one unit, since removing less would leave half a symbol before the ellipsis.
    QTest::newRow("second line ends in an emoji")
        << QList<QString>{line, line.chopped(1) + QStringLiteral("\U0001F44D\U0001F3FD"), line}
        << QList<QString>{line, QStringLiteral("abcdefghi\u2026")} << true;
    // Line feeds within one paragraph count as line ends, so this single paragraph gives the same
    // result as three separate ones.
    QTest::newRow("line breaks inside a paragraph") << QList<QString>{line + "\n" + line + "\n" + line}
                                                    << QList<QString>{line, QStringLiteral("abcdefghi\u2026")} << true;
}

void TestExpandableText::label()
{
    QFETCH(QList<QString>, paragraphs);
    QFETCH(QList<QString>, shown);
    QFETCH(bool, expandButton);

    ExpandableTextLabel label;
    label.setFixedWidth(400);
    label.setLineHeight(18);
    label.setText(paragraphs);
    QCOMPARE(label.shownLines(), shown);
    QCOMPARE(label.needShowExpandButton(), expandButton);
    // The height follows the lines displayed, not those supplied: 36 for two lines and 0 for an
    // empty label.
    QCOMPARE(label.height(), 18 * int(shown.size()));
    WidgetPictures::saveInBothPalettes(&label, QStringLiteral("expandabletextlabel-") + QTest::currentDataTag());
}

namespace {

constexpr int kBrowserWidth = 400;

QAbstractButton *browserButton(ExpandableTextBrowser &browser)
{
    // Takes the first button found anywhere below the browser, so adding another button to the
    // widget could change which one is tested.
    return browser.findChild<QAbstractButton *>();
}

QStringList browserParagraphs(ExpandableTextBrowser &browser)
{
    // Unlike shownParagraphs, this gives one empty entry for an empty document.
    return browser.findChild<QTextBrowser *>()->document()->toPlainText().split(QLatin1Char('\n'));
}

// Height of a number of text lines in the widget's font. With a line spacing of 18 and a line
// width of 1, five lines make 95 pixels. The browser's own limit has to agree to the pixel,
// because the cut case compares for equality.
int lineLimit(const QWidget &widget, int lines)
{
    const QFontMetrics metrics(widget.font());
    return lines * (metrics.lineSpacing() + metrics.lineWidth());
}

} // namespace

void TestExpandableText::browser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<bool>("cut"); // the button shows and the height is the limit

    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(QStringLiteral("Line %1").arg(i));
    QTest::newRow("three short lines") << "one\ntwo\nthree" << QStringList{"one", "two", "three"} << false;
    // All twenty paragraphs are expected in the document even though the button shows: the browser
    // limits its height and leaves the text whole.
    QTest::newRow("twenty lines") << twenty.join(QLatin1Char('\n')) << twenty << true;
    QTest::newRow("paragraphs apart by CRLF CRLF") << "first\r\n\r\nsecond" << QStringList{"first", "second"}
                                                   << false;
    // U+2028 and U+2029 each start a new paragraph, while a lone carriage return is removed,
    // joining "c" and "d".
    QTest::newRow("separators and stray CR") << "a\u2028b\u2029c\rd" << QStringList{"a", "b", "cd"} << false;
}

void TestExpandableText::browser()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paragraphs);
    QFETCH(bool, cut);

    ExpandableTextBrowser browser;
    browser.setFixedWidth(kBrowserWidth);
    QSignalSpy heights(&browser, &ExpandableTextBrowser::heightChanged);
    browser.setText(text);
    QCOMPARE(browserParagraphs(browser), paragraphs);
    // The browser is never shown here, so isVisible would be false in both cases. isHidden tells
    // whether the button itself was hidden.
    QCOMPARE(!browserButton(browser)->isHidden(), cut);
    if (cut)
        QCOMPARE(browser.height(), lineLimit(browser, 5) + browserButton(browser)->height());
    else
        QVERIFY(browser.height() < lineLimit(browser, 5));
    QVERIFY(!heights.isEmpty());
    // Several height signals may arrive during layout; the last one has to carry the final height.
    QCOMPARE(heights.last().first().toInt(), browser.height());
    WidgetPictures::saveInBothPalettes(&browser, QStringLiteral("expandabletextbrowser-") + QTest::currentDataTag());
}

void TestExpandableText::browserButtonToggles()
{
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(QStringLiteral("Line %1").arg(i));
    ExpandableTextBrowser browser;
    browser.setFixedWidth(kBrowserWidth);
    browser.setText(twenty.join(QLatin1Char('\n')));
    QAbstractButton *button = browserButton(browser);
    const int collapsed = browser.height();
    QCOMPARE(button->text(), QStringLiteral("More"));

    button->click();
    QVERIFY(browser.isExpanded());
    QCOMPARE(button->text(), QStringLiteral("Collapse"));
    // Expanding reveals fifteen more lines than the default five. Asking for ten leaves room for
    // spacing differences.
    QVERIFY(browser.height() > collapsed + lineLimit(browser, 10));
    QVERIFY(!button->isHidden());
    WidgetPictures::saveInBothPalettes(&browser, QStringLiteral("expandabletextbrowser-expanded"));

    button->click();
    QCOMPARE(button->text(), QStringLiteral("More"));
    QCOMPARE(browser.height(), collapsed);

    // No limit: everything, no button.
    browser.setDefaultLineCount(0);
    // Setting the same text again lays the browser out with the new line count.
    browser.setText(browser.text());
    QVERIFY(button->isHidden());
    QVERIFY(browser.height() > collapsed + lineLimit(browser, 10));
}

void TestExpandableText::browserExtraWidget()
{
    ExpandableTextBrowser browser;
    browser.setFixedWidth(kBrowserWidth);
    browser.setText(QStringLiteral("one\ntwo"));
    const int plain = browser.height();
    auto *extra = new QWidget;
    extra->setMinimumHeight(30);
    // The extra widget is created without a parent, and the browser becomes its parent, as checked
    // below.
    browser.appendExtraWidget(extra);
    browser.setText(browser.text());
    QCOMPARE(browser.height(), plain + extra->sizeHint().height());
    QCOMPARE(extra->parentWidget(), &browser);
    // Passing null takes the extra widget out of the layout, and the height returns to its plain
    // value without another setText.
    browser.appendExtraWidget(nullptr);
    QCOMPARE(browser.height(), plain);
}

void TestExpandableText::browserLinksOpenInApp()
{
    QStringList pages;
    QList<QUrl> desktop;
    InAppLinks::setPageOpener([&pages](const QString &address, bool) { pages.append(address); });
    InAppLinks::setDesktopOpener([&desktop](const QUrl &url) {
        desktop.append(url);
        return true;
    });
    ExpandableTextBrowser browser;
    ExpandableTextEdit edit;
    // The url parameter is percent-encoded, so "tab%2Fupdate" has to reach the page opener as
    // "tab/update".
    const QUrl update(QStringLiteral("wareloft://orvane-home-wareloft-client?type=2&url=tab%2Fupdate"));
    Q_EMIT browser.findChild<QTextBrowser *>()->anchorClicked(update);
    Q_EMIT edit.anchorClicked(update);
    // The web address must reach neither opener: pages keeps its two entries and desktop stays
    // empty.
    Q_EMIT edit.anchorClicked(QUrl(QStringLiteral("https://example.org")));
    QCOMPARE(pages, (QStringList{"tab/update", "tab/update"}));
    QVERIFY(desktop.isEmpty());
    // Clears the openers while the local lists they refer to still exist; a later link would
    // otherwise write to a destroyed list.
    InAppLinks::setPageOpener({});
    InAppLinks::setDesktopOpener({});
}

void TestExpandableText::browserTextOnThePageBackground_data()
{
    QTest::addColumn<int>("type");
    // The enum is stored as an int, which QTest can hold without a registered type, and is cast
    // back in the test.
    QTest::newRow("light") << int(Rvk::Gui::DGuiApplicationHelper::LightType);
    QTest::newRow("dark") << int(Rvk::Gui::DGuiApplicationHelper::DarkType);
}

// The text stands on the page, not in a box of the base colour, and reads
// in the window's ink.
void TestExpandableText::browserTextOnThePageBackground()
{
    QFETCH(int, type);
    using Rvk::Gui::DGuiApplicationHelper;
    // The widgets are built inside the lambda so that they are created under the palette being
    // tested. Only plain values are returned, as the page is destroyed at the end.
    const auto look = [] {
        QWidget page;
        page.setAutoFillBackground(true);
        auto *browser = new ExpandableTextBrowser(&page);
        browser->setFixedWidth(kBrowserWidth);
        browser->setText(QStringLiteral("one"));
        page.resize(kBrowserWidth, browser->height());
        const QImage picture = page.grab().toImage();
        auto *text = browser->findChild<QTextBrowser *>();
        const QColor ink = text->palette().color(QPalette::Text);
        // The pixel at (395, 5) lies far to the right of the short word "one", so it holds
        // background and no ink.
        return std::make_tuple(picture.pixelColor(kBrowserWidth - 5, 5), page.palette().color(QPalette::Window), ink);
    };
    const auto [blank, window, ink] = WidgetPictures::inPalette(DGuiApplicationHelper::ColorType(type), look);
    QCOMPARE(blank, window);
    const bool darkWindow = DGuiApplicationHelper::toColorType(window) == DGuiApplicationHelper::DarkType;
    // rgb() ignores transparency, so the base colour is compared here and the alpha separately
    // below.
    QCOMPARE(ink.rgb(), darkWindow ? QColor(Qt::white).rgb() : QColor(Qt::black).rgb());
    // QCOMPARE compares floats approximately, which absorbs the rounding of the stored alpha.
    QCOMPARE(ink.alphaF(), 0.85f);
}

void TestExpandableText::changeLog_data()
{
    QTest::addColumn<QList<QString>>("content");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("button");

    QTest::newRow("empty") << QList<QString>{} << 0 << false;
    QTest::newRow("two lines") << QList<QString>{"Faster start", "Fewer crashes"} << 40 << false;
    // A third line leaves the height at 40 and brings up the button instead.
    QTest::newRow("three lines") << QList<QString>{"Faster start", "Fewer crashes", "New icons"} << 40 << true;
}

void TestExpandableText::changeLog()
{
    QFETCH(QList<QString>, content);
    QFETCH(int, height);
    QFETCH(bool, button);

    ExpandableTextWidget widget(nullptr, content);
    widget.resize(500, 40);
    QSignalSpy heights(&widget, &ExpandableTextWidget::currentHeightChanged);
    widget.show();
    QCOMPARE(widget.height(), height);
    auto *more = widget.findChild<QAbstractButton *>();
    QCOMPARE(more->accessibleName(), QStringLiteral("ExpandableTextWidgetChildExpandButton"));
    // The widget has been shown, so isVisible gives the button's real state here.
    QCOMPARE(more->isVisible(), button);
    // An empty log may emit no height signal, and last() on an empty list is invalid.
    if (!content.isEmpty())
        QCOMPARE(heights.last().first().toInt(), 40);
    WidgetPictures::saveInBothPalettes(&widget, QStringLiteral("expandabletextwidget-") + QTest::currentDataTag());
}

void TestExpandableText::changeLogOpensDetails()
{
    const QList<QString> content{"Faster start", "Fewer crashes", "New icons"};
    ExpandableTextWidget widget(nullptr, content);
    widget.resize(500, 40);
    widget.show();
    auto *more = widget.findChild<QAbstractButton *>();
    more->click();
    DetailInfoDialog *first = widget.lastDetailDialog();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QCOMPARE(first->parent(), &widget);
    more->click();
    // Each click makes a new dialog. The first is still a child of the widget, so two are found,
    // and both are destroyed with it.
    QVERIFY(widget.lastDetailDialog() != first);
    QCOMPARE(widget.findChildren<DetailInfoDialog *>().size(), 2);
}

QTEST_MAIN(TestExpandableText)
#include "tst_expandabletext.moc"
