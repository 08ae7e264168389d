// The category strip over the category list: its columns and heights by the
// window's size class, its width and the fold; scripts of the user's and the
// page's folding; the first category's selection; the rounded panel in both
// palettes.
#include "../inputs/scriptsteps.h"
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "common/windowstatemanagerment.h"
#include "controls/allkindsinfolistview.h"
#include "controls/allkindsinfowidget.h"
#include "controls/backgroundwidget.h"
#include "controls/commandlinkbuttons.h"
#include "controls/expandbuttonwidget.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A single path is enough here, as this icon only has to show in the pictures.
const QByteArray kIconSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M3 3h18v18H3z\" fill=\"#000000\"/></svg>";
// Never fetched: the cache has no download pool, the test answers it.
const QString kIcon = QStringLiteral("http://127.0.0.1:9/icons/category.svg");

// Twenty names, as many as the largest strip built here; a higher count would start again from the
// first.
const char *const kNames[] = {"Games",   "Office",   "Music",  "Video",    "Graphics", "Internet", "Education",
                              "Reading", "Science",  "Health", "Travel",   "Finance",  "Weather",  "Shopping",
                              "Tools",   "Security", "System", "Language", "Sports",   "Food"};

// Every entry has the same icon address, so one answer from the cache serves all rows. A count of
// 0 gives an empty list, which the tests use for a strip with nothing in it.
QList<StoreService::_Total_Category> categories(int count)
{
    QList<StoreService::_Total_Category> list;
    for (int i = 0; i < count; ++i) {
        StoreService::_Total_Category entry;
        entry.name = QString::fromLatin1(kNames[i % std::size(kNames)]);
        entry.image_url = kIcon;
        list.append(entry);
    }
    return list;
}

// Takes a plain number so that the tables can name a class by its value. The state belongs to a
// single instance shared by the whole process and stays until it is set again.
void setWindowClass(int windowClass)
{
    WindowStateManagerment::instance()->setWindowState(static_cast<WindowStateManagerment::WindowSize>(windowClass));
}

} // namespace

// Each test builds a strip of its own over one shared cache, and compares what the strip, its list
// and its expand button report after a size, fold or selection change. The window class and the
// palette are global, so init sets the one and cleanup the other, whatever the test before left.
class TestCategoryStrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void heights_data();
    void heights();
    void folding_data();
    void folding();
    void categoriesAddedAfterTheFirstLayout();
    void narrowsInsideALayout();
    void defaultSelection();
    void panelInBothPalettes_data();
    void panelInBothPalettes();
    void pictures();

private:
    // Shows a strip of `count` categories, `width` wide; its height signals
    // are recorded from then on.
    void build(int count, int width);
    // Performs one script step on the strip; state() then puts the result into words.
    void apply(const QString &input);
    // Not const, because it takes the sent height and so clears the spy. A second call in the same
    // step would report "-".
    QString state();
    // "<last height sent>" or "-" when none came since the last step.
    QString takeSentHeight();

    QTemporaryDir m_folder;
    std::unique_ptr<ImageManager> m_cache;
    std::unique_ptr<AllKindsInfoWidget> m_strip;
    std::unique_ptr<QSignalSpy> m_heights;
};

void TestCategoryStrip::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // A pointer resting over the strip could put a cell in its hover look and change the pictures.
    WidgetKit::movePointerAway();
    QVERIFY(m_folder.isValid());
    m_cache = std::make_unique<ImageManager>(m_folder.filePath(QStringLiteral("cache")), nullptr);
}

void TestCategoryStrip::init()
{
    // With this class the strip lays out 4 columns, which the tests that set no class of their own
    // count on.
    setWindowClass(WindowStateManagerment::Medium);
}

void TestCategoryStrip::cleanup()
{
    // The spy goes before the strip it watches, and both go after each data row as well.
    m_heights.reset();
    m_strip.reset();
    // Done here and not at the end of the dark test, because a failed check leaves a test early
    // and the dark palette would carry over.
    Rvk::Gui::DGuiApplicationHelper::instance()->setPaletteType(Rvk::Gui::DGuiApplicationHelper::LightType);
}

void TestCategoryStrip::cleanupTestCase()
{
    m_cache.reset();
}

