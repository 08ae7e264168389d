/*
 * Exercises the toolkit's own widgets, palette helper, font size manager, style and message
 * manager, comparing their metrics, colours, signals and positions with fixed expectations. The
 * application helper, the font size manager and the message manager are reached through instance()
 * and shared between tests: cleanup() resets the palette type after each run, while tests that
 * change the generic font size return it to 14 themselves. A palette change reaches widgets
 * through posted events, so tests that read colours straight after one send those events first.
 * Several tests finish by saving pictures of the widget.
 */
#include "widgetkit.h"
#include "widgetpictures.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/darrowrectangle.h>
#include <rvk/widget/dcommandlinkbutton.h>
#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlistview.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>
#include <rvk/widget/dstyle.h>
#include <rvk/widget/dstyleditemdelegate.h>
#include <rvk/widget/dtiplabel.h>
#include <rvk/widget/dtoolbutton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStandardItemModel>
#include <QtTest>

using namespace Rvk::Widget;
using Rvk::Gui::DGuiApplicationHelper;

// The platform layer's widgets the kit builds on: metrics, colours that
// follow the palette type, and their looks in both palettes.
class TestRvkWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void adjustColor_data();
    void adjustColor();
    void applicationPaletteFollowsThePaletteType();
    void fontSizesFollowTheGenericSize();
    void aBoundWidgetKeepsItsStep();
    void frameRadiusUnderAnyStyle();
    void generatedBrushFollowsTheState();
    void commandLinkTakesTheAccent();
    void iconButtonsAndTheirClickRules_data();
    void iconButtonsAndTheirClickRules();
    void arrowRectanglePointsWhereItIsShown_data();
    void arrowRectanglePointsWhereItIsShown();
    void buttonsInBothPalettes();
    void listViewRows();
    void listViewRemovesRowsAndTellsTheCurrentRow_data();
    void listViewRemovesRowsAndTellsTheCurrentRow();
    void floatingMessages();
    void frameBorderTravelsWithTheWidget();
    void menuSeparatorsShowInBothPalettes_data();
    void menuSeparatorsShowInBothPalettes();
};

void TestRvkWidgets::initTestCase()
{
    WidgetKit::useToolkitStyle();
}

// Qt Test calls this after each test function and each data row, also after a failed one, so a
// palette type chosen in a test never reaches the next.
void TestRvkWidgets::cleanup()
{
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::UnknownType);
}

// Amounts are percentage points added to the channel, not a share of its value: grey at 0.5 with
// -20 becomes 0.3, where a share would give 0.4. Results stay within the range, so white plus 10
// is still white. Alpha works alike: 1.0 with -50 gives 0.5.
void TestRvkWidgets::adjustColor_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<int>("light");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QColor>("expected");

    QTest::newRow("black a tenth lighter") << QColor(Qt::black) << 10 << 0 << QColor::fromHslF(0, 0, 0.1);
    QTest::newRow("white stays white") << QColor(Qt::white) << 10 << 0 << QColor(Qt::white);
    QTest::newRow("grey darker") << QColor::fromHslF(0, 0, 0.5) << -20 << 0 << QColor::fromHslF(0, 0, 0.3);
    QTest::newRow("alpha down") << QColor(Qt::black) << 0 << -50 << QColor::fromRgbF(0, 0, 0, 0.5);
}

void TestRvkWidgets::adjustColor()
{
    QFETCH(QColor, base);
    QFETCH(int, light);
    QFETCH(int, alpha);
    QFETCH(QColor, expected);

    const QColor adjusted = DGuiApplicationHelper::adjustColor(base, 0, 0, qint8(light), 0, 0, 0, qint8(alpha));
    // Some expected colours are built in HSL, and QColor's own comparison also looks at the colour
    // model. Comparing the 8-bit rgba values leaves only the visible colour to differ.
    QCOMPARE(adjusted.rgba(), expected.toRgb().rgba());
}

