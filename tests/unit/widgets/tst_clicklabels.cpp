/*
 * Builds text labels, badges and tip bubbles, gives them text, fonts, colours or mouse events, and
 * compares the resulting sizes, signal counts and grabbed images with values worked out here. A
 * function whose name ends in _data fills a table, and Qt Test runs its partner once for each row,
 * which QFETCH reads back. The style set before the first test holds for the whole run, and the
 * toolkit's font size manager is shared as well, so the test that changes its size puts it back.
 * Several tests also hand their widget to WidgetPictures under a name of their own.
 */
#include "widgetkit.h"
#include "widgetpictures.h"

#include "controls/arrowrectangle.h"
#include "controls/clicklabel.h"
#include "controls/tiplabels.h"

#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/dstyle.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QtTest>

namespace {

// The badge's width rule: advance plus both bearings of the first
// character, plus the margins and 2, at least 32.
int expectedBadgeWidth(const QFont &font, const QString &text, const QMargins &margins)
{
    const QFontMetrics metrics(font);
    int extent = metrics.horizontalAdvance(text);
    // An empty string has no first character, so at(0) may only be reached past this check.
    if (!text.isEmpty())
        extent += metrics.leftBearing(text.at(0)) + metrics.rightBearing(text.at(0));
    // With margins of 4 on both sides the additions come to 4 + 4 + 2 = 10, so a text of up to 22
    // pixels still gives 32, and one of 23 gives 33.
    return std::max(32, extent + margins.left() + margins.right() + 2);
}

} // namespace

// Clickable labels, badges and tip bubbles offscreen: their sizes, click
// rules and looks in both palettes.
class TestClickLabels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void badgeWidth_data();
    void badgeWidth();
    void badgeMarginsTakeEffectWithTheNextText();
    void bubbleFollowsItsText_data();
    void bubbleFollowsItsText();
    void clickLabelHeightFollowsItsText();
    void clickRules_data();
    void clickRules();
    void clickLabelWithoutBackgroundPaintsOnlyItsText();
    void flatTipFollowsTheToolkitFontSize();
    void appTipIsWidenedByTheFrameRadius();
    void outsideTextIsShownAsItStands();
};

// Qt Test runs this once, ahead of the other tests. Fonts and metrics depend on the style, so it
// has to be in place before a widget is measured.
void TestClickLabels::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

// The flag tells which side of the max() a row lies on: true means the width is held at exactly
// 32, false that the text pushes it beyond. The empty text gives 0 + 8 + 2 = 10, which is raised
// to 32.
void TestClickLabels::badgeWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("atLeast32");

    QTest::newRow("Ad") << QStringLiteral("Ad") << true;
    QTest::newRow("longer text") << QStringLiteral("Sponsored content") << false;
    QTest::newRow("empty") << QString() << true;
}

