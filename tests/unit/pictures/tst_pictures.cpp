/*
 * Checks the font, icon and picture helpers in Utils: fonts and their registration, SVG rendering
 * at device resolution, reading pictures from a path, and recolouring drawings. Most tests write
 * small files into one temporary folder shared by the run, pass their paths to a helper, and
 * compare sizes, pixels or pixmap cache keys. The helpers keep rendered and read pictures by path
 * for the life of the process, so tests that depend on a first read use file names of their own.
 * The expected pixel sizes hold only at a device pixel ratio of 1.5, which main() sets before the
 * application exists.
 */
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <QApplication>
#include <QDomDocument>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

namespace {

// Black over its whole 24 x 24 area, so at ratio 1.5 its own size comes to 36 x 36 device pixels.
const QByteArray kSquareSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#000000\"/></svg>";

// Elements named by id, nested at several depths, one tag in other letter case.
const QString kTreeSvg = QStringLiteral(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"root\">"
    "<path id=\"p1\" fill=\"#000000\"/>"
    "<g id=\"g1\"><path id=\"p2\"/><g id=\"g2\"><path id=\"p3\"/><polygon id=\"q1\"/></g></g>"
    "<Path id=\"P4\"/></svg>");

// Searches depth first, the start element included, and returns a null element when nothing
// matches. QDomDocument's own elementById always returns a null element, so it cannot be used
// here.
QDomElement elementById(const QDomElement &from, const QString &id)
{
    if (from.attribute(QStringLiteral("id")) == id)
        return from;
    for (QDomElement child = from.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QDomElement found = elementById(child, id);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

// Appends ids in document order, a parent before its children, which is why the expected lists can
// be compared as ordered lists.
void collectWithValue(const QDomElement &from, const QString &attribute, const QString &value, QStringList &ids)
{
    if (from.attribute(attribute) == value)
        ids.append(from.attribute(QStringLiteral("id")));
    for (QDomElement child = from.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        collectWithValue(child, attribute, value, ids);
}

QImage solidPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Fonts, the built-in icon set and pictures, on a screen whose device pixel ratio is 1.5.
class TestPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void iconFontRegistersOnFirstUse();
    void textFonts_data();
    void textFonts();
    void tooltipFont();
    void builtInIcons_data();
    void builtInIcons();

    void renderSvgScalesToDevicePixels_data();
    void renderSvgScalesToDevicePixels();
    void renderSvgCachesEachSize();
    void renderSvgUnreadable_data();
    void renderSvgUnreadable();
    void unreadableSvgIsReadOnceItExists();

    void pixFromPath_data();
    void pixFromPath();
    void pixFromPathBufferCachesOnlyPictures();

    void setAttrRecur_data();
    void setAttrRecur();
    void recolouring_data();
    void recolouring();

private:
    QString writeFile(const QString &name, const QByteArray &content);
    QString writePng(const QString &name, int side);

    QTemporaryDir m_dir;
};

void TestPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The device pixel sizes in the tests below rest on this ratio; stopping here keeps one wrong
    // setting from showing as many wrong sizes.
    QCOMPARE(Utils::getScreenResolution(), 1.5);
}

// Returns the path, or an empty string if the file could not be opened or was not written whole.
// The file object closes on return, so the content is on disk before the caller reads it.
QString TestPictures::writeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return QString();
    return path;
}

// The format is named explicitly, so the content is PNG whatever the suffix; the red.jpg row
// depends on that.
QString TestPictures::writePng(const QString &name, int side)
{
    const QString path = m_dir.filePath(name);
    return solidPng(side).save(path, "PNG") ? path : QString();
}

void TestPictures::iconFontRegistersOnFirstUse()
{
    // Runs first: nothing has registered the icon font yet.
    const QFont font = Utils::getFontIcon();
    QCOMPARE(font.family(), QString::fromLatin1(IconGlyph::kFontFamily));
    QVERIFY(!font.italic());
    // QFont repeats the family it was asked for, while QFontInfo names the one really in use. This
    // check fails if Qt fell back to another font.
    QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(IconGlyph::kFontFamily));
    // Registering again keeps the one family.
    Utils::addFontIconFamilies();
    QCOMPARE(Utils::getFontIcon(), font);
}

void TestPictures::textFonts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("weight");
    QTest::newRow("regular") << Utils::getRegularFont() << QStringLiteral("Regular") << 400;
    QTest::newRow("medium") << Utils::getMediumFont() << QStringLiteral("Medium") << 500;
    // The bold face is picked by its style name while the weight stays at 400, so the two columns
    // are checked separately.
    QTest::newRow("bold face, normal weight") << Utils::getBoldFont() << QStringLiteral("Bold") << 400;
}