// The window colour must be classed as dark or light to match the type just set. A widget's own
// colour then has to outlast a switch, while the colours it did not set go on following the
// application.
void TestRvkWidgets::applicationPaletteFollowsThePaletteType()
{
    DGuiApplicationHelper *helper = DGuiApplicationHelper::instance();
    helper->setPaletteType(DGuiApplicationHelper::DarkType);
    QCOMPARE(DGuiApplicationHelper::toColorType(DGuiApplicationHelper::applicationPalette().color(QPalette::Window)),
             DGuiApplicationHelper::DarkType);
    helper->setPaletteType(DGuiApplicationHelper::LightType);
    QCOMPARE(DGuiApplicationHelper::toColorType(DGuiApplicationHelper::applicationPalette().color(QPalette::Window)),
             DGuiApplicationHelper::LightType);
    QCOMPARE(DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight), helper->accentColor());
    // A widget that set one colour keeps it over either palette.
    QLabel label;
    // The palette is read, changed and set through the helper; only WindowText differs from what
    // the label had.
    QPalette own = DPaletteHelper::instance()->palette(&label);
    own.setColor(QPalette::WindowText, QColor(0xff, 0xcc, 0x00));
    DPaletteHelper::instance()->setPalette(&label, own);
    helper->setPaletteType(DGuiApplicationHelper::DarkType);
    QCoreApplication::sendPostedEvents(); // the change reaches widgets as posted events
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0xff, 0xcc, 0x00));
    // Window was part of the palette handed back as well, yet it must be the dark one now: only
    // the colour that was changed counts as the label's own.
    QCOMPARE(label.palette().color(QPalette::Window), DGuiApplicationHelper::applicationPalette().color(QPalette::Window));
}

// T6 is the generic size itself, and the steps shrink as their number grows: T1 is larger than T5,
// and T8 smaller than T6. Moving the generic size from 14 to 16 moves T6 along with it.
void TestRvkWidgets::fontSizesFollowTheGenericSize()
{
    DFontSizeManager *sizes = DFontSizeManager::instance();
    QCOMPARE(sizes->fontGenericPixelSize(), 14);
    QCOMPARE(sizes->fontPixelSize(DFontSizeManager::T6), 14);
    QVERIFY(sizes->fontPixelSize(DFontSizeManager::T1) > sizes->fontPixelSize(DFontSizeManager::T5));
    QVERIFY(sizes->fontPixelSize(DFontSizeManager::T8) < sizes->fontPixelSize(DFontSizeManager::T6));
    sizes->setFontGenericPixelSize(16);
    QCOMPARE(sizes->fontPixelSize(DFontSizeManager::T6), 16);
    QCOMPARE(sizes->get(DFontSizeManager::T6).pixelSize(), 16);
    // Back to 14 for the tests that follow, which share this manager.
    sizes->setFontGenericPixelSize(14);
}

// While a label is bound, the manager's size wins over setFont; once unbound, the label's own font
// stays. The label is on the heap because the test has to delete it while it is still bound.
void TestRvkWidgets::aBoundWidgetKeepsItsStep()
{
    DFontSizeManager *sizes = DFontSizeManager::instance();
    auto *label = new QLabel(QStringLiteral("Title"));
    sizes->bind(label, DFontSizeManager::T3, QFont::DemiBold);
    QCOMPARE(label->font().pixelSize(), sizes->fontPixelSize(DFontSizeManager::T3));
    QCOMPARE(label->font().weight(), QFont::DemiBold);
    QFont other = label->font();
    other.setPixelSize(9);
    // The 9 is overruled, as the label is still bound to T3. The same call after unbind takes
    // effect.
    label->setFont(other);
    QCOMPARE(label->font().pixelSize(), sizes->fontPixelSize(DFontSizeManager::T3));
    sizes->unbind(label);
    label->setFont(other);
    QCOMPARE(label->font().pixelSize(), 9);
    sizes->bind(label, DFontSizeManager::T8);
    delete label; // forgotten with the widget
    QVERIFY(!sizes->isBound(label));
    // Changing the size twice with the label gone makes the manager work without it, and leaves
    // the generic size at 14 again.
    sizes->setFontGenericPixelSize(15);
    sizes->setFontGenericPixelSize(14);
}

void TestRvkWidgets::frameRadiusUnderAnyStyle()
{
    DStyle style;
    QCOMPARE(DStyle::pixelMetric(&style, DStyle::PM_FrameRadius), 8);
    // The metric is DStyle's own, so the ordinary QStyle call needs the cast. The static form
    // takes any style, and gives 8 even for Fusion, which does not know the metric.
    QCOMPARE(style.pixelMetric(QStyle::PixelMetric(DStyle::PM_FrameRadius)), 8);
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(DStyle::pixelMetric(fusion.get(), DStyle::PM_FrameRadius), 8);
}

