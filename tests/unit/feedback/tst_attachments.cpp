// The feedback form's picture attachment control, offscreen, with picture
// files the test makes and uploads to the store-server stand-in's recording
// upload target: limits, places, keys, and that each tile follows its own
// upload only.
#include "messagecapture.h"
#include "picturefixture.h"
#include "stagedserver.h"
#include "widgetpictures.h"

#include "common/logging.h"
#include "controls/arrowrectangle.h"
#include "controls/feedback/imageuploadcontrolwidget.h"
#include "controls/feedback/imageuploadwidget.h"
#include "controls/plaintooltip.h"
#include "services/cwareloftuploadfilesmanager.h"
#include "services/requestheaders.h"

#include <QGridLayout>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using PictureFixture::kCategory;
using PictureFixture::kInfo;
using PictureFixture::kTarget;
using PictureFixture::placeOf;
using PictureFixture::png;
using W = ImageUploadWidget;

// The feedback form's item, 540 wide.
struct Form : PictureFixture::Form<ImageUploadControlWidgetDiaLogItem>
{
    // The item sits 10 from the left and is 540 wide, so a window of 560 leaves 10 free on the
    // right too.
    Form()
        : PictureFixture::Form<ImageUploadControlWidgetDiaLogItem>(
              QSize(560, 260), 540, [](QWidget *window, CWareloftUploadFilesManager *uploads) {
                  return new ImageUploadControlWidgetDiaLogItem(window, uploads);
              })
    {
    }
};

} // namespace

class TestAttachments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void twelveFilesGiveNine();
    void sizeAndFormatLimits_data();
    void sizeAndFormatLimits();
    void duplicatesAndUnreadable();
    void placesAndHeights();
    void deletingTheNinthEnablesAdding();
    void keysOrderedByPath();
    void allBytesSentIsNotUploaded();
    void retryAfterFailureGivesOneKey();
    void clearStopsUploads();
    void deleteStopsOnlyItsOwnUpload();
    void emptyItemAndAlert();
    void tipLine();
    void pictures();

private:
    QString file(const QString &name, const QByteArray &bytes);

    StagedServer m_staged;
    QTemporaryDir m_dir;
};

void TestAttachments::initTestCase()
{
    QString why;
    QVERIFY2(m_staged.setUp(why), qPrintable(why));
    QVERIFY(m_dir.isValid());
}

// Runs before each test and each data row. The token lookup captures nothing, so it stays valid
// after the test that used it has ended.
void TestAttachments::init()
{
    QVERIFY(m_staged.server().reset());
    RequestHeaders::setTokenLookup([] { return QStringLiteral("token-1"); });
}

QString TestAttachments::file(const QString &name, const QByteArray &bytes)
{
    return PictureFixture::file(m_dir, name, bytes);
}

// Offers three files too many at once and checks the limit of nine in the tiles, the log, the
// height and the uploads.
void TestAttachments::twelveFilesGiveNine()
{
    QStringList paths;
    // The number is padded to two digits, so sorting by path keeps the order of `i`; unpadded, 10
    // would sort before 2. Hues step by 30 from 0 to 330, which gives every file a colour of its
    // own.
    for (int i = 0; i < 12; ++i)
        paths.append(file(QStringLiteral("twelve-%1.png").arg(i, 2, 10, QLatin1Char('0')), png(i * 30)));
    // The category is handed out as const, so the cast is needed to switch its debug messages on.
    // The setting holds for the whole process, so the old state is put back once the files are
    // chosen.
    auto &category = const_cast<QLoggingCategory &>(logMain());
    const bool debugWasOn = category.isDebugEnabled();
    category.setEnabled(QtDebugMsg, true);
    MessageCapture capture;
    Form form;
    QSignalSpy heights(form.item, &ImageUploadControlWidgetDiaLogItem::heightChanged);
    form.choose(paths);
    category.setEnabled(QtDebugMsg, debugWasOn);

    QCOMPARE(form.control()->pictureCount(), 9);
    QCOMPARE(form.control()->pictureTiles().size(), 9);
    // One message for the whole choice, not one for each of the three files left out.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("File Overcount!")), 1);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Disabled);
    // Four pictures fit beside the add tile and the other five go below the tip line, which takes
    // the height from 96 to 162.
    QCOMPARE(form.control()->height(), 162);
    QCOMPARE(form.item->height(), 162);
    QVERIFY(!heights.isEmpty());
    QCOMPARE(heights.last().constFirst().toInt(), 162);
    // The first nine paths get a tile, and 9 to 11 get none.
    for (int i = 0; i < 12; ++i)
        QCOMPARE(form.control()->tileOf(paths.at(i)) != nullptr, i < 9);
    // A click on the full control's add tile asks nothing.
    int asked = 0;
    // Replaces the chooser with one that counts its calls, so a click that got through would show
    // even though no file is returned.
    form.control()->setFileChooser([&](QWidget *) { ++asked; return QStringList(); });
    QTest::mouseClick(form.control()->addTile()->overlay(), Qt::LeftButton, {}, QPoint(32, 32));
    QCOMPARE(asked, 0);

    // Nine pictures, each uploaded once as a feedback picture.
    QTRY_VERIFY_WITH_TIMEOUT(form.allUploaded(), 20000);
    QCOMPARE(form.keys().size(), 9);
    // Nine requests for one picture each, not a single request for nine.
    const QList<StoreServerRequest> asks = m_staged.server().requests(kInfo);
    QCOMPARE(asks.size(), 9);
    for (const StoreServerRequest &ask : asks)
        QCOMPARE(ask.query, QStringLiteral("upload_num=1"));
    QCOMPARE(m_staged.server().requests(kTarget).size(), 9);
    QVERIFY(form.item->getisValid());
}

