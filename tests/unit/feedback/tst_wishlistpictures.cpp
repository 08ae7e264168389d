// The wish-list form's picture item, offscreen, with picture files the test
// makes and uploads to the store-server stand-in's recording upload target:
// three pictures at most, on the larger tiles, one height, wish-list uploads.
#include "messagecapture.h"
#include "picturefixture.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "common/logging.h"
#include "controls/arrowrectangle.h"
#include "controls/feedback/feedbackhotlable.h"
#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/imageuploadwidget.h"
#include "controls/feedback/wishlistimageuploadwidget.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"

#include <QGridLayout>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using PictureFixture::kCategory;
using PictureFixture::kInfo;
using PictureFixture::kTarget;
using PictureFixture::placeOf;
using PictureFixture::png;
using W = ImageUploadWidget;

// The wish-list form's item, as wide as in its dialog.
struct Form : PictureFixture::Form<WishListImageUploadWidget>
{
    // The factory runs while the base fixture is built, so the item gets its window as parent and
    // the fixture's upload manager rather than making its own.
    Form()
        : PictureFixture::Form<WishListImageUploadWidget>(
              QSize(541, 180), 493, [](QWidget *window, CWareloftUploadFilesManager *uploads) {
                  return new WishListImageUploadWidget(QStringLiteral("Add picture"), window, uploads);
              })
    {
    }
};

} // namespace

// Server and folder are shared by all cases; only the server is reset between them. Each case
// names its files with its own stem, so no two cases use the same path.
class TestWishListPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void fiveFilesGiveThree();
    void tilesAndTipLine();
    void deletingOneOfThree();
    void clearKeepsTheHeight();
    void failedUploadShowsTheAlert();
    void pictures();

private:
    // Both helpers return full paths inside m_dir, the form in which tileOf() looks pictures up.
    QString file(const QString &name, const QByteArray &bytes);
    QStringList files(const QString &stem, int count);

    StagedServer m_staged;
    QTemporaryDir m_dir;
};

void TestWishListPictures::initTestCase()
{
    QString why;
    // A failure here makes Qt Test skip the cases, so they can take a running server for granted.
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void TestWishListPictures::init()
{
    // Request counts and the numbered keys in the cases are totals, so they hold only when each
    // case starts from a reset server.
    QVERIFY(m_staged.server().reset());
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
}

QString TestWishListPictures::file(const QString &name, const QByteArray &bytes)
{
    return PictureFixture::file(m_dir, name, bytes);
}

QStringList TestWishListPictures::files(const QString &stem, int count)
{
    QStringList paths;
    // With the stem "del" and a count of 3 this gives del-0.png, del-1.png and del-2.png, made
    // with 0, 60 and 120. The stem must not hold a marker such as %2, which the second arg() would
    // fill as well.
    for (int i = 0; i < count; ++i)
        paths.append(file(QStringLiteral("%1-%2.png").arg(stem).arg(i), png(i * 60)));
    return paths;
}

void TestWishListPictures::fiveFilesGiveThree()
{
    const QStringList paths = files(QStringLiteral("five"), 5);
    // logMain() hands out a const category, while setEnabled() is not const. Debug output has to
    // be on for the overcount message to reach the capture.
    auto &category = const_cast<QLoggingCategory &>(logMain());
    const bool debugWasOn = category.isDebugEnabled();
    category.setEnabled(QtDebugMsg, true);
    MessageCapture capture;
    Form form;
    // The spy starts after the form is built, so only height changes from choosing pictures count.
    QSignalSpy heights(form.control(), &ImageUploadControlWidget::heightChanged);
    QCOMPARE(form.item->height(), 112);
    form.choose(paths);
    // Put back before the checks below, since a failing QCOMPARE returns from the function at
    // once.
    category.setEnabled(QtDebugMsg, debugWasOn);

    QCOMPARE(form.control()->pictureCount(), 3);
    QCOMPARE(form.control()->pictureTiles().size(), 3);
    // Two files are over the limit, yet the message comes once per choice, not once per file.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("File Overcount!")), 1);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Disabled);
    QCOMPARE(form.item->height(), 112);
    QCOMPARE(heights.size(), 0);
    // The first three files in the order chosen win: indexes 0 to 2 have a tile, 3 and 4 give
    // null.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(form.control()->tileOf(paths.at(i)) != nullptr, i < 3);

    // Each one asked for as a wish-list picture and stored under its key.
    QTRY_VERIFY_WITH_TIMEOUT(form.allUploaded(), 20000);
    // Each picture asks for its own single upload slot, hence three requests with upload_num=1
    // rather than one with 3.
    const QList<StoreServerRequest> asks = m_staged.server().requests(kInfo);
    QCOMPARE(asks.size(), 3);
    for (const StoreServerRequest &ask : asks)
        QCOMPARE(ask.query, QStringLiteral("upload_num=1&type=wishlist"));
    QCOMPARE(m_staged.server().requests(kTarget).size(), 3);
    QStringList keys = form.keys();
    // Uploads may finish in any order, so the keys are sorted before they are compared.
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("wishlist-1"), QStringLiteral("wishlist-2"),
                                QStringLiteral("wishlist-3")}));
    QVERIFY(form.item->getisValid());
}

