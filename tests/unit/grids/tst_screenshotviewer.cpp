/*
 * Tests ImageViewer, which shows either one picture or a carousel of screenshot pages, together
 * with DetailImageLabel, the page itself. boxSize() turns a screen size and an image mode into the
 * box a page may fill. A page scales its placeholder, and later its picture, into that box and
 * signals each new size; the viewer then resizes and centres the carousel and moves the close
 * button along. Page tests build a bare label, while viewer tests use the ImageViewer that init()
 * makes afresh. Addresses from missing() hold the placeholder in place, so sizes can be checked
 * before updatePicData() hands a picture over directly.
 */
#include "../widgets/widgetkit.h"
#include "widgetpictures.h"

#include "cache/imagemanager.h"
#include "controls/detailimagelabel.h"
#include "controls/imageviewer.h"
#include "controls/picasynloading.h"
#include "controls/switchbutton.h"
#include "controls/tiplabels.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A portrait picture the cache answers from the program's resources (160 x 280).
const QString kPortrait = QStringLiteral(":/images/EducationCenter/topicons/image_0.png");
const QString kOtherPortrait = QStringLiteral(":/images/EducationCenter/topicons/image_1.png");

// An address the cache answers without a picture: the page keeps its placeholder.
QString missing(const QString &name)
{
    return QStringLiteral(":/images/screenshots-that-never-come/%1.png").arg(name);
}

// Sets just the two fields these tests vary; the rest of the record stays as its construction
// leaves it.
StoreService::_ScreenShot shot(const QString &url, int mode)
{
    StoreService::_ScreenShot screenshot;
    screenshot.screenshot_url = url;
    screenshot.image_mode = mode;
    return screenshot;
}

// A new QPixmap has undefined contents, hence the fill. The colour plays no part in the checks,
// which compare sizes.
QPixmap picture(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0x4a, 0x90, 0xe2));
    return pixmap;
}

// Expected sizes and positions are worked out from this at run time, so the viewer tests do not
// depend on one screen resolution.
QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

} // namespace

// The screenshot viewer: boxes by image mode and screen, pages that follow
// their pictures, the carousel centred with the close button at its corner.
class TestScreenshotViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void boxes_data();
    void boxes();
    void pageFollowsItsPicture_data();
    void pageFollowsItsPicture();
    void blankAddressKeepsABlankPage();
    void pictureThroughThePictureCache();
    void openAtTheSecondOfTwo();
    void arrivingPictureResizesAndCentres();
    void secondOpenDeletesThePages();
    void escapeHidesAndCloseCloses();
    void disabledHoveredArrowExplainsItself();
    void singlePicture();
    void pictures();

private:
    // Removed with the test object, which is after cleanupTestCase() has destroyed the image
    // manager.
    QTemporaryDir m_data;
    std::unique_ptr<ImageViewer> m_viewer;
};

void TestScreenshotViewer::initTestCase()
{
    WidgetKit::useToolkitStyle();
    // The hover test needs an arrow that is not hovered at first, and a pointer resting over the
    // window could send enter events of its own.
    WidgetKit::movePointerAway();
    // A failed check here ends the run before any test could write to a folder that does not
    // exist.
    QVERIFY(m_data.isValid());
    // The process's picture cache keeps its folder here.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
    // Asked for after the variable is set, so an instance created by this call already finds the
    // temporary folder.
    QVERIFY(CSingleton<picAsynLoading>::getInstace());
}

void TestScreenshotViewer::init()
{
    m_viewer = std::make_unique<ImageViewer>();
}

void TestScreenshotViewer::cleanup()
{
    // Runs after a failed test too, so no viewer or page is left over for the next test or for
    // cleanupTestCase().
    m_viewer.reset();
}

void TestScreenshotViewer::cleanupTestCase()
{
    // Done while the application object still exists, and after the last viewer has gone.
    CSingleton<ImageManager>::destroyInstance();
}