void TestClickLabels::badgeWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, atLeast32);

    AdsWatermarkLabel badge(text, nullptr);
    QCOMPARE(badge.height(), 20);
    QCOMPARE(badge.font().pixelSize(), 12);
    QCOMPARE(badge.width(), expectedBadgeWidth(badge.font(), text, QMargins(4, 0, 4, 0)));
    if (atLeast32)
        QCOMPARE(badge.width(), 32);
    else
        QVERIFY(badge.width() > 32);
    badge.show();
    WidgetPictures::saveInBothPalettes(&badge, QStringLiteral("badge-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

// New margins leave the width alone until something makes the badge measure again: here first a
// setText, even with the same text, and then a change of font size.
void TestClickLabels::badgeMarginsTakeEffectWithTheNextText()
{
    AdsWatermarkLabel badge(QStringLiteral("Sponsored"), nullptr);
    const int before = badge.width();
    badge.setMargin(QMargins(10, 0, 10, 0));
    QCOMPARE(badge.width(), before);
    badge.setText(QStringLiteral("Sponsored"));
    // Each side grows from 4 to 10, so the width gains 2 * 6 = 12. This sum only works because the
    // text is already wider than the minimum of 32; a shorter one would lose part of the gain to
    // the max().
    QCOMPARE(badge.width(), before + 12);
    // A new font size measures again by itself, with the margins of 10 kept and no further
    // setText.
    badge.setFontPixelSize(16);
    QCOMPARE(badge.width(), expectedBadgeWidth(badge.font(), QStringLiteral("Sponsored"), QMargins(10, 0, 10, 0)));
}

void TestClickLabels::bubbleFollowsItsText_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty text leaves the icon") << QString();
    QTest::newRow("a message") << QStringLiteral("Please enter at least 10 characters");
}

// The content is 20 pixels, the text and 12 more, and the bubble adds 6 of arrow to its 24 of
// height. With an empty text the text widget is hidden and 0 wide, which leaves a bubble of 32 by
// 30.
void TestClickLabels::bubbleFollowsItsText()
{
    QFETCH(QString, text);

    QWidget form;
    form.resize(360, 120);
    auto *field = new QLabel(QStringLiteral("Field"), &form);
    // The field spans x from 20 to 220, so its middle is 120, and it ends at y 40. Showing the
    // bubble at (120, 44) centres it 4 pixels below.
    field->setGeometry(20, 10, 200, 30);
    auto *bubble = new ArrowRectangle(ArrowRectangle::ArrowTop, ArrowRectangle::FloatWidget, &form);
    bubble->setText(text);
    const int textWidth = QFontMetrics(bubble->textWidget()->font()).horizontalAdvance(text);
    QCOMPARE(bubble->textWidget()->isHidden(), text.isEmpty());
    QCOMPARE(bubble->textWidget()->width(), textWidth);
    QCOMPARE(bubble->contentWidget()->width(), 20 + textWidth + 12);
    // The bubble is its content and the arrow above it.
    QCOMPARE(bubble->size(), QSize(20 + textWidth + 12, 24 + 6));
    QCOMPARE(bubble->textWidget()->font().pixelSize(), 12);
    QCOMPARE(bubble->textWidget()->palette().color(QPalette::WindowText), QColor(QStringLiteral("#FF2A00")));
    bubble->show(120, 44);
    // The arrow's tip stands where it was shown.
    QCOMPARE(bubble->pos(), QPoint(120 - bubble->width() / 2, 44));
    form.show();
    WidgetPictures::saveInBothPalettes(&form, QStringLiteral("arrowbubble-%1").arg(text.isEmpty() ? QStringLiteral("icon") : QStringLiteral("text")));
}

// Setting a text replaces a height fixed earlier: the 40 gives way to the font's height plus 2.
// Equal minimum and maximum show that the new height is fixed too.
void TestClickLabels::clickLabelHeightFollowsItsText()
{
    ClickLabel label;
    label.setFixedHeight(40);
    QCOMPARE(label.height(), 40);
    label.setText(QStringLiteral("View all"));
    QCOMPARE(label.height(), label.fontMetrics().height() + 2);
    QCOMPARE(label.minimumHeight(), label.maximumHeight());
    QCOMPARE(label.alignment(), Qt::AlignCenter);
}

// Both counts are running totals from the same spy, so 1 and 1 means that the release added
// nothing, while 0 and 1 means that the release alone was reported.
void TestClickLabels::clickRules_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("releaseAt");
    QTest::addColumn<int>("afterPress");
    QTest::addColumn<int>("afterRelease");

    // A click label reports the press, a control label the release.
    QTest::newRow("click: left press") << "click" << "left" << "inside" << 1 << 1;
    QTest::newRow("click: right press") << "click" << "right" << "inside" << 0 << 0;
    QTest::newRow("control: left release inside") << "control" << "left" << "inside" << 0 << 1;
    // The release counts even when the pointer has left the label.
    QTest::newRow("control: left release outside") << "control" << "left" << "outside" << 0 << 1;
    QTest::newRow("control: right release") << "control" << "right" << "inside" << 0 << 0;
}

void TestClickLabels::clickRules()
{
    QFETCH(QString, label);
    QFETCH(QString, button);
    QFETCH(QString, releaseAt);
    QFETCH(int, afterPress);
    QFETCH(int, afterRelease);

    std::unique_ptr<QWidget> widget;
    std::unique_ptr<QSignalSpy> clicked;
    // The two clicked signals belong to different classes, so each branch creates its spy while
    // the concrete type is known. After that the shared code only needs a QWidget.
    if (label == QLatin1String("click")) {
        auto *click = new ClickLabel;
        click->setText(QStringLiteral("Details"));
        clicked = std::make_unique<QSignalSpy>(click, &ClickLabel::clicked);
        widget.reset(click);
    } else {
        auto *control = new ControlLabel;
        control->setText(QStringLiteral("Retry"));
        clicked = std::make_unique<QSignalSpy>(control, &ControlLabel::clicked);
        widget.reset(control);
    }
    widget->resize(100, 30);
    widget->show();
    const Qt::MouseButton pressed = WidgetKit::buttonNamed(button);
    QTest::mousePress(widget.get(), pressed, Qt::NoModifier, widget->rect().center());
    QCOMPARE(clicked->count(), afterPress);
    QTest::mouseRelease(widget.get(), pressed, Qt::NoModifier, WidgetKit::placeNamed(widget.get(), releaseAt));
    QCOMPARE(clicked->count(), afterRelease);
    // Rows for the same kind of label use the same picture name, clicklabel or controllabel.
    WidgetPictures::saveInBothPalettes(widget.get(), label + QLatin1String("label"));
}