void TestCategoryStrip::build(int count, int width)
{
    // The strip is filled, unfolded and given its selection before it is first shown, so the first
    // layout already has all its rows. The height of 300 is only a start: the strip sets its own,
    // 291 for 17 categories in 4 columns.
    m_strip = std::make_unique<AllKindsInfoWidget>(m_cache.get(), nullptr);
    QList<StoreService::_Total_Category> list = categories(count);
    m_strip->addData(list);
    m_strip->setExpanded(true);
    m_strip->setDefaultSelect();
    m_strip->resize(width, 300);
    m_strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_strip.get()));
    // Lets layout work still waiting in the event queue finish before the heights are watched.
    QCoreApplication::sendPostedEvents();
    // Made last, so heights sent while the strip was being set up are not taken for the result of
    // a test's first step.
    m_heights = std::make_unique<QSignalSpy>(m_strip.get(), &AllKindsInfoWidget::heightChanged);
}

// Only the last height counts: a strip that sends several on its way to the final one reports just
// that one. Clearing the spy afterwards ties each height to the step that caused it.
QString TestCategoryStrip::takeSentHeight()
{
    const QString sent = m_heights->isEmpty() ? QStringLiteral("-") : m_heights->last().value(0).toString();
    m_heights->clear();
    return sent;
}

void TestCategoryStrip::heights_data()
{
    QTest::addColumn<int>("windowClass");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<QString>("expected");
    // Expected: columns, cell width, the stored unfolded height, the strip's
    // height and the list's height and width; the cell width is
    // (width - 20) / columns - 1, the unfolded height 40 a line plus 91.
    QTest::newRow("17 at class 3: 4 columns, 5 lines")
        << 3 << 1200 << 17 << false << "columns 4, cell 294, unfolded 291, strip 291, list 200 x 1180";
    // 1001 - 20 = 981, and 981 / 3 - 1 = 326. In 3 columns 17 categories need 6 lines, so the list
    // is 6 * 40 = 240 high and the strip 240 + 91 = 331.
    QTest::newRow("class 1, 1001 wide: 3 columns of 326")
        << 1 << 1001 << 17 << false << "columns 3, cell 326, unfolded 331, strip 331, list 240 x 981";
    QTest::newRow("class 2 as class 1") << 2 << 1001 << 17 << false
                                        << "columns 3, cell 326, unfolded 331, strip 331, list 240 x 981";
    QTest::newRow("no class yet as class 1") << 0 << 1001 << 17 << false
                                             << "columns 3, cell 326, unfolded 331, strip 331, list 240 x 981";
    // 1180 / 5 - 1 = 235; 17 categories fill three lines of 5 and begin a fourth, giving 4 * 40 +
    // 91 = 251.
    QTest::newRow("class 4: 5 columns") << 4 << 1200 << 17 << false
                                        << "columns 5, cell 235, unfolded 251, strip 251, list 160 x 1180";
    QTest::newRow("class 5 lays out 5 columns, as class 4")
        << 5 << 1200 << 17 << false << "columns 5, cell 235, unfolded 251, strip 251, list 160 x 1180";
    // 15 in 5 columns is exactly 3 lines, 120 + 91 = 211. Rounding that always added a line would
    // give 251.
    QTest::newRow("a full last line") << 4 << 1200 << 15 << false
                                      << "columns 5, cell 235, unfolded 211, strip 211, list 120 x 1180";
    QTest::newRow("one category") << 3 << 1200 << 1 << false
                                  << "columns 4, cell 294, unfolded 131, strip 131, list 40 x 1180";
    QTest::newRow("no category: the frame alone") << 3 << 1200 << 0 << false
                                                  << "columns 4, cell 294, unfolded 91, strip 91, list 0 x 1180";
    // Folding changes the strip and the list to one line, 40 + 91 = 131, while the stored unfolded
    // height stays at 291 for the next unfolding.
    QTest::newRow("folded at class 3: one line") << 3 << 1200 << 17 << true
                                                 << "columns 4, cell 294, unfolded 291, strip 131, list 40 x 1180";
    QTest::newRow("folded at class 1") << 1 << 1001 << 17 << true
                                       << "columns 3, cell 326, unfolded 331, strip 131, list 40 x 981";
    // The strip is asked for 1600 but stops at its maximum of 1401. That leaves 1381 for the list,
    // and 1381 / 5 is 276 in whole numbers, less 1 for the cell.
    QTest::newRow("widest strip: 1401") << 5 << 1600 << 20 << false
                                        << "columns 5, cell 275, unfolded 251, strip 251, list 160 x 1381";
}