void TestScreenshotViewer::boxes_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("box");
    // A box is limited to 1063 x 709 for mode 1 or 398 x 707 for the other modes, and to four
    // fifths of the screen in each direction. Here four fifths is 1536 x 864, so the largest boxes
    // fit unchanged.
    QTest::newRow("1920 x 1080, landscape") << QSize(1920, 1080) << 1 << QSize(1063, 709);
    QTest::newRow("1920 x 1080, portrait") << QSize(1920, 1080) << 2 << QSize(398, 707);
    QTest::newRow("1920 x 1080, any other mode is portrait") << QSize(1920, 1080) << 0 << QSize(398, 707);
    // Four fifths of 720 is 576, less than 709, so the height drops to 576 and the width follows
    // the shape of the box to 864, well under the 1024 the screen's width would allow.
    QTest::newRow("1280 x 720, landscape: the height limits") << QSize(1280, 720) << 1 << QSize(864, 576);
    QTest::newRow("1280 x 720, portrait") << QSize(1280, 720) << 2 << QSize(324, 576);
    QTest::newRow("3840 x 2160 keeps the largest boxes") << QSize(3840, 2160) << 1 << QSize(1063, 709);
    // Four fifths of 1000 is 800, less than 1063, so now the width decides and the height follows.
    // The 799, one short of 800, pins down the rounding as well.
    QTest::newRow("a standing screen, landscape: the width limits") << QSize(1000, 1600) << 1 << QSize(799, 533);
    QTest::newRow("a standing screen, portrait") << QSize(1000, 1600) << 2 << QSize(398, 707);
    // The height limit is 480, and 480 * 398 / 707 gives 270 in whole pixels.
    QTest::newRow("800 x 600, portrait") << QSize(800, 600) << 2 << QSize(270, 480);
}

void TestScreenshotViewer::boxes()
{
    QFETCH(QSize, screen);
    QFETCH(int, mode);
    QTEST(ImageViewer::boxSize(screen, mode), "box");
}

void TestScreenshotViewer::pageFollowsItsPicture_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    // At the full height of 707 the width is 707 * 720 / 1280 = 397.7, cut to 397, which fits
    // within 398.
    QTest::newRow("portrait 720 x 1280 into 398 x 707") << QSize(398, 707) << QSize(720, 1280) << QSize(397, 707);
    // The full height would need a width of 1260, so the width of 1063 decides and the height is
    // 1063 * 1080 / 1920, cut to 597.
    QTest::newRow("landscape 1920 x 1080 into 1063 x 709") << QSize(1063, 709) << QSize(1920, 1080) << QSize(1063, 597);
    // Pictures are scaled up as well as down: 709 * 400 / 300 gives a width of 945.
    QTest::newRow("a small picture grows into its box") << QSize(1063, 709) << QSize(400, 300) << QSize(945, 709);
}

void TestScreenshotViewer::pageFollowsItsPicture()
{
    QFETCH(QSize, box);
    QFETCH(QSize, picture);
    DetailImageLabel label;
    QSignalSpy sizes(&label, &DetailImageLabel::sigSizeChanged);
    label.setImage(missing(QStringLiteral("never")), QSize(0, 0));
    // The placeholder at its own size, then scaled into the box.
    label.setSize(box);
    const int side = qMin(box.width(), box.height());
    QCOMPARE(label.sizeHint(), QSize(side, side));
    // Setting the same box again must signal nothing, so the count stays at two.
    label.setSize(box);
    QCOMPARE(sizes.size(), 2);
    QCOMPARE(sizes.at(0).value(0).toSize(), QSize(192, 192));
    QCOMPARE(sizes.at(1).value(0).toSize(), QSize(side, side));

    // The global qualifier is needed because the fetched variable named picture hides the helper
    // function.
    label.updatePicData(::picture(picture.width(), picture.height()));
    QTEST(label.sizeHint(), "shown");
    QCOMPARE(sizes.last().value(0).toSize(), label.sizeHint());
    // The picture is kept unscaled beside the shown one, so a later change of box need not scale
    // an already scaled copy.
    QCOMPARE(label.originalPicture().size(), picture);
    QCOMPARE(label.radius(), 8);
}