void TestPictures::textFonts()
{
    QFETCH(QFont, font);
    QFETCH(QString, styleName);
    QFETCH(int, weight);
    QCOMPARE(font.family(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(font.family(), Utils::fontFamily);
    QCOMPARE(font.styleName(), styleName);
    QCOMPARE(int(font.weight()), weight);
}

void TestPictures::tooltipFont()
{
    Utils::setTooltipFont();
    // The tooltip font belongs to the whole application and stays set for the tests that follow.
    QCOMPARE(QToolTip::font().pixelSize(), 14);
    QCOMPARE(QToolTip::font().family(), Utils::fontFamily);
    QCOMPARE(QToolTip::font().styleName(), QStringLiteral("Regular"));
}

// Ties each drawing's name to its glyph in the icon font. An icon added to one set and not to the
// other shows up as a failing row.
void TestPictures::builtInIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("glyph");
    QTest::newRow("search") << QStringLiteral("search") << int(IconGlyph::kSearch);
    QTest::newRow("close") << QStringLiteral("close") << int(IconGlyph::kClose);
    QTest::newRow("check") << QStringLiteral("check") << int(IconGlyph::kCheck);
    QTest::newRow("arrow-left") << QStringLiteral("arrow-left") << int(IconGlyph::kArrowLeft);
    QTest::newRow("arrow-right") << QStringLiteral("arrow-right") << int(IconGlyph::kArrowRight);
    QTest::newRow("plus") << QStringLiteral("plus") << int(IconGlyph::kPlus);
    QTest::newRow("minus") << QStringLiteral("minus") << int(IconGlyph::kMinus);
    QTest::newRow("download") << QStringLiteral("download") << int(IconGlyph::kDownload);
    QTest::newRow("menu") << QStringLiteral("menu") << int(IconGlyph::kMenu);
    QTest::newRow("star") << QStringLiteral("star") << int(IconGlyph::kStar);
    QTest::newRow("collapse") << QStringLiteral("collapse") << int(IconGlyph::kCollapse);
    QTest::newRow("expand") << QStringLiteral("expand") << int(IconGlyph::kExpand);
}

void TestPictures::builtInIcons()
{
    QFETCH(QString, name);
    QFETCH(int, glyph);
    // Each icon exists as a glyph and as an SVG drawing, and both paint something.
    QFont font = Utils::getFontIcon();
    font.setPixelSize(32);
    QVERIFY(QFontMetrics(font).inFontUcs4(uint(glyph)));
    // QChar holds a single UTF-16 unit, so this works for glyph codes up to 0xFFFF. The width at
    // 32 pixels shows that the glyph is not blank.
    QVERIFY(QFontMetrics(font).boundingRect(QChar(glyph)).width() > 8);

    const QPixmap pixmap = Utils::renderSVG(IconGlyph::svgPath(name), QSize(16, 16));
    QVERIFY(!pixmap.isNull());
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Counts the pixels that are more than half opaque, whatever their colour. A 16 x 16 icon has
    // 24 x 24 = 576 device pixels, of which more than 10 must be painted.
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    }
    QVERIFY2(painted > 10, qPrintable(QString::number(painted)));
}

void TestPictures::renderSvgScalesToDevicePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("devicePixels");
    QTest::newRow("15 x 15 rounds 22.5 up") << QSize(15, 15) << QSize(23, 23);
    QTest::newRow("16 x 16") << QSize(16, 16) << QSize(24, 24);
    // 9 x 1.5 = 13.5 is rounded up to 14, and 20 x 1.5 = 30 stays; each side is rounded by itself.
    QTest::newRow("not square") << QSize(9, 20) << QSize(14, 30);
    // The drawing is 24 x 24 by its own measure, and 24 x 1.5 = 36.
    QTest::newRow("0 x 0 takes the picture's own size") << QSize(0, 0) << QSize(36, 36);
}

void TestPictures::renderSvgScalesToDevicePixels()
{
    QFETCH(QSize, size);
    QFETCH(QSize, devicePixels);
    // The size is part of the file name, so no row can be answered from what an earlier row left
    // in the cache.
    const QString path = writeFile(QStringLiteral("scale-%1x%2.svg").arg(size.width()).arg(size.height()), kSquareSvg);
    const QPixmap pixmap = Utils::renderSVG(path, size);
    QCOMPARE(pixmap.size(), devicePixels);
    // The ratio has to be set on the pixmap too, or 24 device pixels would be laid out as 24
    // logical ones instead of 16.
    QCOMPARE(pixmap.devicePixelRatio(), 1.5);
}

