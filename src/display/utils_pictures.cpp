#include "common/logging.h"
#include "display/utils_display.h"

#include <QColor>
#include <QDomDocument>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolTip>

#include <atomic>
#include <cmath>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initWareloftResources()
{
    Q_INIT_RESOURCE(wareloft);
}

namespace {

constexpr char kIconFontResource[] = ":/fonts/iconfont.ttf";
constexpr char kTextFontResource[] = ":/fonts/NotoSansCJK-Medium.ttc";

// Caches of the GUI thread. Never freed: pixmaps must not outlive the application object.
QHash<QString, QPixmap> &pictureCache()
{
    static auto *cache = new QHash<QString, QPixmap>();
    return *cache;
}

QHash<QString, QHash<QString, QPixmap>> &svgCache()
{
    static auto *cache = new QHash<QString, QHash<QString, QPixmap>>();
    return *cache;
}

bool s_iconFontTried = false;

// Any thread may ask; the first answer of a screen is kept.
std::atomic<double> s_screenRatio{-1.0};

// A reader that decides the format from the content, or false when it has no picture to give.
bool openReader(QImageReader &reader)
{
    // An empty name would only make the file engine complain.
    if (reader.fileName().isEmpty())
        return false;
    reader.setDecideFormatFromContent(true);
    return reader.canRead() && reader.imageCount() > 0;
}

QSize scaledBy(const QSize &size, double ratio)
{
    // Halves away from zero: 22.5 device pixels become 23.
    return QSize(int(std::lround(size.width() * ratio)), int(std::lround(size.height() * ratio)));
}

int registerFont(const char *resource)
{
    return QFontDatabase::addApplicationFont(QLatin1String(resource));
}

QFont baseFont(const QString &styleName, int weight)
{
    QFont font(Utils::fontFamily);
    font.setStyleName(styleName);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

QString Utils::fontFamily = QStringLiteral("Noto Sans CJK SC");
QFont Utils::fontIcon;

void Utils::initResources()
{
    // Once, whichever thread asks first: the picture cache reads on its own.
    static const bool done = (initWareloftResources(), true);
    Q_UNUSED(done)
}

QFont Utils::getRegularFont()
{
    return baseFont(QStringLiteral("Regular"), 400);
}

QFont Utils::getMediumFont()
{
    return baseFont(QStringLiteral("Medium"), 500);
}

QFont Utils::getBoldFont()
{
    // The face comes from the style name; a bold weight would embolden it again.
    return baseFont(QStringLiteral("Bold"), 400);
}

void Utils::setTooltipFont()
{
    QFont font = getRegularFont();
    font.setPixelSize(14);
    QToolTip::setFont(font);
}

void Utils::addFontIconFamilies()
{
    initResources();
    // Registering a file twice would add its families twice; later calls only
    // take the family again.
    static const int iconFontId = registerFont(kIconFontResource);
    static const int textFontId = QFile::exists(QLatin1String(kTextFontResource)) ? registerFont(kTextFontResource) : -1;
    Q_UNUSED(textFontId)

    const QStringList families = iconFontId >= 0 ? QFontDatabase::applicationFontFamilies(iconFontId) : QStringList();
    if (families.isEmpty()) {
        // Icons then show as the text font's missing-glyph boxes; nothing else depends on it.
        if (!s_iconFontTried)
            qCWarning(logMain()).noquote() << "Cannot register the icon font" << kIconFontResource;
    } else {
        fontIcon = QFont(families.first());
    }
    s_iconFontTried = true;
}

QFont Utils::getFontIcon()
{
    // A flag rather than comparing with QFont(): that one follows the
    // application font, which start-up changes.
    if (!s_iconFontTried)
        addFontIconFamilies();
    return fontIcon;
}

bool Utils::getPixFromPath(const QString &path, QImage &image)
{
    initResources();
    QImageReader reader(path);
    if (!openReader(reader))
        return false;
    QImage read;
    if (!reader.read(&read))
        return false;
    image = read;
    return true;
}

bool Utils::getPixFromPathBuffer(const QString &path, QPixmap &pixmap)
{
    QHash<QString, QPixmap> &cache = pictureCache();
    const auto cached = cache.constFind(path);
    if (cached != cache.constEnd() && !cached->isNull()) {
        pixmap = *cached;
        return true;
    }
    QImage image;
    if (!getPixFromPath(path, image))
        return false;
    pixmap = QPixmap::fromImage(image);
    cache.insert(path, pixmap);
    return true;
}

QPixmap Utils::renderSVG(const QString &path, const QSize &size)
{
    initResources();
    const QString sizeKey = QStringLiteral("%1_%2").arg(size.width()).arg(size.height());
    QHash<QString, QHash<QString, QPixmap>> &cache = svgCache();
    const auto cachedPath = cache.constFind(path);
    if (cachedPath != cache.constEnd()) {
        const QPixmap cached = cachedPath->value(sizeKey);
        if (!cached.isNull())
            return cached;
    }

    QImageReader reader(path);
    if (!openReader(reader))
        return QPixmap();
    const double ratio = getScreenResolution();
    const QSize wanted = size == QSize(0, 0) ? reader.size() : size;
    if (wanted.isValid())
        reader.setScaledSize(scaledBy(wanted, ratio));
    QImage image;
    if (!reader.read(&image))
        return QPixmap();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    cache[path].insert(sizeKey, pixmap);
    return pixmap;
}

void Utils::SetAttrRecur(QDomElement &element, const QString &tag, const QString &attribute, const QString &value,
                         const QString &id)
{
    if (element.tagName() == tag && (id.isEmpty() || element.attribute(QStringLiteral("id")) == id))
        element.setAttribute(attribute, value);
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            continue;
        QDomElement childElement = child.toElement();
        SetAttrRecur(childElement, tag, attribute, value, QString());
    }
}

QPixmap Utils::renderRecolouredSVG(const QString &path, const QSize &size, const QColor &colour)
{
    initResources();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QPixmap();
    QDomDocument document;
    if (!document.setContent(&file))
        return QPixmap();
    QDomElement root = document.documentElement();
    const QString fill = colour.name(QColor::HexRgb);
    SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("fill"), fill);
    SetAttrRecur(root, QStringLiteral("polygon"), QStringLiteral("fill"), fill);

    QSvgRenderer renderer(document.toByteArray());
    if (!renderer.isValid())
        return QPixmap();
    const double ratio = getScreenResolution();
    const QSize physical = scaledBy(size == QSize(0, 0) ? renderer.defaultSize() : size, ratio);
    if (physical.isEmpty())
        return QPixmap();
    QImage image(physical, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

double Utils::getScreenResolution()
{
    const double cached = s_screenRatio.load();
    if (cached != -1.0)
        return cached;
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    // No screen yet: answer the plain ratio without caching it.
    if (!screen)
        return 1.0;
    const double ratio = screen->devicePixelRatio();
    s_screenRatio.store(ratio);
    return ratio;
}