void TestScreenshotViewer::blankAddressKeepsABlankPage()
{
    DetailImageLabel label;
    QSignalSpy sizes(&label, &DetailImageLabel::sigSizeChanged);
    // The cache is shared by the whole process, so the test compares the count before and after
    // instead of expecting zero.
    const int waiting = CSingleton<picAsynLoading>::getInstace()->waitingCount();
    label.setImage(QStringLiteral("  "), QSize(0, 0));
    QCOMPARE(sizes.size(), 0);
    QCOMPARE(CSingleton<picAsynLoading>::getInstace()->waitingCount(), waiting);
    // Giving the page a box afterwards must not bring a placeholder in: with nothing to scale, the
    // size hint stays at 0 x 0.
    label.setSize(QSize(398, 707));
    QVERIFY(label.picture().isNull());
    QCOMPARE(label.sizeHint(), QSize(0, 0));
}

void TestScreenshotViewer::pictureThroughThePictureCache()
{
    DetailImageLabel label;
    QSignalSpy sizes(&label, &DetailImageLabel::sigSizeChanged);
    label.setImage(kPortrait, QSize(0, 0));
    label.setSize(QSize(398, 707));
    // The answer may come later through the event loop, so this waits for the picture's own size,
    // which the 192 x 192 placeholder cannot match.
    QTRY_COMPARE(label.originalPicture().size(), QSize(160, 280));
    // The full height of 707 would need a width of 404, so the width of 398 decides and the height
    // is 398 * 280 / 160, cut to 696.
    QCOMPARE(label.sizeHint(), QSize(398, 696));
    QCOMPARE(sizes.last().value(0).toSize(), QSize(398, 696));
}

void TestScreenshotViewer::openAtTheSecondOfTwo()
{
    const QSize box = ImageViewer::boxSize(screenSize(), 1);
    m_viewer->open({shot(missing(QStringLiteral("a")), 1), shot(missing(QStringLiteral("b")), 1)},
                   1);
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    SwitchPageWidget *carousel = m_viewer->carousel();
    QCOMPARE(m_viewer->geometry(), QGuiApplication::primaryScreen()->geometry());
    QCOMPARE(carousel->getCurrentIndex(), 1);
    QCOMPARE(carousel->getWidgetList().size(), 2);
    for (QWidget *page : carousel->getWidgetList())
        QCOMPARE(static_cast<DetailImageLabel *>(page)->targetSize(), box);
    // The second of two pages is the last, so there is a way back but none forward.
    QVERIFY(carousel->getSwitchButtonIsEnable(SwitchPageWidget::OrientationLeft));
    QVERIFY(!carousel->getSwitchButtonIsEnable(SwitchPageWidget::OrientationRight));
    QVERIFY(m_viewer->imageLabel()->isHidden());

    // The placeholder fills its square inside the box until the picture comes.
    const int side = qMin(box.width(), box.height());
    // The carousel is 120 wider than its page and exactly as tall. For a 1063 x 709 box the
    // placeholder is 709 square, which makes the carousel 829 x 709.
    QCOMPARE(carousel->size(), QSize(side + 2 * 40 + 2 * 20, side));
    const QPoint corner((screenSize().width() - carousel->width()) / 2, (screenSize().height() - carousel->height()) / 2);
    QCOMPARE(carousel->pos(), corner);
    // The button stands 24 above the carousel's top edge. On a 1920 x 1080 screen the corner is
    // (545, 185), which puts the button at (1289, 161).
    QCOMPARE(m_viewer->closeButton()->pos(), corner + QPoint(carousel->width() - 1 - 60 - 24, -24));
    QVERIFY(m_viewer->closeButton()->isVisible());
    QCOMPARE(m_viewer->closeButton()->size(), QSize(45, 45));
}