void TestPictures::renderSvgCachesEachSize()
{
    const QString path = writeFile(QStringLiteral("cached.svg"), kSquareSvg);
    const QPixmap small = Utils::renderSVG(path, QSize(16, 16));
    const QPixmap large = Utils::renderSVG(path, QSize(32, 32));
    QCOMPARE(small.size(), QSize(24, 24));
    QCOMPARE(large.size(), QSize(48, 48));

    // Both sizes are kept under the one path and answered without the file.
    QVERIFY(QFile::remove(path));
    // Equal cache keys mean the same pixmap data, not just a second rendering that looks alike.
    QCOMPARE(Utils::renderSVG(path, QSize(16, 16)).cacheKey(), small.cacheKey());
    QCOMPARE(Utils::renderSVG(path, QSize(32, 32)).cacheKey(), large.cacheKey());
    // A size not rendered before needs the file.
    QVERIFY(Utils::renderSVG(path, QSize(20, 20)).isNull());
}

void TestPictures::renderSvgUnreadable_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.svg"));
    QTest::newRow("not a picture") << writeFile(QStringLiteral("text.svg"), "just some words\n");
    QTest::newRow("empty file") << writeFile(QStringLiteral("empty.svg"), QByteArray());
    QTest::newRow("empty path") << QString();
    QTest::newRow("directory") << m_dir.path();
}

void TestPictures::renderSvgUnreadable()
{
    QFETCH(QString, path);
    QVERIFY(Utils::renderSVG(path, QSize(16, 16)).isNull());
    // The recolouring path must turn down the same inputs with a null pixmap, not an empty
    // coloured one.
    QVERIFY(Utils::renderRecolouredSVG(path, QSize(16, 16), Qt::red).isNull());
}

void TestPictures::unreadableSvgIsReadOnceItExists()
{
    const QString path = m_dir.filePath(QStringLiteral("later.svg"));
    // This failed read must leave nothing in the cache. A remembered null pixmap would be returned
    // below even though the file is there by then.
    QVERIFY(Utils::renderSVG(path, QSize(16, 16)).isNull());
    QVERIFY(!writeFile(QStringLiteral("later.svg"), kSquareSvg).isEmpty());
    QCOMPARE(Utils::renderSVG(path, QSize(16, 16)).size(), QSize(24, 24));
}

void TestPictures::pixFromPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png") << writePng(QStringLiteral("red.png"), 5) << true << QSize(5, 5);
    QTest::newRow("content decides, not the suffix") << writePng(QStringLiteral("red.jpg"), 7) << true << QSize(7, 7);
    // Read at 24 x 24, not 36 x 36: unlike renderSVG, these helpers do not apply the device pixel
    // ratio.
    QTest::newRow("svg at its own size") << writeFile(QStringLiteral("own.svg"), kSquareSvg) << true << QSize(24, 24);
    QTest::newRow("not a picture") << writeFile(QStringLiteral("words.png"), "no picture here") << false << QSize();
    // The length is given because the literal ends in zero bytes, where a plain C string would
    // stop. What remains is the beginning of a PNG without any picture data.
    QTest::newRow("cut-off png") << writeFile(QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10))
                                 << false << QSize();
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.png")) << false << QSize();
    QTest::newRow("empty path") << QString() << false << QSize();
}

void TestPictures::pixFromPath()
{
    QFETCH(QString, path);
    QFETCH(bool, readable);
    QFETCH(QSize, size);
    QImage image;
    QCOMPARE(Utils::getPixFromPath(path, image), readable);
    // A null image reports 0 x 0, while a default QSize is -1 x -1, so the unreadable rows cannot
    // be compared with their own size column.
    QCOMPARE(image.size(), readable ? size : QSize(0, 0));
    QPixmap pixmap;
    // The buffered variant must agree with the direct one on both the verdict and the size.
    QCOMPARE(Utils::getPixFromPathBuffer(path, pixmap), readable);
    QCOMPARE(pixmap.size(), readable ? size : QSize(0, 0));
}

