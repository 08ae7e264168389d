// A picture tile of the attachment controls, offscreen, with picture files
// the test makes: the checks before any upload, the states an owner drives,
// the pointer's requests.
#include "widgetpictures.h"

#include "controls/feedback/imageuploadwidget.h"

#include <rvk/widget/diconbutton.h>

#include <QBuffer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using W = ImageUploadWidget;

// The buffer writes straight into `bytes`, so the array holds the complete file as soon as save()
// returns. A format Qt has no writer for leaves the array empty, and a row built on it would then
// miss its expected format.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// RGB32 carries no alpha, and one flat colour compresses to very little, which keeps even the 3000
// x 3000 PNG of decodedAtTheTileSize() below the file limit.
QImage colourImage(int side, QColor colour = QColor(0x30, 0x90, 0xd0))
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 1 x 1 GIF.
const QByteArray kGif = QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");

// Padded at the end, past what a decoder reads, to exactly `size` bytes.
QByteArray padded(QByteArray bytes, qint64 size)
{
    // Lengthens but does not cut: bytes already at or past `size` come back as they are. A PNG
    // ends with its end chunk, so the zeros behind it change the file's size and not its picture.
    if (bytes.size() < size)
        bytes.append(QByteArray(int(size - bytes.size()), '\0'));
    return bytes;
}

// Built by hand and sent synchronously: the widget's handler has run by the time this returns, and
// no real pointer has to move.
void sendEnter(QWidget *widget)
{
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace

// QtTest runs the slots in the order of their declaration, and a _data function before the test it
// belongs to. One temporary directory serves the whole run and goes with the object, while tiles
// are built afresh in each test and data row.
class TestPictureTile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void files_data();
    void files();
    void decodedAtTheTileSize();
    void disabledTileTakesNothing();
    void progressAndResults_data();
    void progressAndResults();
    void clicks_data();
    void clicks();
    void retryShowsTheRingAtOnce();
    void deleteButtonNamesTheFile();
    void uploadedShowsCleanUntilHovered();
    void wishListSize();
    void pictures();

private:
    QString file(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestPictureTile::initTestCase()
{
    // A failure in initTestCase() keeps QtTest from running the tests, so file() may take the
    // directory for granted.
    QVERIFY(m_dir.isValid());
}

// Returns an empty string when the file can't be opened or is written short. A file of the same
// name is truncated first, so files() and pictures() can both make "bmp.png". `out` closes on
// leaving, which flushes the bytes before the caller hands the path to a tile.
QString TestPictureTile::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The format column is what isValidImageFormat() finds, the state column what setPixmap() makes of
// the file. They are separate because a file can have a known format and still be refused, for its
// size or because it doesn't decode.
void TestPictureTile::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("tip");
    const QByteArray png = encoded(colourImage(8), "PNG");
    const QByteArray jpeg = encoded(colourImage(8), "JPEG");
    // The limit is inclusive: 2 x 1024 x 1024 = 2097152 bytes still upload, while 2097153 in the
    // next row are refused. The format of that larger file is still found to be PNG, so its tip
    // speaks of the size.
    QTest::newRow("PNG at 2 MiB exactly") << "limit.png" << padded(png, 2097152) << int(W::PNG) << int(W::Uploading) << "";
    QTest::newRow("PNG one byte over") << "over.png" << padded(png, 2097153) << int(W::PNG) << int(W::Rejected)
                                       << "Picture size too large";
    QTest::newRow("JPEG") << "a.jpeg" << jpeg << int(W::JPEG) << int(W::Uploading) << "";
    QTest::newRow("GIF") << "a.gif" << kGif << int(W::GIF) << int(W::Uploading) << "";
    // The bytes decide and not the suffix: a PNG named .jpg counts as PNG and uploads, and a BMP
    // named .png is refused in the next row.
    QTest::newRow("PNG named .jpg") << "png.jpg" << png << int(W::PNG) << int(W::Uploading) << "";
    QTest::newRow("BMP named .png") << "bmp.png" << encoded(colourImage(8), "BMP") << int(W::Invalid) << int(W::Rejected)
                                    << "Wrong picture format";
    // The first bytes are enough for the format to be JPEG, but nothing behind them decodes. The
    // refusal therefore comes from the decoding step, with the same tip as an unknown format.
    QTest::newRow("JPEG start, no picture") << "broken.jpg" << QByteArray("\xFF\xD8\xFF\xE0 not a picture at all")
                                            << int(W::JPEG) << int(W::Rejected) << "Wrong picture format";
    // Shorter than the eight bytes of a PNG signature, so the check has to cope with a file that
    // ends before it can be recognised.
    QTest::newRow("three bytes") << "short.png" << QByteArray("\x89PN") << int(W::Invalid) << int(W::Rejected)
                                 << "Wrong picture format";
    QTest::newRow("missing") << "" << QByteArray() << int(W::Invalid) << int(W::Rejected) << "Wrong picture format";
}

void TestPictureTile::files()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(int, state);
    QFETCH(QString, tip);
    // An empty name stands for the missing file: the path then points at a name that nothing in
    // this test writes. For the other rows an empty path means that file() failed.
    const QString path = name.isEmpty() ? m_dir.filePath(QStringLiteral("nothing-here.png")) : file(name, bytes);
    QVERIFY(!path.isEmpty());
    QCOMPARE(int(W::isValidImageFormat(path)), format);

    W tile;
    // Connected before setPixmap(), because the request is emitted inside that call and a later
    // spy would miss it.
    QSignalSpy upload(&tile, &W::sigUploadImg);
    tile.setPixmap(path);
    QCOMPARE(tile.getFileName(), path);
    QCOMPARE(int(tile.getUploadState()), state);
    QCOMPARE(tile.getDisplayState(), W::Normal);
    if (state == W::Uploading) {
        // Asked for before setPixmap returned.
        QCOMPARE(upload.size(), 1);
        QCOMPARE(upload.constFirst().constFirst().toString(), path);
        QCOMPARE(tile.overlay()->value(), 0);
        QVERIFY(!tile.picture().isNull());
    } else {
        QCOMPARE(upload.size(), 0);
        QCOMPARE(tile.overlay()->failTip(), tip);
        // Refused before anything was decoded, or nothing decoded.
        QVERIFY(tile.picture().isNull());
    }
}