void TestScreenshotViewer::arrivingPictureResizesAndCentres()
{
    const QSize box = ImageViewer::boxSize(screenSize(), 2);
    m_viewer->open({shot(missing(QStringLiteral("p")), 2), shot(missing(QStringLiteral("q")), 1)}, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    SwitchPageWidget *carousel = m_viewer->carousel();
    auto *current = static_cast<DetailImageLabel *>(carousel->getWidgetList().at(0));
    auto *other = static_cast<DetailImageLabel *>(carousel->getWidgetList().at(1));
    const QSize before = carousel->size();
    // A picture for a page not shown leaves the carousel as it is.
    other->updatePicData(picture(1920, 1080));
    QCOMPARE(carousel->size(), before);

    current->updatePicData(picture(720, 1280));
    // In a 398 x 707 box this gives 397 x 707, and so a carousel of 517 x 707.
    const QSize shown = QSize(720, 1280).scaled(box, Qt::KeepAspectRatio);
    QCOMPARE(current->sizeHint(), shown);
    QCOMPARE(carousel->size(), shown + QSize(2 * 40 + 2 * 20, 0));
    QCOMPARE(carousel->pos(), QPoint((screenSize().width() - carousel->width()) / 2,
                                     (screenSize().height() - carousel->height()) / 2));
    // A move to the other page takes its size.
    carousel->slot_rightButtonClicked();
    // The other page received its picture while hidden, and its size must be taken up by the time
    // the slot returns, as no event loop runs in between.
    QCOMPARE(carousel->getCurrentIndex(), 1);
    QCOMPARE(carousel->size(), other->sizeHint() + QSize(2 * 40 + 2 * 20, 0));
    QCOMPARE(m_viewer->closeButton()->pos(),
             carousel->pos() + QPoint(carousel->width() - 1 - 60 - 24, -24));
}

void TestScreenshotViewer::secondOpenDeletesThePages()
{
    m_viewer->open({shot(kPortrait, 2), shot(kOtherPortrait, 2)}, 0);
    // A QPointer turns null when its object is destroyed, so the pages can be checked without
    // touching freed memory.
    QList<QPointer<QWidget>> old;
    for (QWidget *page : m_viewer->carousel()->getWidgetList())
        old.append(page);
    m_viewer->open({shot(kOtherPortrait, 2)}, 0);
    // Nothing here runs the event loop, so the old pages must be gone when the second open()
    // returns.
    for (const QPointer<QWidget> &page : old)
        QVERIFY(page.isNull());
    QCOMPARE(m_viewer->carousel()->getWidgetList().size(), 1);
    // One page: no arrows to press.
    QVERIFY(!m_viewer->carousel()->button(SwitchPageWidget::OrientationLeft)->isVisible());
    QVERIFY(!m_viewer->carousel()->button(SwitchPageWidget::OrientationRight)->isVisible());
}

void TestScreenshotViewer::escapeHidesAndCloseCloses()
{
    QPointer<ImageViewer> viewer = m_viewer.get();
    // The unique_ptr owns the viewer; if closing deleted it too, it would be destroyed twice.
    QVERIFY(!viewer->testAttribute(Qt::WA_DeleteOnClose));
    auto *escape = viewer->findChild<QShortcut *>();
    QVERIFY(escape);
    QCOMPARE(escape->key(), QKeySequence(Qt::Key_Escape));
    QCOMPARE(escape->context(), Qt::ApplicationShortcut);
    QVERIFY(!escape->autoRepeat());

    viewer->open({shot(kPortrait, 2)}, 0);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.data()));
    // Emitting the signal directly keeps the test independent of which window has the keyboard
    // focus.
    Q_EMIT escape->activated();
    QVERIFY(viewer->isHidden());

    viewer->open({shot(kPortrait, 2)}, 0);
    QVERIFY(QTest::qWaitForWindowExposed(viewer.data()));
    QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
    QVERIFY(viewer->isHidden());
    // A plain event loop pass may leave deferred deletions waiting, so they are flushed here. A
    // viewer that called deleteLater() on closing would be gone by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer.isNull());
}