// The limit itself is allowed: 2 * 1024 * 1024 = 2,097,152 bytes are uploaded, and one byte more
// is refused. The padding zeros follow the end of the PNG data, so the file still reads as the
// same picture.
void TestAttachments::sizeAndFormatLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::newRow("2,097,152 bytes") << "limit.png" << png(10, 2097152) << int(W::Uploaded);
    QTest::newRow("2,097,153 bytes") << "over.png" << png(10, 2097153) << int(W::Rejected);
    QImage bmp(8, 8, QImage::Format_RGB32);
    bmp.fill(Qt::red);
    QByteArray bmpBytes;
    QBuffer buffer(&bmpBytes);
    buffer.open(QIODevice::WriteOnly);
    bmp.save(&buffer, "BMP");
    // The name says PNG and the content is BMP, so this row shows that the content decides.
    QTest::newRow("BMP named .png") << "bmp.png" << bmpBytes << int(W::Rejected);
}

void TestAttachments::sizeAndFormatLimits()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    const QString path = file(name, bytes);
    // Makes sure the file really has the size the row is about. A failed write gives an empty
    // path, and with it size 0.
    QCOMPARE(QFileInfo(path).size(), qint64(bytes.size()));
    Form form;
    form.choose({path});
    W *tile = form.control()->tileOf(path);
    QVERIFY(tile);
    QCOMPARE(form.control()->pictureCount(), 1);
    if (state == W::Uploaded) {
        QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Uploaded, 20000);
        const QList<StoreServerRequest> put = m_staged.server().requests(kTarget);
        QCOMPARE(put.size(), 1);
        // The body equals the file byte for byte, padding included, so the picture is sent as it
        // is and not encoded anew.
        QVERIFY(put.constFirst().body == bytes);
        QCOMPARE(form.keys(), QStringList{QStringLiteral("file-1")});
        QVERIFY(form.item->getisValid());
    } else {
        // A refusal is already in place when the choice returns, so there is no polling here, and
        // not even the first request of an upload goes out.
        QCOMPARE(int(tile->getUploadState()), state);
        QCOMPARE(m_staged.server().requests(kInfo).size(), 0);
        // Invalid until the refused picture is deleted.
        QVERIFY(!form.item->getisValid());
        QCOMPARE(form.keys(), QStringList());
        // Stands in for the user's click on delete. The control drops the tile, so `tile` is not
        // used after this.
        Q_EMIT tile->sigDeleteImg(path);
        QVERIFY(form.item->getisValid());
        QCOMPARE(form.control()->pictureCount(), 0);
    }
}

// Pictures are told apart by path and not by content: `a` counts once however often it is chosen,
// while `b` with the same bytes counts as another. The missing file is passed over without
// stopping the rest, so two remain.
void TestAttachments::duplicatesAndUnreadable()
{
    const QString a = file(QStringLiteral("dup-a.png"), png(40));
    const QString b = file(QStringLiteral("dup-b.png"), png(40)); // the same picture under another path
    Form form;
    form.choose({a, a, m_dir.filePath(QStringLiteral("missing.png")), b});
    form.choose({a});
    QCOMPARE(form.control()->pictureCount(), 2);
    QVERIFY(form.control()->tileOf(a));
    QVERIFY(form.control()->tileOf(b));
    QTRY_VERIFY_WITH_TIMEOUT(form.allUploaded(), 20000);
    QCOMPARE(m_staged.server().requests(kTarget).size(), 2);
    // An empty answer of the chooser changes nothing.
    form.choose({});
    QCOMPARE(form.control()->pictureCount(), 2);
}