void TestPictureTile::decodedAtTheTileSize()
{
    // Small on disk, large in pixels: only the tile's pixels are kept.
    const QString path = file(QStringLiteral("large.png"), encoded(colourImage(3000), "PNG"));
    // A precondition of the test: a file above the limit would be rejected for its size, and the
    // picture's dimensions would not be tested at all.
    QVERIFY(QFileInfo(path).size() <= W::kMaxFileSize);
    W tile;
    tile.setPixmap(path);
    QCOMPARE(tile.getUploadState(), W::Uploading);
    const QSize kept = tile.picture().size();
    // The kept picture is measured in device pixels: 64 x 64 at a ratio of 1, 128 x 128 at a ratio
    // of 2.
    QCOMPARE(kept, QSize(64, 64) * tile.devicePixelRatioF());
}

void TestPictureTile::disabledTileTakesNothing()
{
    const QString path = file(QStringLiteral("d.png"), encoded(colourImage(8), "PNG"));
    W tile;
    tile.setDisabled();
    QSignalSpy upload(&tile, &W::sigUploadImg);
    tile.setPixmap(path);
    QCOMPARE(tile.getFileName(), QString());
    QCOMPARE(tile.getUploadState(), W::Empty);
    QCOMPARE(upload.size(), 0);
    // The refused picture left no file name behind, so progress has nothing to apply to and the
    // state stays Empty.
    tile.setValue(50);
    QCOMPARE(tile.getUploadState(), W::Empty);
    // No picture: a value is dropped as well.
    W empty;
    empty.setValue(100);
    QCOMPARE(empty.getUploadState(), W::Empty);
    // clear() enables it again.
    tile.clear();
    QCOMPARE(tile.getDisplayState(), W::Normal);
    tile.setPixmap(path);
    QCOMPARE(tile.getUploadState(), W::Uploading);
}

// The values are fed to setValue() in order, and the state is read after the last one. 100 alone
// finishes an upload and -1 fails it; 101 is past the end but still counts as uploading, and the
// overlay stays.
void TestPictureTile::progressAndResults_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("overlayShown");
    QTest::newRow("0") << QList<int>{0} << int(W::Uploading) << true;
    QTest::newRow("50") << QList<int>{50} << int(W::Uploading) << true;
    QTest::newRow("101") << QList<int>{101} << int(W::Uploading) << true;
    QTest::newRow("100") << QList<int>{50, 100} << int(W::Uploaded) << false;
    QTest::newRow("-1") << QList<int>{30, -1} << int(W::Failed) << true;
}