// The states are added up rather than replaced: the last brush is asked for with hover and pressed
// both set, and must still come out darker than the plain one. Pressed therefore wins over hover,
// which alone gives a lighter brush.
void TestRvkWidgets::generatedBrushFollowsTheState()
{
    DStyle style;
    QStyleOption option;
    // A fixed light palette keeps the result independent of the application's palette.
    option.palette = DGuiApplicationHelper::standardPalette(DGuiApplicationHelper::LightType);
    option.state = QStyle::State_Enabled;
    const QColor plain = style.generatedBrush(&option, QBrush(), QPalette::Active, QPalette::Button).color();
    QCOMPARE(plain, option.palette.color(QPalette::Button));
    option.state |= QStyle::State_MouseOver;
    const QColor hovered = style.generatedBrush(&option, QBrush(), QPalette::Active, QPalette::Button).color();
    option.state |= QStyle::State_Sunken;
    const QColor pressed = style.generatedBrush(&option, QBrush(), QPalette::Active, QPalette::Button).color();
    QVERIFY(hovered.lightness() > plain.lightness());
    QVERIFY(pressed.lightness() < plain.lightness());
}

// The size is the text's plus 2 in width, a click is reported once, and the accent colour must
// turn up in the grabbed image.
void TestRvkWidgets::commandLinkTakesTheAccent()
{
    DCommandLinkButton link(QStringLiteral("View all"));
    QCOMPARE(link.sizeHint(), link.fontMetrics().size(Qt::TextSingleLine, link.text()) + QSize(2, 0));
    QSignalSpy clicked(&link, &QAbstractButton::clicked);
    link.resize(link.sizeHint());
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Its text is drawn in the accent.
    const QImage drawn = link.grab().toImage();
    const QColor accent = link.palette().color(QPalette::Highlight);
    bool found = false;
    // Smoothed edges blend the accent with the background, so one pixel in the pure colour is
    // enough. Both loops test found and stop at the first match.
    for (int x = 0; x < drawn.width() && !found; ++x) {
        for (int y = 0; y < drawn.height() && !found; ++y)
            found = drawn.pixelColor(x, y).rgb() == accent.rgb();
    }
    QVERIFY(found);
    WidgetPictures::saveInBothPalettes(&link, QStringLiteral("rvk-commandlink"));
}

// Four kinds times two places make eight rows. Pressing and then releasing outside must not count
// as a click for any kind.
void TestRvkWidgets::iconButtonsAndTheirClickRules_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("releaseAt");
    QTest::addColumn<int>("clicks");

    for (const char *kind : {"icon", "window-close", "dialog-close", "window-option"}) {
        QTest::addRow("%s: release inside", kind) << QString::fromLatin1(kind) << QStringLiteral("inside") << 1;
        QTest::addRow("%s: release outside", kind) << QString::fromLatin1(kind) << QStringLiteral("outside") << 0;
    }
}

void TestRvkWidgets::iconButtonsAndTheirClickRules()
{
    QFETCH(QString, kind);
    QFETCH(QString, releaseAt);
    QFETCH(int, clicks);

    std::unique_ptr<DIconButton> button;
    if (kind == QLatin1String("window-close"))
        button = std::make_unique<DWindowCloseButton>();
    else if (kind == QLatin1String("dialog-close"))
        button = std::make_unique<DDialogCloseButton>();
    else if (kind == QLatin1String("window-option"))
        button = std::make_unique<DWindowOptionButton>();
    else
        button = std::make_unique<DIconButton>();
    if (kind == QLatin1String("icon")) {
        button->setIcon(QIcon(QStringLiteral(":/icons/star.svg")));
        button->setIconSize(QSize(16, 16));
    }
    // Keeps both sides between 28 and 50: a hint of 60 by 20 would become 50 by 28.
    button->resize(button->sizeHint().boundedTo(QSize(50, 50)).expandedTo(QSize(28, 28)));
    button->show();
    QSignalSpy clicked(button.get(), &QAbstractButton::clicked);
    QTest::mousePress(button.get(), Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The press alone only puts the button down; the count is read after the release, which must
    // also raise it again, wherever it happens.
    QVERIFY(button->isDown());
    QTest::mouseRelease(button.get(), Qt::LeftButton, Qt::NoModifier, WidgetKit::placeNamed(button.get(), releaseAt));
    QCOMPARE(clicked.count(), clicks);
    QVERIFY(!button->isDown());
    // Both rows of a kind would use the same picture names, so only one of them saves. The second
    // picture differs from the first by the notification mark.
    if (releaseAt == QLatin1String("inside")) {
        WidgetPictures::saveInBothPalettes(button.get(), QStringLiteral("rvk-%1").arg(kind));
        button->setNewNotification(true);
        QVERIFY(button->hasNewNotification());
        WidgetPictures::saveInBothPalettes(button.get(), QStringLiteral("rvk-%1-notification").arg(kind));
    }
}

// The tip stays at (200, 100) while the body moves to the other side of it. With the arrow on top
// or below, the bubble is 100 by 40, so x is 200 - 50 = 150 and y is 100, or 100 - 40 = 60. With
// it at a side, the bubble is 110 by 30, so y is 100 - 15 = 85 and x is 200, or 200 - 110 = 90.
void TestRvkWidgets::arrowRectanglePointsWhereItIsShown_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("topLeft"); // for a 100 x 30 content, arrow 10 high, tip at (200, 100)

    QTest::newRow("top") << int(DArrowRectangle::ArrowTop) << QPoint(150, 100);
    QTest::newRow("bottom") << int(DArrowRectangle::ArrowBottom) << QPoint(150, 60);
    QTest::newRow("left") << int(DArrowRectangle::ArrowLeft) << QPoint(200, 85);
    QTest::newRow("right") << int(DArrowRectangle::ArrowRight) << QPoint(90, 85);
}