void TestAttachments::placesAndHeights()
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths.append(file(QStringLiteral("place-%1.png").arg(i), png(i * 50)));
    Form form;
    QCOMPARE(form.control()->height(), 96);
    // Four pictures and the add tile fill the first row, so the height does not change until the
    // fifth arrives.
    form.choose(paths.mid(0, 4));
    QCOMPARE(form.control()->height(), 96);
    form.choose(paths.mid(4));
    QCOMPARE(form.control()->height(), 162);
    QGridLayout *grid = form.control()->grid();
    QCOMPARE(placeOf(grid, form.control()->addTile()), qMakePair(0, 0));
    QCOMPARE(placeOf(grid, form.control()->tipLabel()), qMakePair(1, 0));
    // Column 0 belongs to the add tile, so picture `i` sits in column i + 1.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(i))), qMakePair(0, i + 1));
    // The fifth goes below the tip line.
    QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(4))), qMakePair(2, 0));

    // Deleting one of the first row moves the fifth up.
    W *second = form.control()->tileOf(paths.at(1));
    // The pictures behind the deleted one each move one place forward: the third goes from column
    // 3 to 2, and the fifth from (2, 0) to (0, 4). With nothing left below the tip line, the
    // height returns to 96.
    Q_EMIT second->sigDeleteImg(paths.at(1));
    QCOMPARE(form.control()->pictureCount(), 4);
    QCOMPARE(form.control()->tileOf(paths.at(1)), nullptr);
    QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(4))), qMakePair(0, 4));
    QCOMPARE(placeOf(grid, form.control()->tileOf(paths.at(2))), qMakePair(0, 2));
    QCOMPARE(form.control()->height(), 96);
    QCOMPARE(form.item->height(), 96);
}

// The add tile is off at nine pictures and must come back at eight.
void TestAttachments::deletingTheNinthEnablesAdding()
{
    QStringList paths;
    for (int i = 0; i < 9; ++i)
        paths.append(file(QStringLiteral("nine-%1.png").arg(i), png(i * 20)));
    Form form;
    form.choose(paths);
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Disabled);
    Q_EMIT form.control()->tileOf(paths.last())->sigDeleteImg(paths.last());
    QCOMPARE(form.control()->addTile()->getDisplayState(), W::Normal);
    QCOMPARE(form.control()->pictureCount(), 8);
    // The tile's state alone does not prove that it works, so a click must also reach the chooser.
    // The empty answer leaves the count at eight.
    int asked = 0;
    form.control()->setFileChooser([&](QWidget *) { ++asked; return QStringList(); });
    QTest::mouseClick(form.control()->addTile()->overlay(), Qt::LeftButton, {}, QPoint(32, 32));
    QCOMPARE(asked, 1);
}

// Uploads `b` first and `a` second, so the order of upload and the order of paths differ and only
// the latter can give the expected list.
void TestAttachments::keysOrderedByPath()
{
    const QString a = file(QStringLiteral("a.png"), png(100));
    const QString b = file(QStringLiteral("b.png"), png(200));
    Form form;
    form.choose({b});
    QTRY_COMPARE_WITH_TIMEOUT(form.keys().size(), 1, 20000);
    // The stand-in numbers keys across cases (an upload an earlier case
    // cancelled may still take a number), so b.png's key is read, not assumed.
    const QString keyOfB = form.keys().constFirst();
    form.choose({a});
    QTRY_VERIFY_WITH_TIMEOUT(form.allUploaded(), 20000);
    // a.png's key first, although it was uploaded second.
    const QStringList keys = form.keys();
    QCOMPARE(keys.size(), 2);
    QVERIFY(keys.constFirst() != keyOfB);
    QCOMPARE(keys.constLast(), keyOfB);
}