void TestPictureTile::progressAndResults()
{
    QFETCH(QList<int>, values);
    QFETCH(int, state);
    QFETCH(bool, overlayShown);
    QWidget window;
    auto *tile = new W(&window);
    // The window must be on screen: isVisible() is false for a child of a hidden parent, and the
    // rows that expect the overlay could not pass. The tile is created before show(), so it
    // appears together with its window, which also owns it.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tile->setPixmap(file(QStringLiteral("p.png"), encoded(colourImage(8), "PNG")));
    for (int value : std::as_const(values))
        tile->setValue(value);
    QCOMPARE(int(tile->getUploadState()), state);
    QCOMPARE(tile->overlay()->isVisible(), overlayShown);
    if (state == W::Failed)
        QCOMPARE(tile->overlay()->failTip(), QStringLiteral("Upload failed"));
}

void TestPictureTile::clicks_data()
{
    // The -2 is not passed to the tile. It tells clicks() to write a file that can't be decoded,
    // so that setPixmap() itself ends in the rejected state.
    QTest::addColumn<int>("value"); // the state set up first: -2 rejected, otherwise setValue
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("display");
    QTest::addColumn<int>("uploads");
    QTest::newRow("rejected, left") << -2 << int(Qt::LeftButton) << int(W::Hover) << 0;
    QTest::newRow("uploading, left") << 40 << int(Qt::LeftButton) << int(W::Hover) << 0;
    QTest::newRow("uploaded, left") << 100 << int(Qt::LeftButton) << int(W::Hover) << 0;
    // The one row that asks for an upload: a failed tile takes a left click as a retry and goes
    // back to Uploading. The same click with the right button leaves it failed.
    QTest::newRow("failed, left: retry") << -1 << int(Qt::LeftButton) << int(W::Hover) << 1;
    QTest::newRow("failed, right") << -1 << int(Qt::RightButton) << int(W::Hover) << 0;
}