void TestPictures::pixFromPathBufferCachesOnlyPictures()
{
    const QString path = m_dir.filePath(QStringLiteral("buffered.png"));
    QPixmap pixmap;
    QVERIFY(!Utils::getPixFromPathBuffer(path, pixmap));

    // Nothing was cached for the missing file, so the new one is read.
    QCOMPARE(writePng(QStringLiteral("buffered.png"), 3), path);
    // The same variable is used again after the failed call, so its new size shows that the
    // picture was really filled in.
    QVERIFY(Utils::getPixFromPathBuffer(path, pixmap));
    QCOMPARE(pixmap.size(), QSize(3, 3));

    // Once read, the picture is shared without the file.
    QVERIFY(QFile::remove(path));
    QPixmap again;
    QVERIFY(Utils::getPixFromPathBuffer(path, again));
    QCOMPARE(again.cacheKey(), pixmap.cacheKey());
}

// The id is checked against the start element only. If it matches, is empty or the start has
// another tag, elements of the tag further down are changed whatever their id.
void TestPictures::setAttrRecur_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("nested paths in groups") << "root" << "path" << "" << QStringList{"p1", "p2", "p3"};
    QTest::newRow("polygons") << "root" << "polygon" << "" << QStringList{"q1"};
    QTest::newRow("tag letter case counts") << "root" << "Path" << "" << QStringList{"P4"};
    QTest::newRow("only below the start") << "g2" << "path" << "" << QStringList{"p3"};
    // g1 passes both the tag and the id check. g2 below it is changed too, although its id
    // differs.
    QTest::newRow("id selects the start element") << "g1" << "g" << "g1" << QStringList{"g1", "g2"};
    QTest::newRow("id is not asked of descendants") << "root" << "path" << "other" << QStringList{"p1", "p2", "p3"};
    // The start has the tag but not the id, so nothing is changed.
    QTest::newRow("start element of another id") << "p2" << "path" << "other" << QStringList();
}

void TestPictures::setAttrRecur()
{
    QFETCH(QString, start);
    QFETCH(QString, tag);
    QFETCH(QString, id);
    QFETCH(QStringList, changed);
    QDomDocument document;
    QVERIFY(document.setContent(kTreeSvg));
    QDomElement element = elementById(document.documentElement(), start);
    // Catches a row whose start names no element, which would otherwise look like a call that
    // changed nothing.
    QVERIFY(!element.isNull());
    // A QDomElement is a handle on a shared node, so changes made through it show in the document.
    Utils::SetAttrRecur(element, tag, QStringLiteral("fill"), QStringLiteral("#12ab9f"), id);
    QStringList found;
    // Searches from the root rather than from the start element, so a change outside the start's
    // subtree would be found as well. The black fill that p1 begins with does not count, as its
    // value differs.
    collectWithValue(document.documentElement(), QStringLiteral("fill"), QStringLiteral("#12ab9f"), found);
    QCOMPARE(found, changed);
}

void TestPictures::recolouring_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("inside"); // a painted point of the 24 x 24 drawing
    QTest::newRow("built-in icon, path in a group") << IconGlyph::svgPath(QStringLiteral("minus")) << QColor(0x33, 0x66, 0xff)
                                                    << QPoint(12, 12);
    // The slanted side runs along x + y = 24. The point 4, 4 adds up to 8 and lies well inside,
    // and the lower right corner stays unpainted.
    QTest::newRow("polygon") << writeFile(QStringLiteral("triangle.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
        "<polygon points=\"0,0 24,0 0,24\" fill=\"#000000\"/></svg>")
                             << QColor(0x00, 0xc0, 0x40) << QPoint(4, 4);
}

void TestPictures::recolouring()
{
    QFETCH(QString, path);
    QFETCH(QColor, colour);
    QFETCH(QPoint, inside);
    const QPixmap pixmap = Utils::renderRecolouredSVG(path, QSize(24, 24), colour);
    QCOMPARE(pixmap.size(), QSize(36, 36));
    QCOMPARE(pixmap.devicePixelRatio(), 1.5);
    const QImage image = pixmap.toImage();
    // The point is given in drawing units and scaled to device pixels: 12, 12 becomes 18, 18 and
    // 4, 4 becomes 6, 6. rgb() leaves the alpha value out of the comparison.
    QCOMPARE(image.pixelColor(inside * 1.5).rgb(), colour.rgb());
    // The last pixel of the 36 x 36 picture lies outside both drawings. It must stay transparent,
    // which shows that the shape was coloured and not the whole area.
    QCOMPARE(qAlpha(image.pixel(35, 35)), 0);
}

int main(int argc, char *argv[])
{
    // Pictures are rendered for a screen of device pixel ratio 1.5.
    qputenv("QT_SCALE_FACTOR", "1.5");
    // Qt reads the scale factor while the application object is being built, so setting it in
    // initTestCase() would be too late. That is why this test has a main() of its own.
    QApplication app(argc, argv);
    TestPictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pictures.moc"