// The server takes in the whole file but holds back its answer, which stops the upload between its
// last byte and its key.
void TestAttachments::allBytesSentIsNotUploaded()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kTarget)));
    const QString path = file(QStringLiteral("held.png"), png(70, 256 * 1024));
    Form form;
    form.choose({path});
    W *tile = form.control()->tileOf(path);
    QVERIFY(m_staged.server().waitForRequests(1, kTarget, 20000));
    // Every byte is out, the key is not in: the picture is not uploaded yet.
    QTRY_COMPARE_WITH_TIMEOUT(tile->overlay()->value(), 99, 20000);
    QCOMPARE(tile->getUploadState(), W::Uploading);
    // While the key is missing the item must not count as valid, or the form would be handed a
    // shown picture without its key.
    QVERIFY(!form.item->getisValid());
    QCOMPARE(form.keys(), QStringList());
    // The return value is the number of answers let go, so 1 confirms that exactly this upload was
    // waiting.
    QCOMPARE(m_staged.server().release(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Uploaded, 20000);
    QVERIFY(form.item->getisValid());
    QCOMPARE(form.keys(), QStringList{QStringLiteral("file-1")});
}

// The first try is refused once with a 403, and a click on the tile must start the same picture
// again.
void TestAttachments::retryAfterFailureGivesOneKey()
{
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kTarget, 403).times(1)));
    const QString path = file(QStringLiteral("retry.png"), png(150));
    Form form;
    form.choose({path});
    W *tile = form.control()->tileOf(path);
    QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Failed, 20000);
    QVERIFY(!form.item->getisValid());
    form.item->showNoVaildAlert(true);
    QVERIFY(form.item->alert()->isVisible());
    // The retry click.
    tile->overlay()->show();
    QTest::mouseClick(tile->overlay(), Qt::LeftButton, {}, QPoint(32, 40));
    // Read right after the click: the tile changes its state at once and does not wait for the
    // server.
    QCOMPARE(tile->getUploadState(), W::Uploading);
    QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Uploaded, 20000);
    // The refused try had already used up file-1, so the one key left is file-2.
    QCOMPARE(form.keys(), QStringList{QStringLiteral("file-2")});
    QCOMPARE(m_staged.server().requests(kTarget).size(), 2);
}

void TestAttachments::clearStopsUploads()
{
    // The first upload of the picture is kept waiting; after clear the same
    // file is chosen again, and only its new upload counts.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kTarget).times(1)));
    const QString path = file(QStringLiteral("again.png"), png(250));
    // Uploaded after the late answer is let go. Once this one is in, the late answer has had time
    // to arrive, so its lack of effect is a real result and not just a matter of timing.
    const QString witness = file(QStringLiteral("witness.png"), png(300));
    Form form;
    form.choose({path});
    QVERIFY(m_staged.server().waitForRequests(1, kTarget, 20000));
    form.item->clearData();
    QCOMPARE(form.control()->pictureCount(), 0);
    QCOMPARE(form.control()->height(), 96);
    QCOMPARE(form.control()->addTile()->getUploadState(), W::Empty);
    QCOMPARE(form.keys(), QStringList());

    form.choose({path});
    W *tile = form.control()->tileOf(path);
    QTRY_COMPARE_WITH_TIMEOUT(tile->getUploadState(), W::Uploaded, 20000);
    // The upload that was cleared away took file-1, although its answer is still held back.
    QCOMPARE(form.keys(), QStringList{QStringLiteral("file-2")});
    // The first one's answer now: nothing comes of it.
    QCOMPARE(m_staged.server().release(), 1);
    form.choose({witness});
    QTRY_COMPARE_WITH_TIMEOUT(form.control()->tileOf(witness)->getUploadState(), W::Uploaded, 20000);
    // Had the late answer been counted, file-1 would show up here or replace file-2.
    QCOMPARE(form.keys(), (QStringList{QStringLiteral("file-2"), QStringLiteral("file-3")}));
    QCOMPARE(tile->getUploadState(), W::Uploaded);
}