// A label with no background colour must match a centred toolkit label pixel for pixel. Once a
// colour and a radius are set, the images have to differ, which shows that the background is
// really painted.
void TestClickLabels::clickLabelWithoutBackgroundPaintsOnlyItsText()
{
    ClickLabel label;
    label.setText(QStringLiteral("Details"));
    // The size comes after the text because setText fixes a height of its own, which would undo
    // the 30.
    label.setFixedSize(QSize(100, 30));
    Rvk::Widget::DLabel plain;
    plain.setAlignment(Qt::AlignCenter);
    plain.setText(QStringLiteral("Details"));
    plain.setFixedSize(100, 30);
    QCOMPARE(label.grab().toImage(), plain.grab().toImage());

    label.setBackgroundColor(QColor(0, 129, 255, 40));
    label.setRadius(15);
    label.update();
    QVERIFY(label.grab().toImage() != plain.grab().toImage());
    label.show();
    WidgetPictures::saveInBothPalettes(&label, QStringLiteral("clicklabel-background"));
}

// The tip takes its font from step T6 and must follow when the generic size changes, with no call
// made on the tip itself.
void TestClickLabels::flatTipFollowsTheToolkitFontSize()
{
    using Rvk::Widget::DFontSizeManager;
    FlatTipsLabel tip;
    tip.setText(QStringLiteral("The last one"));
    DFontSizeManager *sizes = DFontSizeManager::instance();
    QCOMPARE(tip.font().pixelSize(), sizes->fontPixelSize(DFontSizeManager::T6));
    QCOMPARE(FlatTipsLabel::backColor.alphaF(), 0.8f);
    const QFontMetrics metrics = tip.fontMetrics();
    QCOMPARE(tip.sizeHint(), QSize(metrics.horizontalAdvance(tip.text()) + 32, metrics.height() + 16));
    QCOMPARE(tip.palette().color(QPalette::WindowText), QColor(Qt::white));
    tip.resize(tip.sizeHint());
    tip.show();
    WidgetPictures::saveInBothPalettes(&tip, QStringLiteral("flattip"));

    // The manager is shared by the whole program, so the size is raised by 2 for one check and
    // then set back. The last comparison also shows that T6 equals the generic size.
    const int generic = sizes->fontGenericPixelSize();
    sizes->setFontGenericPixelSize(generic + 2);
    QCOMPARE(tip.font().pixelSize(), sizes->fontPixelSize(DFontSizeManager::T6));
    sizes->setFontGenericPixelSize(generic);
    QCOMPARE(tip.font().pixelSize(), generic);
}

// The frame radius is added once, to the width only: a text of 80 by 17 gives a hint of 88 by 17.
void TestClickLabels::appTipIsWidenedByTheFrameRadius()
{
    AppTipLabel tip(QStringLiteral("The first one"));
    const QSize text = tip.fontMetrics().size(Qt::TextSingleLine, tip.text());
    const int radius = Rvk::Widget::DStyle::pixelMetric(tip.style(), Rvk::Widget::DStyle::PM_FrameRadius);
    QCOMPARE(radius, 8);
    QCOMPARE(tip.sizeHint(), QSize(text.width() + radius, text.height()));
    // Under another style the toolkit's own radius still applies.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    tip.setStyle(fusion.get());
    QCOMPARE(tip.sizeHint(), QSize(text.width() + 8, text.height()));
    // setStyle does not take ownership, and fusion is destroyed before tip because it was declared
    // later. Dropping it here keeps the label from holding a deleted style.
    tip.setStyle(nullptr);

    QWidget overlay;
    overlay.resize(220, 60);
    auto *shown = new AppTipLabel(QStringLiteral("The first one"), &overlay);
    shown->setAutoFillBackground(true);
    shown->show(QPoint(20, 16));
    QCOMPARE(shown->pos(), QPoint(20, 16));
    overlay.show();
    WidgetPictures::saveInBothPalettes(&overlay, QStringLiteral("apptip"));
}

// Under Qt's default AutoText a string such as these would be drawn as rich text. Each label class
// must therefore be plain text from construction on; two of them are checked with no text set at
// all.
void TestClickLabels::outsideTextIsShownAsItStands()
{
    ClickLabel click;
    click.setText(QStringLiteral("<i>user</i>"));
    ControlLabel control;
    FlatTipsLabel flat;
    AppTipLabel tip(QStringLiteral("<b>x</b>"));
    for (const QLabel *label : std::initializer_list<const QLabel *>{&click, &control, &flat, &tip})
        QCOMPARE(label->textFormat(), Qt::PlainText);
}

QTEST_MAIN(TestClickLabels)
#include "tst_clicklabels.moc"