void TestRvkWidgets::arrowRectanglePointsWhereItIsShown()
{
    QFETCH(int, direction);
    QFETCH(QPoint, topLeft);

    QWidget host;
    host.resize(400, 200);
    auto *bubble = new DArrowRectangle(DArrowRectangle::ArrowDirection(direction), DArrowRectangle::FloatWidget, &host);
    bubble->setArrowHeight(10);
    auto *content = new QLabel(QStringLiteral("A bubble"));
    content->setFixedSize(100, 30);
    content->setAlignment(Qt::AlignCenter);
    bubble->setContent(content);
    // True when the arrow adds its 10 to the height, false when it adds them to the width.
    const bool across = direction == DArrowRectangle::ArrowTop || direction == DArrowRectangle::ArrowBottom;
    QCOMPARE(bubble->size(), across ? QSize(100, 40) : QSize(110, 30));
    bubble->show(200, 100);
    QCOMPARE(bubble->pos(), topLeft);
    content->setFixedWidth(140);
    // Fits the bubble to content whose size changed after setContent: 140 wide with the arrow
    // above or below, 140 + 10 = 150 with it at a side.
    bubble->resizeWithContent();
    QCOMPARE(bubble->width(), across ? 140 : 150);
    host.show();
    WidgetPictures::saveInBothPalettes(&host, QStringLiteral("rvk-arrowrectangle-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
}

void TestRvkWidgets::buttonsInBothPalettes()
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *plain = new QPushButton(QStringLiteral("Cancel"), &row);
    auto *tool = new DToolButton(&row);
    tool->setText(QStringLiteral("Tools"));
    auto *tip = new DTipLabel(QStringLiteral("A tip"), &row);
    tip->setAutoFillBackground(true);
    layout->addWidget(plain);
    layout->addWidget(tool);
    layout->addWidget(tip);
    row.show();
    // A plain QToolButton outside a tool bar has autoRaise off, so this setting comes from
    // DToolButton.
    QVERIFY(tool->autoRaise());
    QCOMPARE(tip->font().pixelSize(), DFontSizeManager::instance()->fontPixelSize(DFontSizeManager::T8));
    WidgetPictures::saveInBothPalettes(&row, QStringLiteral("rvk-buttons"));
}

// The view's margins reach the rows through its delegate's size hint. Left and right add 10 + 10 =
// 20 to the width, top and bottom 4 + 4 = 8 to the height, and the item spacing of 4 is no part of
// the hint.
void TestRvkWidgets::listViewRows()
{
    DListView view;
    auto *model = new QStandardItemModel(&view);
    for (const char *name : {"Office", "Graphics", "Games", "Development"})
        model->appendRow(new QStandardItem(QString::fromLatin1(name)));
    // A size stored in the model is final: the row stays 120 by 40, without the margins.
    model->item(1)->setData(QSize(120, 40), Qt::SizeHintRole);
    view.setModel(model);
    view.setItemSpacing(4);
    view.setItemMargins(QMargins(10, 4, 10, 4));
    QCOMPARE(view.itemSpacing(), 4);
    QVERIFY(qobject_cast<DStyledItemDelegate *>(view.itemDelegate()));
    QStyleOptionViewItem option;
    option.initFrom(&view);
    // A row's own size hint stands; others get the margins around their content.
    QCOMPARE(view.itemDelegate()->sizeHint(option, model->index(1, 0)), QSize(120, 40));
    // Qt's standard delegate gives the size of the bare content, so the expected value does not
    // depend on the font in use.
    QStyledItemDelegate plainDelegate;
    QCOMPARE(view.itemDelegate()->sizeHint(option, model->index(0, 0)),
             plainDelegate.sizeHint(option, model->index(0, 0)) + QSize(20, 8));
    view.resize(220, 200);
    view.setCurrentIndex(model->index(2, 0));
    view.show();
    WidgetPictures::saveInBothPalettes(&view, QStringLiteral("rvk-listview"));
}

// The rows start as a, b, c, d. A count that runs past the end is cut there: from row 2, a count
// of 10 removes just c and d. A count of 0 or a start beyond the last row removes nothing.
void TestRvkWidgets::listViewRemovesRowsAndTellsTheCurrentRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("all") << 0 << 4 << QStringList();
    QTest::newRow("the middle two") << 1 << 2 << QStringList{QStringLiteral("a"), QStringLiteral("d")};
    QTest::newRow("past the end") << 2 << 10 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("none") << 1 << 0 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                    QStringLiteral("d")};
    QTest::newRow("no such row") << 7 << 1 << QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                          QStringLiteral("c"), QStringLiteral("d")};
}

