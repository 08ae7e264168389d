/*
 * Draws two comment buttons by hand, each an SVG picture with a text beside it. The like button
 * loads two finished pictures into renderers once and a paint picks one of them. The urge button
 * keeps its pictures as DOM trees instead: a paint writes the colours of the enabled or disabled
 * state into them and renders the result. The width of both comes from the measured text, so a new
 * text has to reach the fixed size too: setIsCheck does this at once, the urge button in its next
 * paint or resize.
 */
#include "commentbuttons.h"

#include "commentitemparts.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A file that does not open gives an empty array, just as an empty file does, so the caller sees
// no error.
QByteArray readPicture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QFont likeFont()
{
    CommentResources::init();
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return font;
}

void parsePicture(const QString &path, QDomDocument &document)
{
    document.setContent(readPicture(path));
}

} // namespace

// ---- thumbs-up ----

ThumbsUpIconBtn::ThumbsUpIconBtn(QWidget *parent)
    : QWidget(parent)
    , m_font(likeFont())
    , m_checkedColour(QStringLiteral("#0080FF"))
    , m_normalColour(withAlpha(Qt::black, 0.85))
    , m_text(QObject::tr("Like"))
    , m_metrics(m_font)
{
    m_likedPicture = readPicture(QStringLiteral(":/images/thumbs_up.svg"));
    m_plainPicture = readPicture(QStringLiteral(":/images/thumbs_normal.svg"));
    // The metrics copy m_font when they are built, so m_font has to stay declared before
    // m_metrics.
    m_textWidth = m_metrics.horizontalAdvance(m_text);
    m_plainRenderer.load(m_plainPicture);
    m_likedRenderer.load(m_likedPicture);
    // The text area starts at x = 24, beside the 16 px picture, and one pixel is left after it: a
    // text of 30 px gives a button of 55 x 16.
    setFixedSize(m_textWidth + 25, 16);
}

void ThumbsUpIconBtn::setIsCheck(bool checked, qint64 count)
{
    // A count of 0 or less shows the bare word; 12 adds a space and "12".
    m_text = count < 1 ? QObject::tr("Like") : QObject::tr("Like") + QLatin1Char(' ') + QString::number(count);
    m_textWidth = m_metrics.horizontalAdvance(m_text);
    setFixedSize(m_textWidth + 25, 16);
    m_checked = checked;
    update();
}

void ThumbsUpIconBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    (m_checked ? m_likedRenderer : m_plainRenderer).render(&painter, QRectF(0, 0, 16, 16));
    // The plain ink follows the window so that the text reads in both palettes.
    painter.setPen(m_checked ? m_checkedColour : inkColour(this, m_normalColour.alphaF()));
    painter.setFont(m_font);
    painter.drawText(QRect(24, 0, m_textWidth, 16), Qt::AlignCenter, m_text);
}

void ThumbsUpIconBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clickedChecked(m_checked);
    QWidget::mousePressEvent(event);
}

// ---- urge ----

UrgeMoveWidget::UrgeMoveWidget(QWidget *parent)
    : QWidget(parent)
{
    // The height comes before the pictures, because preparePictures reads height() into the frame.
    setFixedHeight(28);
    preparePictures();
}

UrgeMoveWidget::UrgeMoveWidget(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    preparePictures();
}

void UrgeMoveWidget::preparePictures()
{
    CommentResources::init();
    parsePicture(QStringLiteral(":/images/comment_border.svg"), m_frame);
    QDomElement root = m_frame.documentElement();
    root.setAttribute(QStringLiteral("width"), width());
    root.setAttribute(QStringLiteral("height"), height());
    // The frame is drawn in the widget's own units, so its outline stays whole.
    root.setAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %2").arg(width()).arg(height()));
    // The rectangle is found by its place, the first element inside the root's first element, so
    // the SVG has to keep that nesting. A QDomElement refers to the document's own node: what
    // paintEvent sets here appears in m_frame.
    m_frameRect = root.firstChildElement().firstChildElement();
    m_frameRect.setAttribute(QStringLiteral("width"), width() - 2);
    m_frameRect.setAttribute(QStringLiteral("height"), height() - 2);
    m_frameRect.setAttribute(QStringLiteral("rx"), 4);
    parsePicture(QStringLiteral(":/images/urgeMore.svg"), m_icon);
    m_iconRoot = m_icon.documentElement();
}

QString UrgeMoveWidget::strText() const
{
    return m_text;
}

QSize UrgeMoveWidget::setStrText(const QString &text)
{
    m_text = text;
    update();
    // With a text of 56 px and a height of 28 this gives 96 x 28.
    return QSize(textAdvance() + 40, height());
}

bool UrgeMoveWidget::bIsEnable() const
{
    return m_enabled;
}

void UrgeMoveWidget::setBIsEnable(bool enable)
{
    m_enabled = enable;
    update();
}

int UrgeMoveWidget::textAdvance() const
{
    return fontMetrics().horizontalAdvance(m_text);
}

void UrgeMoveWidget::paintEvent(QPaintEvent *event)
{
    // Both states write every attribute, since the trees still hold the values of the paint
    // before.
    const QString stroke = m_enabled ? QStringLiteral("#0081FF") : QStringLiteral("#000");
    m_frameRect.setAttribute(QStringLiteral("stroke"), stroke);
    m_frameRect.setAttribute(QStringLiteral("opacity"), m_enabled ? QStringLiteral("1") : QStringLiteral("0.08"));
    m_frameRect.setAttribute(QStringLiteral("fill"), m_enabled ? QStringLiteral("#fff") : QStringLiteral("#000"));
    const QString iconOpacity = m_enabled ? QStringLiteral("1") : QStringLiteral("0.25");
    for (const QString &tag : {QStringLiteral("path"), QStringLiteral("line")}) {
        Utils::SetAttrRecur(m_iconRoot, tag, QStringLiteral("stroke"), stroke);
        Utils::SetAttrRecur(m_iconRoot, tag, QStringLiteral("opacity"), iconOpacity);
    }
    const QColor textColour = m_enabled ? QColor(QStringLiteral("#0081FF")) : withAlpha(Qt::black, 0.25);

    const int advance = textAdvance();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QSvgRenderer frame(m_frame.toByteArray(1));
    frame.render(&painter, QRectF(1, 1, advance + 38, h - 3));
    QSvgRenderer icon(m_icon.toByteArray());
    // At a height of 28 the top is (28 - 18) / 2 + 1 = 6, which leaves 6 px above and below the 16
    // px icon.
    icon.render(&painter, QRectF(9, (h - 18) / 2 + 1, 16, 16));
    painter.setPen(textColour);
    const int fontHeight = fontMetrics().height();
    painter.drawText(QRect(29, (h - fontHeight - 2) / 2 + 1, advance + 8, fontHeight), m_text);
    painter.end();
    // Follows a changed text or font. Once the size fits, the call changes nothing, so resizing
    // and painting do not chase each other.
    setFixedSize(advance + 40, h);
    QWidget::paintEvent(event);
}

void UrgeMoveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_enabled)
        Q_EMIT sig_clicked();
    QWidget::mouseReleaseEvent(event);
}

void UrgeMoveWidget::resizeEvent(QResizeEvent *event)
{
    // Replaces the width a layout gave by the one the text needs. The nested resize asks for the
    // same size again and ends there.
    setFixedSize(textAdvance() + 40, height());
    QWidget::resizeEvent(event);
}