void TestCategoryStrip::heights()
{
    QFETCH(int, windowClass);
    QFETCH(int, width);
    QFETCH(int, count);
    QFETCH(bool, folded);
    QFETCH(QString, expected);
    // The class is set before the strip exists, so this covers a strip that starts in a class; the
    // folding scripts cover a change under a living one.
    setWindowClass(windowClass);
    build(count, width);
    // Folded only after the first layout, through the same call the page makes.
    if (folded)
        m_strip->setExpanded(false);
    QCoreApplication::sendPostedEvents();
    AllKindsInfoListview *list = m_strip->categoryList();
    QCOMPARE(QStringLiteral("columns %1, cell %2, unfolded %3, strip %4, list %5 x %6")
                 .arg(m_strip->columnCount())
                 .arg(list->gridSize().width())
                 .arg(m_strip->unfoldedHeight())
                 .arg(m_strip->height())
                 .arg(list->height())
                 .arg(list->width()),
             expected);
    QCOMPARE(list->gridSize().height(), 40);
    // The page hears the height it sets.
    if (!m_heights->isEmpty())
        QCOMPARE(m_heights->last().value(0).toInt(), m_strip->height());
}

void TestCategoryStrip::folding_data()
{
    // The status tells who acted last and how: 0 unfolded by the user, 1 folded by the user, 2
    // unfolded by the page, 3 folded by the page.
    QTest::addColumn<QList<Step>>("steps");
    // Inputs: "click" (the expand button's text), "click arrow", "page fold",
    // "page unfold", "class N", "width N", "wheel".
    // States: status, the strip's height, the height last sent ("-": none
    // since the step before), the button's text, and the list's scroll.
    // 17 categories, 1200 wide, class 3: 291 unfolded.
    QTest::newRow("the user folds and unfolds") << QList<Step>{
        {"-", "status 2, height 291, sent -, Collapse, scroll 0"},
        {"click", "status 1, height 131, sent 131, More, scroll 0"},
        {"click arrow", "status 0, height 291, sent 291, Collapse, scroll 0"},
        {"click", "status 1, height 131, sent 131, More, scroll 0"},
        // The page's unfolding is the page's again.
        {"page unfold", "status 2, height 291, sent 291, Collapse, scroll 0"},
    };
    // A second page fold changes nothing but still sends its height. The click after it hands the
    // fold to the user, status 0, and the next page fold takes it back.
    QTest::newRow("the page folds and unfolds") << QList<Step>{
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"click", "status 0, height 291, sent 291, Collapse, scroll 0"},
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"page unfold", "status 2, height 291, sent 291, Collapse, scroll 0"},
    };
    // While folded, a change of class leaves one line, 131, and the new line count shows at the
    // next unfolding: 6 lines, 331, in class 1. Class 4 has 5 columns at any of these widths, so
    // narrowing to 600 keeps 4 lines and 251.
    QTest::newRow("size changes keep the fold") << QList<Step>{
        {"click", "status 1, height 131, sent 131, More, scroll 0"},
        {"class 1", "status 1, height 131, sent 131, More, scroll 0"},
        {"click", "status 0, height 331, sent 331, Collapse, scroll 0"},
        {"class 4", "status 0, height 251, sent 251, Collapse, scroll 0"},
        {"width 600", "status 0, height 251, sent 251, Collapse, scroll 0"},
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"width 1200", "status 3, height 131, sent 131, More, scroll 0"},
        {"page unfold", "status 2, height 251, sent 251, Collapse, scroll 0"},
    };
    // The wheel steps expect "-" as the height sent, so scrolling must not make the strip set its
    // height again either.
    QTest::newRow("folded, the wheel does not scroll the other lines in") << QList<Step>{
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"wheel", "status 3, height 131, sent -, More, scroll 0"},
        {"click", "status 0, height 291, sent 291, Collapse, scroll 0"},
        {"page fold", "status 3, height 131, sent 131, More, scroll 0"},
        {"wheel", "status 3, height 131, sent -, More, scroll 0"},
    };
}

void TestCategoryStrip::folding()
{
    QFETCH(QList<Step>, steps);
    build(17, 1200);
    runSteps(steps, [this](const QString &input) { apply(input); }, [this](const QString &) {
        return state();
    });
}