void TestScreenshotViewer::disabledHoveredArrowExplainsItself()
{
    m_viewer->open({shot(kPortrait, 2), shot(kOtherPortrait, 2)}, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    // Direct children only, which leaves out tips that belong to widgets further down. They come
    // in the order they were added: left arrow first, then right.
    const QList<AppTipLabel *> tips = m_viewer->findChildren<AppTipLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(tips.size(), 2);
    BaseSwitchButton *left = m_viewer->carousel()->button(SwitchPageWidget::OrientationLeft);
    QVERIFY(!left->isEnabled());
    // Not hovered: no tip.
    m_viewer->slot_mouseOnEvent(true, SwitchPageWidget::OrientationLeft);
    QVERIFY(tips.at(0)->isHidden());
    // The enter event is made by hand, since the real pointer was moved away at the start.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), left->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(left, &enter);
    QVERIFY(left->isHover());
    // The arrow's own tip explains it; the viewer's stays hidden.
    QVERIFY(tips.at(0)->isHidden());
    // The arrow is now both disabled and hovered, the combination that brings up the viewer's tip.
    m_viewer->slot_mouseOnEvent(true, SwitchPageWidget::OrientationLeft);
    QVERIFY(!tips.at(0)->isHidden());
    QCOMPARE(tips.at(0)->text(), QStringLiteral("The first one"));
    // The right arrow is enabled: its tip stays hidden.
    m_viewer->slot_mouseOnEvent(true, SwitchPageWidget::OrientationRight);
    QVERIFY(tips.at(1)->isHidden());
}

void TestScreenshotViewer::singlePicture()
{
    const QSize screen = screenSize();
    m_viewer->open(picture(screen.width() * 2, screen.height()));
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    QVERIFY(m_viewer->carousel()->isHidden());
    // On a 1920 x 1080 screen the picture is 3840 x 1080 and the limit 1536 x 864; the width
    // decides, giving 1536 x 432 at (192, 324).
    const QSize shown = QSize(screen.width() * 2, screen.height()).scaled(screen * 0.8, Qt::KeepAspectRatio);
    QCOMPARE(m_viewer->imageLabel()->size(), shown);
    QCOMPARE(m_viewer->imageLabel()->pos(),
             QPoint((screen.width() - shown.width()) / 2, (screen.height() - shown.height()) / 2));
}

void TestScreenshotViewer::pictures()
{
    m_viewer->open({shot(kPortrait, 2), shot(kOtherPortrait, 2), shot(QString(), 1)}, 1);
    QVERIFY(QTest::qWaitForWindowExposed(m_viewer.get()));
    auto *current = static_cast<DetailImageLabel *>(m_viewer->carousel()->getWidgetList().at(1));
    // A width of 160 belongs to the real picture, so the wait cannot end on the 192 wide
    // placeholder and save that instead.
    QTRY_VERIFY(!current->originalPicture().isNull() && current->originalPicture().width() == 160);
    QVERIFY(WidgetPictures::saveInBothPalettes(m_viewer.get(), QStringLiteral("screenshotviewer-portrait")));
    // The last page has an empty address, so the second pair of images shows the viewer with a
    // blank page.
    m_viewer->carousel()->slot_rightButtonClicked();
    QVERIFY(WidgetPictures::saveInBothPalettes(m_viewer.get(), QStringLiteral("screenshotviewer-blank-last-page")));
}

QTEST_MAIN(TestScreenshotViewer)
#include "tst_screenshotviewer.moc"