void TestPictureTile::clicks()
{
    QFETCH(int, value);
    QFETCH(int, button);
    QFETCH(int, display);
    QFETCH(int, uploads);
    QWidget window;
    auto *tile = new W(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QByteArray bytes = value == -2 ? QByteArray("BM not a picture") : encoded(colourImage(8), "PNG");
    tile->setPixmap(file(QStringLiteral("c.png"), bytes));
    if (value != -2)
        tile->setValue(value);
    // An uploaded tile hides its overlay, so it is shown by hand here to give the click the same
    // target in each row.
    tile->overlay()->show();
    // The pointer is over it before it clicks.
    sendEnter(tile->overlay());
    QCOMPARE(tile->getDisplayState(), W::Hover);
    const W::UploadState before = tile->getUploadState();
    // Set up after setPixmap() has made its own request, so the spy counts just what the click
    // causes: 1 for the retry, 0 otherwise.
    QSignalSpy upload(tile, &W::sigUploadImg);
    QSignalSpy choose(tile, &W::sigChooseImg);
    // The point (32, 40) lies clear of the delete button, which covers x 40 to 63 and y 0 to 23 of
    // the overlay. A click there would ask for deletion instead.
    QTest::mouseClick(tile->overlay(), Qt::MouseButton(button), {}, QPoint(32, 40));
    QCOMPARE(int(tile->getDisplayState()), display);
    QCOMPARE(upload.size(), uploads);
    QCOMPARE(choose.size(), 0);
    QCOMPARE(tile->getUploadState(), uploads ? W::Uploading : before);
}

void TestPictureTile::retryShowsTheRingAtOnce()
{
    QWidget window;
    auto *tile = new W(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = file(QStringLiteral("r.png"), encoded(colourImage(8), "PNG"));
    tile->setPixmap(path);
    tile->setValue(70);
    tile->setValue(-1);
    // Empty and -5 are results the retry can't produce, so if the signal is not emitted, the
    // comparisons after the click fail.
    W::UploadState seen = W::Empty;
    int seenValue = -5;
    // The lambda runs inside the emit, on the same thread, and so sees the tile exactly as an
    // owner does when the request arrives. The state and the ring's 0 must therefore be set before
    // the signal, or the 70 or -1 of the failed try could still show.
    connect(tile, &W::sigUploadImg, this, [&](const QString &name) {
        QCOMPARE(name, path);
        seen = tile->getUploadState();
        seenValue = tile->overlay()->value();
    });
    QTest::mouseClick(tile->overlay(), Qt::LeftButton, {}, QPoint(32, 40));
    QCOMPARE(seen, W::Uploading);
    QCOMPARE(seenValue, 0);
    // The add tile asks for the chooser instead.
    auto *add = new W(&window);
    QSignalSpy choose(add, &W::sigChooseImg);
    QTest::mouseClick(add->overlay(), Qt::LeftButton, {}, QPoint(32, 32));
    QCOMPARE(choose.size(), 1);
}

void TestPictureTile::deleteButtonNamesTheFile()
{
    QWidget window;
    auto *tile = new W(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString path = file(QStringLiteral("x.png"), encoded(colourImage(8), "PNG"));
    tile->setPixmap(path);
    // The button appears on hover, so the enter event has to come before the checks on it.
    // repaint() then paints at once and does not wait for the event loop.
    sendEnter(tile->overlay());
    tile->overlay()->repaint();
    Rvk::Widget::DIconButton *button = tile->overlay()->deleteButton();
    QVERIFY(button->isVisible());
    // The top right corner: 64 - 24 = 40 for x, and 0 for y.
    QCOMPARE(button->geometry(), QRect(40, 0, 24, 24));
    QSignalSpy remove(tile, &W::sigDeleteImg);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(remove.size(), 1);
    QCOMPARE(remove.constFirst().constFirst().toString(), path);
    sendLeave(tile->overlay());
    QVERIFY(!button->isVisible());
}

void TestPictureTile::uploadedShowsCleanUntilHovered()
{
    QWidget window;
    auto *tile = new W(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    tile->setPixmap(file(QStringLiteral("u.png"), encoded(colourImage(8), "PNG")));
    tile->setValue(100);
    QVERIFY(!tile->overlay()->isVisible());
    // Sent to the tile and not to the overlay, which is hidden after 100 and has to be brought
    // back by the tile's own enter handling.
    sendEnter(tile);
    QVERIFY(tile->overlay()->isVisible());
    sendLeave(tile);
    QVERIFY(!tile->overlay()->isVisible());
}

void TestPictureTile::wishListSize()
{
    W tile;
    // The overlay has to follow the tile from its default 64 to 84 pixels, or it would cover just
    // a part of the picture.
    tile.setWidgetSize(84);
    tile.setRingRadius(10);
    tile.setRingWidth(4);
    tile.setFailedTipMargin(5);
    QCOMPARE(tile.size(), QSize(84, 84));
    QCOMPARE(tile.overlay()->size(), QSize(84, 84));
    QCOMPARE(tile.overlay()->ringWidth(), 4);
}

void TestPictureTile::pictures()
{
    // Every look side by side: add, disabled add, uploading, uploaded,
    // failed, too large, wrong format.
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    const QString png = file(QStringLiteral("look.png"), encoded(colourImage(64, QColor(0xe0, 0x60, 0x30)), "PNG"));
    QList<W *> tiles;
    // Seven tiles for the indexes used below, 0 to 6. The first is left untouched and gives the
    // add look.
    for (int i = 0; i < 7; ++i) {
        tiles.append(new W(&window));
        layout->addWidget(tiles.last());
    }
    tiles[1]->setDisabled();
    tiles[2]->setPixmap(png);
    tiles[2]->setValue(60);
    tiles[3]->setPixmap(png);
    tiles[3]->setValue(100);
    tiles[4]->setPixmap(png);
    tiles[4]->setValue(-1);
    tiles[5]->setPixmap(file(QStringLiteral("big.png"), padded(encoded(colourImage(8), "PNG"), 2097153)));
    tiles[6]->setPixmap(file(QStringLiteral("bmp.png"), encoded(colourImage(8), "BMP")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The test checks that the pictures could be saved; how the looks compare is not judged here.
    QVERIFY(WidgetPictures::saveInBothPalettes(&window, QStringLiteral("picturetile-looks")));
}

QTEST_MAIN(TestPictureTile)
#include "tst_picturetile.moc"