void TestCategoryStrip::apply(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    const QList<NoBearigCommandLinkButton *> links =
        m_strip->expandButton()->findChildren<NoBearigCommandLinkButton *>();
    // Asked at every step, so a change in the expand button's make-up is caught even by scripts
    // that do not click.
    QCOMPARE(links.size(), 2);
    if (input == QLatin1String("-")) {
        // Forgets any height recorded since the build, so the script begins from a known state.
        m_heights->clear();
    } else if (input == QLatin1String("click") || input == QLatin1String("click arrow")) {
        // The text link first, then the arrow, in the layout's order.
        NoBearigCommandLinkButton *link = nullptr;
        for (NoBearigCommandLinkButton *candidate : links) {
            // The button's own text changes between "Collapse" and "More", so the link is compared
            // with whatever the text is now.
            const bool isText = candidate->text() == m_strip->expandButton()->text();
            // Both sides equal means the wanted kind: for "click" the candidate that is the text,
            // for "click arrow" the one that is not.
            if (isText == (input == QLatin1String("click")))
                link = candidate;
        }
        QVERIFY(link);
        QTest::mouseClick(link, Qt::LeftButton);
    } else if (input == QLatin1String("page fold")) {
        m_strip->setExpanded(false);
    } else if (input == QLatin1String("page unfold")) {
        m_strip->setExpanded(true);
    } else if (words.value(0) == QLatin1String("class")) {
        setWindowClass(words.value(1).toInt());
    } else if (words.value(0) == QLatin1String("width")) {
        // Only the width is the script's; passing the present height keeps the resize from looking
        // like a fold.
        m_strip->resize(words.value(1).toInt(), m_strip->height());
        QCoreApplication::sendPostedEvents();
    } else if (input == QLatin1String("wheel")) {
        AllKindsInfoListview *list = m_strip->categoryList();
        // Room below the one line shown for the wheel to scroll into.
        list->doItemsLayout();
        QCoreApplication::sendPostedEvents();
        // If the list had no room to scroll, the wheel would leave it at 0 whatever the strip's
        // rules, and the step would prove nothing.
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        const QPointF at(10, 10);
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
    } else {
        // Stops a misspelt step from passing as one without effect.
        QFAIL(qPrintable(QStringLiteral("unknown input ") + input));
    }
}

QString TestCategoryStrip::state()
{
    return QStringLiteral("status %1, height %2, sent %3, %4, scroll %5")
        .arg(m_strip->currentStatus())
        .arg(m_strip->height())
        .arg(takeSentHeight(), m_strip->expandButton()->text())
        .arg(m_strip->categoryList()->verticalScrollBar()->value());
}

void TestCategoryStrip::categoriesAddedAfterTheFirstLayout()
{
    // The page may fill a strip that is laid out already; its lines count at once.
    build(0, 1200);
    QCOMPARE(m_strip->height(), 91);
    QList<StoreService::_Total_Category> list = categories(17);
    m_strip->addData(list);
    m_strip->setExpanded(true);
    // Compared at once, without running the event loop, so the height must be set within the call
    // itself: 5 lines of 40 and the frame's 91.
    QCOMPARE(m_strip->height(), 291);
    QCOMPARE(m_strip->categoryList()->height(), 200);
    QCOMPARE(m_heights->last().value(0).toInt(), 291);
}

void TestCategoryStrip::narrowsInsideALayout()
{
    // The strip belongs to the page, which goes at the end of the test; m_strip stays empty, and
    // cleanup has no strip to destroy.
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *strip = new AllKindsInfoWidget(m_cache.get(), &page);
    QList<StoreService::_Total_Category> list = categories(17);
    strip->addData(list);
    layout->addWidget(strip);
    // The stretch takes the page's spare height, so the strip's own height can be compared at the
    // end.
    layout->addStretch();
    page.resize(1200, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The layout works through events, hence the repeated tries. Waiting for the wide state first
    // makes sure that the list really has a width to give up.
    QTRY_COMPARE(strip->categoryList()->width(), 1180);
    // Narrower: the list's width of before holds nothing up.
    page.resize(900, 600);
    QTRY_COMPARE(strip->width(), 900);
    QTRY_COMPARE(strip->categoryList()->width(), 880);
    // 880 / 4 - 1 = 219. The class still gives 4 columns, so there are 5 lines as before and the
    // height stays at 291.
    QCOMPARE(strip->categoryList()->gridSize().width(), 880 / 4 - 1);
    QCOMPARE(strip->height(), 291);
}

void TestCategoryStrip::defaultSelection()
{
    m_strip = std::make_unique<AllKindsInfoWidget>(m_cache.get(), nullptr);
    QSignalSpy changes(m_strip.get(), &AllKindsInfoWidget::itemChanged);
    // With no rows there is nothing to select: no signal is sent and no row becomes current.
    m_strip->setDefaultSelect();
    QCOMPARE(changes.size(), 0);
    QVERIFY(!m_strip->categoryList()->currentIndex().isValid());
    QList<StoreService::_Total_Category> list = categories(3);
    m_strip->addData(list);
    m_strip->setDefaultSelect();
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.at(0).value(0).toInt(), 0);
    // Row -1 stands for no row before this one.
    QCOMPARE(changes.at(0).value(1).toInt(), -1);
    // Already current: nothing new.
    m_strip->setDefaultSelect();
    QCOMPARE(changes.size(), 1);
    // The user's pick reports its row and the one before.
    m_strip->resize(1200, 300);
    // A click needs laid out cells. Row 0 is current already, so showing the strip must add no
    // signal, and the count below goes from 1 to 2 by the click alone.
    m_strip->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_strip.get()));
    AllKindsInfoListview *view = m_strip->categoryList();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(2, 0)).center());
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).value(0).toInt(), 2);
    QCOMPARE(changes.at(1).value(1).toInt(), 0);
    QCOMPARE(m_strip->accessibleName(), QStringLiteral("AllKindsInfoWidget"));
    QCOMPARE(m_strip->panel()->accessibleName(), QStringLiteral("BackgroundWidget"));
    QCOMPARE(m_strip->maximumWidth(), 1401);
}