void TestWishListPictures::tilesAndTipLine()
{
    const QStringList paths = files(QStringLiteral("look"), 3);
    Form form;
    form.choose(paths);
    QGridLayout *grid = form.control()->grid();
    QCOMPARE(grid->verticalSpacing(), 8);
    QCOMPARE(grid->horizontalSpacing(), 12);
    QCOMPARE(grid->contentsMargins(), QMargins());
    QCOMPARE(placeOf(grid, form.control()->addTile()), qMakePair(0, 0));
    QCOMPARE(form.control()->addTile()->size(), QSize(84, 84));
    // The add tile holds column 0, so picture i sits in column i + 1 and the third one ends in
    // column 3.
    for (int i = 0; i < 3; ++i) {
        W *tile = form.control()->tileOf(paths.at(i));
        QCOMPARE(placeOf(grid, tile), qMakePair(0, i + 1));
        QCOMPARE(tile->size(), QSize(84, 84));
        QCOMPARE(tile->overlay()->ringWidth(), 4);
    }
    int span = 0;
    QCOMPARE(placeOf(grid, form.control()->tipLabel(), &span), qMakePair(1, 0));
    // The tip line runs under the add tile and all three picture columns.
    QCOMPARE(span, 4);
    QCOMPARE(form.control()->tipLabel()->text(),
             QStringLiteral("3 pictures at most. Each one < 2 MB (*.jpg *.jpeg *.png *.gif)."));
    QCOMPARE(form.control()->tipLabel()->height(), 18);
    QCOMPARE(form.item->caption()->strText(), QStringLiteral("Add picture"));
}

void TestWishListPictures::deletingOneOfThree()
{
    const QStringList paths = files(QStringLiteral("del"), 3);
    Form form;
    form.choose(paths);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Disabled);
    // The signal is sent by hand in place of a click on the tile's delete button; its argument,
    // not the sender, names the picture to remove.
    Q_EMIT form.control()->tileOf(paths.at(0))->sigDeleteImg(paths.at(0));
    QCOMPARE(form.control()->pictureCount(), 2);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Normal);
    QGridLayout *grid = form.control()->grid();
    // The remaining tiles close the gap: the second picture moves from column 2 to 1, the third
    // from 3 to 2.
    QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(1))), qMakePair(0, 1));
    QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(2))), qMakePair(0, 2));
    QCOMPARE(form.item->height(), 112);
    // A path without a tile changes nothing.
    Q_EMIT form.control()->addTile()->sigDeleteImg(m_dir.filePath(QStringLiteral("none.png")));
    QCOMPARE(form.control()->pictureCount(), 2);
}

void TestWishListPictures::clearKeepsTheHeight()
{
    // The first upload stays unanswered until release(), which keeps it in progress while the form
    // is cleared.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kTarget).times(1)));
    const QStringList paths = files(QStringLiteral("clear"), 3);
    Form form;
    QSignalSpy heights(form.control(), &ImageUploadControlWidget::heightChanged);
    form.choose(paths);
    // Without this wait the clear could come before any upload had reached the server, and the
    // case would not cover one in progress.
    QVERIFY(m_staged.server().waitForRequests(1, kTarget, 20000));
    form.item->clearData();
    QCOMPARE(form.control()->pictureCount(), 0);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Normal);
    QCOMPARE(form.keys(), QStringList());
    // An empty form counts as valid: pictures are optional, and the dropped upload must not hold
    // it back.
    QVERIFY(form.item->getisValid());
    QCOMPARE(form.item->height(), 112);
    QCOMPARE(heights.size(), 0);
    m_staged.server().release();
}

void TestWishListPictures::failedUploadShowsTheAlert()
{
    // times(1) limits the refusal to one upload.
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kTarget, 403).times(1)));
    const QString path = file(QStringLiteral("fails.png"), png(90));
    Form form;
    form.choose({path});
    W *tile = form.control()->tileOf(path);
    QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Failed, 20000);
    QVERIFY(!form.item->getisValid());
    // The alert is a child of the window, not of the item, so its geometry is in window
    // coordinates and the item's origin has to be mapped before the two are compared.
    QCOMPARE(form.item->alert()->parentWidget(), &form.window);
    QCOMPARE(form.item->alert()->textWidget()->text(), QStringLiteral("Pictures upload failed"));
    // The failed upload alone is not relied on to show the alert; the caller switches it on and
    // off.
    form.item->showNoVaildAlert(true);
    QVERIFY(form.item->alert()->isVisible());
    // Under the tiles, not under the caption.
    QVERIFY(form.item->alert()->geometry().top() >= form.item->mapTo(&form.window, QPoint(0, 0)).y());
    form.item->showNoVaildAlert(false);
    QVERIFY(!form.item->alert()->isVisible());
}

void TestWishListPictures::pictures()
{
    Form form;
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("wish-pictures-0")));
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kTarget, 403).times(1)));
    QStringList paths = files(QStringLiteral("shot"), 4);
    // 2 * 1024 * 1024 is 2097152, so this picture is one byte over the limit. Put first, it takes
    // one of the three places, and shot-0 and shot-1 at indexes 1 and 2 take the others.
    paths.prepend(file(QStringLiteral("shot-big.png"), png(10, 2097153)));
    form.choose(paths);
    QCOMPARE(form.control()->pictureCount(), 3);
    // Two uploads for three tiles: the oversized picture is never sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_staged.server().requests(kTarget).size(), 2, 20000);
    // Either upload may reach the server first and get the 403, so the check accepts a failure on
    // either tile.
    QTRY_VERIFY_WITH_TIMEOUT(form.control()->tileOf(paths.at(1))->getUploadState() == W::Failed
                                 || form.control()->tileOf(paths.at(2))->getUploadState() == W::Failed,
                             20000);
    // The other upload must have its key before the picture is saved, or the tile could be caught
    // halfway.
    QTRY_COMPARE_WITH_TIMEOUT(form.keys().size(), 1, 20000);
    // The failed upload makes the item invalid, so this passes true and the alert is in the saved
    // picture.
    form.item->showNoVaildAlert(!form.item->getisValid());
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("wish-pictures-5")));
}

QTEST_MAIN(TestWishListPictures)
#include "tst_wishlistpictures.moc"