// Both controls share one upload pool and choose the same path, so an upload stopped by path
// instead of by its owner would take the other control's upload with it.
void TestAttachments::deleteStopsOnlyItsOwnUpload()
{
    // Two forms with the same file (a feedback and another one), both held.
    QVERIFY(m_staged.server().addFault(StoreServerFault::held(kTarget).times(2)));
    const QString path = file(QStringLiteral("shared.png"), png(330));
    CWareloftUploadFilesManager uploads;
    QWidget window;
    // Both controls are children of `window` and also live on the stack. Declared after it, they
    // are destroyed first and leave their parent in time; the other way round the window would
    // delete them too.
    ImageUploadControlWidget first(&window, &uploads);
    ImageUploadControlWidget second(&window, &uploads);
    first.setFileChooser([&](QWidget *) { return QStringList{path}; });
    second.setFileChooser([&](QWidget *) { return QStringList{path}; });
    window.show();
    QTest::mouseClick(first.addTile()->overlay(), Qt::LeftButton, {}, QPoint(32, 32));
    QTest::mouseClick(second.addTile()->overlay(), Qt::LeftButton, {}, QPoint(32, 32));
    QVERIFY(m_staged.server().waitForRequests(2, kTarget, 20000));
    Q_EMIT first.tileOf(path)->sigDeleteImg(path);
    QCOMPARE(first.pictureCount(), 0);
    // The server still holds both answers, that of the deleted picture included, so two are let go
    // and only the second control may react.
    QCOMPARE(m_staged.server().release(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(second.tileOf(path)->getUploadState(), W::Uploaded, 20000);
    QCOMPARE(second.getVaildValue().toStringList().size(), 1);
    QCOMPARE(first.getVaildValue().toStringList(), QStringList());
}

// Pictures are optional, so an item without any is valid.
void TestAttachments::emptyItemAndAlert()
{
    Form form;
    QVERIFY(form.item->getisValid());
    QCOMPARE(form.item->getVaildValue().toStringList(), QStringList());
    // The type is checked as well, because an empty variant would also turn into an empty list.
    QCOMPARE(form.item->getVaildValue().userType(), QMetaType::QStringList);
    // The alert belongs to the window and not to the item. A child is clipped to its parent, and
    // this way showing it leaves the item's height at 96, as checked at the end.
    QCOMPARE(form.item->alert()->parentWidget(), &form.window);
    QCOMPARE(form.item->alert()->textWidget()->text(), QStringLiteral("Pictures upload failed"));
    form.item->showNoVaildAlert(true);
    QVERIFY(form.item->alert()->isVisible());
    form.item->showNoVaildAlert(false);
    QVERIFY(!form.item->alert()->isVisible());
    QCOMPARE(form.item->height(), 96);
}

// A text that fits is shown whole and needs no tooltip; a longer one is shortened to the line, and
// the tooltip carries all of it.
void TestAttachments::tipLine()
{
    Form form;
    TipLabel *tip = form.control()->tipLabel();
    QCOMPARE(tip->text(), QStringLiteral("1-9 pictures. Each one < 2 MB (*.jpg *.jpeg *.png *.gif)."));
    QCOMPARE(tip->toolTip(), QString());
    QCOMPARE(tip->textFormat(), Qt::PlainText);
    // Contains markup on purpose: the tooltip must match the plain form of the text, so that a tag
    // is not taken as formatting.
    const QString longer = QStringLiteral("A tip that runs on and on, far past the three hundred and seventy-one "
                                          "pixels the line has room for <b>here</b>");
    TipLabel label(longer, nullptr);
    QVERIFY(label.text() != longer);
    QVERIFY(label.fontMetrics().horizontalAdvance(label.text()) <= TipLabel::kTextWidth);
    QCOMPARE(label.toolTip(), plainToolTip(longer));
}

// Saves the form empty and then with uploaded, failed and refused pictures together, waiting for
// each state so that the second image does not depend on timing.
void TestAttachments::pictures()
{
    Form form;
    form.window.resize(560, 200);
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("attachments-0")));
    QVERIFY(m_staged.server().addFault(StoreServerFault::httpStatus(kTarget, 403).times(1)));
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths.append(file(QStringLiteral("look-%1.png").arg(i), png(i * 80)));
    // One byte over the limit, so this tile is refused on the spot and sends nothing.
    paths.append(file(QStringLiteral("look-big.png"), png(10, 2097153)));
    form.choose(paths);
    // The single 403 goes to whichever upload reaches the server first, which is not fixed, so any
    // of the four may be the failed one.
    QTRY_VERIFY_WITH_TIMEOUT(form.control()->tileOf(paths.at(0))->getUploadState() == W::Failed
                                 || form.control()->tileOf(paths.at(1))->getUploadState() == W::Failed
                                 || form.control()->tileOf(paths.at(2))->getUploadState() == W::Failed
                                 || form.control()->tileOf(paths.at(3))->getUploadState() == W::Failed,
                             20000);
    // The refused fifth file is not among the four requests. One of the four fails, which leaves
    // three keys.
    QTRY_COMPARE_WITH_TIMEOUT(m_staged.server().requests(kTarget).size(), 4, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(form.keys().size(), 3, 20000);
    // With a failed and a refused picture the item is invalid, so the alert is part of the saved
    // image.
    form.item->showNoVaildAlert(!form.item->getisValid());
    QVERIFY(WidgetPictures::saveInBothPalettes(&form.window, QStringLiteral("attachments-5")));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