void TestRvkWidgets::listViewRemovesRowsAndTellsTheCurrentRow()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(QStringList, left);
    DListView view;
    auto *model = new QStandardItemModel(&view);
    for (const char *name : {"a", "b", "c", "d"})
        model->appendRow(new QStandardItem(QString::fromLatin1(name)));
    view.setModel(model);
    // The view owns the widget once it is set on row 1, the row named b. QPointer turns null when
    // the label is destroyed, and the check at the end waits for that, since the deletion may only
    // happen in the event loop.
    QPointer<QLabel> shown = new QLabel(QStringLiteral("row widget"));
    view.setIndexWidget(model->index(1, 0), shown);

    // The name currentChanged also belongs to the item view's handler with two indexes, so the
    // one-argument signal has to be picked by its signature.
    QSignalSpy changed(&view, qOverload<const QModelIndex &>(&DListView::currentChanged));
    view.setCurrentIndex(model->index(0, 0));
    view.setCurrentIndex(model->index(2, 0));
    QCOMPARE(changed.size(), 2);
    // The signal carries the row that was current before: moving from row 0 to row 2 reports 0,
    // not 2.
    QCOMPARE(changed.at(1).first().value<QModelIndex>().row(), 0);
    view.setCurrentIndex(model->index(2, 0));
    QCOMPARE(changed.size(), 2); // the same row again changes nothing

    view.removeItems(row, count);
    QStringList names;
    // The names are read from the model, which shows that the rows are gone from the data and not
    // merely hidden in the view.
    for (int i = 0; i < model->rowCount(); ++i)
        names.append(model->item(i)->text());
    QCOMPARE(names, left);
    // A removed row's widget goes with it.
    if (!left.contains(QStringLiteral("b")))
        QTRY_VERIFY(shown.isNull());
}