void TestCategoryStrip::panelInBothPalettes_data()
{
    QTest::addColumn<int>("palette");
    QTest::newRow("light: a shade darker than the window") << int(Rvk::Gui::DGuiApplicationHelper::LightType);
    QTest::newRow("dark: a shade lighter than the window") << int(Rvk::Gui::DGuiApplicationHelper::DarkType);
}

void TestCategoryStrip::panelInBothPalettes()
{
    QFETCH(int, palette);
    using Rvk::Gui::DGuiApplicationHelper;
    DGuiApplicationHelper::instance()->setPaletteType(static_cast<DGuiApplicationHelper::ColorType>(palette));
    // Lets the palette change reach the application before the window is made and takes its
    // colours.
    QCoreApplication::sendPostedEvents();
    QWidget window;
    // Makes the window paint its own palette colour, with which the face and the corner are
    // compared.
    window.setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *panel = new BackgroundWidget(&window);
    layout->addWidget(panel);
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    const QColor ground = window.palette().color(QPalette::Window);
    // The 10 pixel margins put the panel at 10, 10 in a window of 200 x 100. So 100, 50 lies in
    // its middle, and 10, 10 is the very pixel its rounding cuts off.
    const QColor face = image.pixelColor(100, 50);
    const QColor corner = image.pixelColor(10, 10);
    const bool dark = palette == int(DGuiApplicationHelper::DarkType);
    // The ink is faint: a few steps at most, but one the eye can find.
    const int step = face.lightness() - ground.lightness();
    QVERIFY2(dark ? step > 0 : step < 0, qPrintable(QStringLiteral("face %1 on %2").arg(face.name(), ground.name())));
    QVERIFY(qAbs(step) <= 8);
    // The rounded corner leaves the window's colour.
    QCOMPARE(corner.name(), ground.name());
}

void TestCategoryStrip::pictures()
{
    const QString icon = m_folder.filePath(QStringLiteral("icon.svg"));
    QFile file(icon);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kIconSvg);
    // The file has to be complete before the signal names it, because the list reads the icon from
    // that path.
    file.close();
    build(17, 1200);
    // All 17 categories share this address, so one signal brings every icon.
    Q_EMIT m_cache->sigDownloadImageFinished(kIcon, QSize(0, 0), icon, QImage());
    QCoreApplication::sendPostedEvents(m_strip->categoryList(), QEvent::MetaCall);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_strip.get(), QStringLiteral("categorystrip-unfolded-4-columns")));
    m_strip->setExpanded(false);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_strip.get(), QStringLiteral("categorystrip-folded")));
    // Changed while folded, then unfolded, so the picture also shows that the new columns were
    // taken up during the fold.
    setWindowClass(WindowStateManagerment::Wide);
    m_strip->setExpanded(true);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_strip.get(), QStringLiteral("categorystrip-unfolded-5-columns")));
    QVERIFY(WidgetPictures::saveInBothPalettes(m_strip->panel(), QStringLiteral("categorystrip-panel")));
}

QTEST_MAIN(TestCategoryStrip)
#include "tst_categorystrip.moc"
