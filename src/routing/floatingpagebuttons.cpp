/*
 * Draws the floating tiles, places them against the host's right edge and, for the hover tile,
 * animates the width. The base class measures the caption in setText() and derives the open width
 * from it; the hover tile uses that as the end of its animation, the feedback tile as its fixed
 * width or, in the upright layout, not at all. Placement is worked out from the current width, so
 * it has to be repeated after a resize.
 */
#include "routing/floatingpagebuttons.h"

#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {

constexpr int kTile = 36;
// The open width beyond the caption, and also the height of the upright feedback tile.
constexpr int kCaptionRoom = 52;
constexpr int kWideHost = 1872;

void makeCaptionWhite(QLabel *label)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(label);
    // Set for all three groups, or the caption would change colour when the window loses focus or
    // the tile is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, Qt::white);
    helper->setPalette(label, palette);
}

} // namespace

FloatingPageButton::FloatingPageButton(QLabel *caption, QWidget *parent)
    : QWidget(parent)
    , m_textLabel(caption)
{
    m_textLabel->setParent(this);
    m_textLabel->setTextFormat(Qt::PlainText);
    // Presses and releases over the caption go to the tile itself, so clicked() works there too.
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_textLabel->font();
    font.setPixelSize(14);
    m_textLabel->setFont(font);
    makeCaptionWhite(m_textLabel);
}

void FloatingPageButton::setPixmap(const QPixmap &pixmap)
{
    m_icon = pixmap;
    update();
}

void FloatingPageButton::setText(const QString &text)
{
    m_textLabel->setText(text);
    // Measured with the label's own font, which the constructor has already set to 14 pixels. A
    // caption 40 pixels wide gives an open width of 92.
    m_textWidth = QFontMetrics(m_textLabel->font()).horizontalAdvance(text);
    m_openWidth = m_textWidth + kCaptionRoom;
}

QString FloatingPageButton::text() const
{
    return m_textLabel->text();
}

void FloatingPageButton::setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize)
{
    m_x = x;
    m_y = y;
    m_stackGeometry = stackGeometry;
    m_stackSize = stackSize;
    updatePosition();
}

void FloatingPageButton::updatePosition()
{
    const int hostWidth = parentWidget() ? parentWidget()->width() : 0;
    // In a host 1200 pixels wide a 36-pixel tile goes to 1200 - 36 - 20 = 1144. In a wider host,
    // with the stack at 300 and 1300 wide, it goes to 1620, so its right edge is at 1656, 56 past
    // the stack's.
    const int x = hostWidth <= kWideHost ? hostWidth - width() - 20
                                         : m_stackGeometry.x() + m_stackSize.width() - width() + 56;
    move(x, m_y);
}

void FloatingPageButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}

void FloatingPageButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 4, 4);
    painter.setOpacity(0.6);
    painter.fillPath(tile, Qt::black);
    // Restored so that only the background is translucent, not the icon.
    painter.setOpacity(1.0);
    // Measured from the right edge, so the icon stays put on screen while the tile widens to the
    // left.
    painter.drawPixmap(QRect(width() - 30, 6, 24, 24), m_icon);
    QWidget::paintEvent(event);
}

HoverNaviWidget::HoverNaviWidget(QWidget *parent)
    : FloatingPageButton(new QLabel, parent)
    , m_animation(new QPropertyAnimation(this, "geometry", this))
{
    setAccessibleName(QStringLiteral("HoverNaviWidget"));
    m_textWidth = 56;
    m_openWidth = m_textWidth + kCaptionRoom;
    resize(kTile, kTile);
    m_textLabel->resize(0, 24);
    m_textLabel->setFixedHeight(24);
    m_textLabel->move(8, 5);
    m_textLabel->hide();
}

void HoverNaviWidget::setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize)
{
    FloatingPageButton::setArgs(x, y, stackGeometry, stackSize);
    // Uses the open width as it is now, so setText() has to come before this call for the
    // animation to fit the caption.
    initAnimation(x, y);
}

void HoverNaviWidget::initAnimation(int x, int y)
{
    m_animation->setStartValue(QRect(x, y, kTile, kTile));
    // From x = 1144 with an open width of 92, the end is x = 1088; both rectangles have their
    // right edge at 1180.
    m_animation->setEndValue(QRect(x - m_openWidth + kTile, y, m_openWidth, kTile));
}

QPropertyAnimation *HoverNaviWidget::animation() const
{
    return m_animation;
}

void HoverNaviWidget::enterEvent(QEnterEvent *event)
{
    runAnimation(true);
    QWidget::enterEvent(event);
}

void HoverNaviWidget::leaveEvent(QEvent *event)
{
    runAnimation(false);
    QWidget::leaveEvent(event);
}

void HoverNaviWidget::runAnimation(bool opening)
{
    // A running animation turns round where it is.
    m_animation->setDirection(opening ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    // Does nothing while the animation is running, so only the direction changes; a stopped one
    // begins at the closed end going forward and at the open end going backward.
    m_animation->start();
    update();
}

void HoverNaviWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Kept from the host, which would otherwise re-place the buttons.
    event->accept();
}

void HoverNaviWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each animation step that changes the width comes through here, and the tile is placed again
    // from its right edge.
    updatePosition();
    // The difference is 52, so the caption is hidden up to a width of 52 and appears at 53, one
    // pixel wide. It then grows with the tile and reaches its full width when the tile is open.
    if (m_openWidth - m_textWidth > width() - 1) {
        m_textLabel->hide();
    } else {
        m_textLabel->resize(width() - kCaptionRoom, 24);
        m_textLabel->show();
    }
}

FeedBackWidget::FeedBackWidget(QWidget *parent)
    : FloatingPageButton(new Rvk::Widget::DLabel, parent)
{
    setAccessibleName(QStringLiteral("FeedBackWidget"));
    m_textLabel->setContentsMargins(0, 0, 0, 0);
    setPixmap(Utils::renderSVG(QStringLiteral(":/images/feedback.svg"), QSize()));
    // Inside this constructor the call reaches this class's own setText(), so the tile is sized
    // here as well.
    setText(tr("Feedback"));
}

void FeedBackWidget::setText(const QString &text)
{
    FloatingPageButton::setText(text);
    updateSizeAndTextPos();
}

void FeedBackWidget::updateSizeAndTextPos()
{
    m_textLabel->setFixedSize(m_textWidth, 24);
    const QString locale = QLocale::system().name();
    // Whole names are compared, so another Chinese locale such as zh_SG gets the wide layout.
    if (locale == QLatin1String("zh_CN") || locale == QLatin1String("zh_HK") || locale == QLatin1String("zh_TW")) {
        setFixedSize(kTile, kCaptionRoom);
        m_textLabel->move((kTile - m_textWidth) / 2, 26);
    } else {
        setFixedSize(m_openWidth, kTile);
        // This comes to (52 - 36) / 2 = 8 for every caption. One 60 pixels wide ends at 68 in a
        // tile of 112, and the icon begins at 82.
        m_textLabel->move((m_openWidth - m_textWidth - kTile) / 2, 6);
    }
    m_textLabel->show();
    m_textLabel->raise();
}