// Messages are kept per window, oldest first. Three are sent, but the one without a window does
// not appear in this window's list, so two remain; when the first one's time runs out, the manager
// must drop it as well.
void TestRvkWidgets::floatingMessages()
{
    QWidget window;
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DMessageManager *manager = DMessageManager::instance();
    QCOMPARE(manager->messages(&window).size(), 0);
    manager->sendMessage(&window, QIcon(), QStringLiteral("<b>Failed</b> to like it"));
    manager->sendMessage(&window, QIcon(), QStringLiteral("second"));
    manager->sendMessage(nullptr, QIcon(), QStringLiteral("nowhere"));
    const QList<DFloatingMessage *> shown = manager->messages(&window);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0)->message(), QStringLiteral("<b>Failed</b> to like it"));
    QVERIFY(shown.at(0)->isVisible());
    // Stacked from the bottom up, newest lowest, centred.
    QVERIFY(shown.at(0)->geometry().bottom() < shown.at(1)->geometry().top());
    QCOMPARE(shown.at(1)->geometry().center().x(), window.rect().center().x());
    // Markup in a message is shown as it stands.
    const QList<QLabel *> labels = shown.at(0)->findChildren<QLabel *>();
    // A message may hold other labels besides its text, so one label with the exact string in
    // plain text format is enough.
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == QLatin1String("<b>Failed</b> to like it") && label->textFormat() == Qt::PlainText;
    }));
    WidgetPictures::saveInBothPalettes(&window, QStringLiteral("rvk-floatingmessages"));
    // A transient message goes when its time is up.
    QPointer<DFloatingMessage> first = shown.at(0);
    // The duration is in milliseconds. After checking it and the running timer, the test restarts
    // the timer with an interval of 0, so the message ends in the next turns of the event loop and
    // not after four seconds.
    QCOMPARE(first->duration(), 4000);
    QVERIFY(first->timer()->isActive());
    first->timer()->setInterval(0);
    first->timer()->start();
    // Waits with the event loop running, which both the timer and the deletion need.
    QTRY_VERIFY(first.isNull());
    QCOMPARE(manager->messages(&window).size(), 1);
}

// FrameBorder is not one of QPalette's own roles, so it has to survive being stored on a widget
// and read back through the helper, together with an ordinary role such as Base.
void TestRvkWidgets::frameBorderTravelsWithTheWidget()
{
    using Rvk::Gui::DPalette;
    QWidget widget;
    DPaletteHelper *helper = DPaletteHelper::instance();
    // Unset: faint ink on the window.
    DPalette palette = helper->palette(&widget);
    QVERIFY(!palette.isSet(QPalette::Active, DPalette::FrameBorder));
    // Reading an unset border still yields a usable colour. An alpha of 26 out of 255 is about a
    // tenth.
    QCOMPARE(palette.color(QPalette::Active, DPalette::FrameBorder).alpha(), 26);
    QColor border(Qt::black);
    border.setAlphaF(0.2f);
    palette.setColor(DPalette::FrameBorder, border);
    palette.setColor(QPalette::Base, Qt::white);
    helper->setPalette(&widget, palette);
    const DPalette back = helper->palette(&widget);
    // setColor was called without a group, so the border must come back the same in all three.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(back.color(group, DPalette::FrameBorder), border);
    QCOMPARE(back.color(QPalette::Base), QColor(Qt::white));
    // A number that stands for no known colour type gives an invalid QColor, which is what a
    // default-built one is.
    QCOMPARE(back.color(QPalette::Active, DPalette::ColorType(99)), QColor());
}

void TestRvkWidgets::menuSeparatorsShowInBothPalettes_data()
{
    QTest::addColumn<int>("paletteType");
    QTest::newRow("light") << int(DGuiApplicationHelper::LightType);
    QTest::newRow("dark") << int(DGuiApplicationHelper::DarkType);
}

// Fusion draws a separator in a shade of the window colour, which the dark
// palette swallowed.
void TestRvkWidgets::menuSeparatorsShowInBothPalettes()
{
    QFETCH(int, paletteType);
    DGuiApplicationHelper::instance()->setPaletteType(DGuiApplicationHelper::ColorType(paletteType));
    // Delivers the palette change before the menu is built and measured.
    QCoreApplication::sendPostedEvents();
    QMenu menu;
    menu.addAction(QStringLiteral("Above"));
    QAction *separator = menu.addSeparator();
    menu.addAction(QStringLiteral("Below"));
    // The style is applied first, then the size is worked out, and only then are the image and the
    // separator's rectangle taken, so that both describe the same layout.
    menu.ensurePolished();
    menu.adjustSize();
    const QImage image = menu.grab().toImage();
    const QRect line = menu.actionGeometry(separator);
    // Both samples lie in the same pixel row: one just inside the left end, where the menu's
    // background shows, the other in the middle, on the separator.
    const QColor background = image.pixelColor(line.left() + 1, line.center().y());
    const QColor drawn = image.pixelColor(line.center());
    // Lightness runs from 0 to 255, and the line may be lighter or darker than the menu: 60 on 40
    // just passes, 55 on 40 does not.
    const int contrast = qAbs(drawn.lightness() - background.lightness());
    QVERIFY2(contrast >= 20, qPrintable(QStringLiteral("separator %1 on %2").arg(drawn.name(), background.name())));
}

QTEST_MAIN(TestRvkWidgets)
#include "tst_rvkwidgets.moc"
