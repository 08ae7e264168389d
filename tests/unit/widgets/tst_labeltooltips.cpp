/*
 * Puts a long text into a label too narrow for it, changes one thing such as the width, the text
 * or the tool-tip font, and compares the label's tool tip with one built afresh by toolTipOf. Each
 * row starts from a new label that already shows a tip for the first text, so a tip left over from
 * before the change would be noticed.
 */
#include "widgetkit.h"

#include "controls/applicationtextlabel.h"
#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <QToolTip>
#include <QtTest>

namespace {

// Long enough to be broken into several tool-tip lines.
const QString kFirst = QStringLiteral("Orvane Office Suite: documents, sheets and slides for the whole team, "
                                      "with templates, comments, revisions and a shared drive for every group");
const QString kSecond = QStringLiteral("Starlane Solitaire: forty card games for one player, from the classic "
                                       "patience to spider and freecell, with hints, undo and daily deals");

QString toolTipOf(const QString &text)
{
    return plainToolTip(Utils::getlineFeedString(text));
}

} // namespace

// A shortened label keeps the lines of its tool tip between resizes, as
// measuring a long text into lines is slow: what it shows must still follow
// its text and the tool-tip font.
class TestLabelToolTips : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void toolTipFollows_data();
    void toolTipFollows();
};

void TestLabelToolTips::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

void TestLabelToolTips::toolTipFollows_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a resize") << "resize" << kFirst;
    QTest::newRow("another text") << "second" << kSecond;
    QTest::newRow("the first text again") << "first again" << kFirst;
    QTest::newRow("a larger tool-tip font") << "font" << kFirst;
    QTest::newRow("room for the whole text") << "wide" << QString();
}

void TestLabelToolTips::toolTipFollows()
{
    QFETCH(QString, step);
    QFETCH(QString, expected);
    const QFont toolTipFont = QToolTip::font();
    QWidget host;
    auto *label = new ApplicationTextLabel(&host);
    label->setFixedWidth(120);
    label->setText(kFirst);
    host.resize(2000, 40);
    host.show();
    QCOMPARE(label->toolTip(), toolTipOf(kFirst));
    // At least one line break is needed, or the rows below would not test how the text is broken.
    QVERIFY(label->toolTip().count(QLatin1Char('\n')) >= 1);

    if (step == QLatin1String("resize")) {
        label->setFixedWidth(110);
    } else if (step == QLatin1String("second")) {
        label->setText(kSecond);
    } else if (step == QLatin1String("first again")) {
        // Going away and back with no resize between them catches lines kept from the second text.
        label->setText(kSecond);
        label->setText(kFirst);
    } else if (step == QLatin1String("font")) {
        QFont larger = toolTipFont;
        larger.setPixelSize(30);
        // The font belongs to the whole program and tells the label nothing by itself here; the
        // narrower width after it makes the label work out its tip again.
        QToolTip::setFont(larger);
        label->setFixedWidth(110);
    } else {
        // At this width nothing is cut off, so the tip must be empty.
        label->setFixedWidth(1900);
    }
    // Built while the larger font is still set, so the expected lines are broken for the same font
    // as the label's.
    const QString expectedTip = expected.isEmpty() ? QString() : toolTipOf(expected);
    const QString shown = label->toolTip();
    // Restored before the comparison, as a failing QCOMPARE returns at once and would leave the
    // large font to the next row.
    QToolTip::setFont(toolTipFont);
    QCOMPARE(shown, expectedTip);
    // With the usual font back, the same text must break differently, which proves that the size
    // of 30 really changed the lines.
    if (step == QLatin1String("font"))
        QVERIFY(shown != toolTipOf(kFirst));
}

QTEST_MAIN(TestLabelToolTips)
#include "tst_labeltooltips.moc"
