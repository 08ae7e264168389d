/*
 * Draws and drives the small controls of a comment: an outlined tag, read-only rich text, a
 * thumbs-up with its count, a reply control and a fold button. State comes in through setters that
 * store it and refresh the look, and clicks go out as signals. The reply control and the fold
 * button share one pointer helper, run first in event(), while the thumbs-up handles the release
 * itself and bakes its colours into a pixmap that must be rebuilt when the palette changes. The
 * text needs setWidth before calculateHeight, since the first merely stores the width the second
 * lays out at.
 */
#include "controls/comments/commentitemparts.h"

#include "cache/emojimanager.h"
#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "controls/svgicon.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initCommentResources()
{
    // Resources linked in from a static library are not registered by themselves, so without this
    // call the ":/images/..." paths could fail to open.
    Q_INIT_RESOURCE(comments);
}

using Rvk::Gui::DGuiApplicationHelper;
using Rvk::Widget::DLabel;
using Rvk::Widget::DPaletteHelper;

namespace {

const QString kThumbsUp = QStringLiteral(":/images/thumbs_up.svg");
const QString kThumbsNormal = QStringLiteral(":/images/thumbs_normal.svg");
const QString kReply = QStringLiteral(":/images/reply.svg");

QFont regularFont(int pixelSize)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(pixelSize);
    return font;
}

// Follows the pointer over a part: hovered and pressed marks, each change
// repainted. True for a left-button release inside, the one click a part
// acts on (a double-click is one more press and release, not a click of its
// own).
bool followPointer(QWidget *widget, QEvent *event, bool &hovered, bool &pressed)
{
    // Press, enter and leave give false, so a caller may use the result directly as "clicked". The
    // helper consumes nothing: callers still hand the event to QWidget::event.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            pressed = true;
            widget->update();
        }
        return false;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        pressed = false;
        widget->update();
        // Qt keeps sending the mouse to the widget that took the press, so a release can arrive
        // from outside. Dragging off the part before letting go thus cancels the click, while the
        // pressed mark is cleared either way.
        return widget->rect().contains(mouse->position().toPoint());
    }
    case QEvent::Enter:
    case QEvent::Leave:
        hovered = event->type() == QEvent::Enter;
        widget->update();
        return false;
    default:
        return false;
    }
}

bool insideFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // Canonical paths have links and ".." resolved, so a path such as folder/../other.png is
    // judged by where it really leads. A file that does not exist gives an empty string and is
    // refused.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added slash makes the match end at a folder boundary: with root /a/emoji, /a/emoji/1.png
    // passes and /a/emoji2/1.png does not.
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace

void CommentResources::init()
{
    // A local static is initialised once, so further calls cost nothing; the comma expression
    // merely gives the call a value to store.
    static const bool done = (initCommentResources(), true);
    Q_UNUSED(done)
}

// ---- the author's tag ----

AppCommentUserTag::AppCommentUserTag(QWidget *parent)
    : AppCommentUserTag(QString(), parent)
{
}

AppCommentUserTag::AppCommentUserTag(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
}

void AppCommentUserTag::setText(const QString &text)
{
    m_text = text;
    // The size hint depends on the text, so the layout must ask for it again; a repaint alone
    // would leave the tag at its old width.
    updateGeometry();
    update();
}

QString AppCommentUserTag::text() const
{
    return m_text;
}

void AppCommentUserTag::setBorderWidth(double width)
{
    m_borderWidth = width;
    updateGeometry();
    update();
}

void AppCommentUserTag::setRadius(int radius)
{
    m_radius = radius;
    // The radius plays no part in sizeHint, so a repaint is enough here.
    update();
}

void AppCommentUserTag::setMargin(const QMargins &margin)
{
    m_margin = margin;
    updateGeometry();
    update();
}

QSize AppCommentUserTag::sizeHint() const
{
    // Border, inner margin and text are summed as fractions and rounded once. With a border of 1,
    // no margins and a text 30.4 wide and 17.2 high, the hint is 32 by 19. The inner margin counts
    // here alone: painting centres the text, so the margin shows as room around it when the layout
    // grants the hint.
    const QFontMetricsF metrics(font());
    const qreal width = 2 * m_borderWidth + m_margin.left() + m_margin.right() + metrics.horizontalAdvance(m_text);
    const qreal height = 2 * m_borderWidth + m_margin.top() + m_margin.bottom() + metrics.lineSpacing();
    const QMargins contents = contentsMargins();
    return QSize(qRound(width) + contents.left() + contents.right(), qRound(height) + contents.top() + contents.bottom());
}

void AppCommentUserTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QColor colour = withAlpha(palette().color(QPalette::Highlight), 0.85);
    QPen pen(colour, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::transparent);
    // A pen is centred on its path, so the box is drawn in by half the border, 0.5 for a width of
    // 1; otherwise the outer half of the line would be clipped.
    const qreal half = m_borderWidth / 2;
    const QRectF box = QRectF(contentsRect()).adjusted(half, half, -half, -half);
    painter.drawRoundedRect(box, m_radius, m_radius);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, m_text);
}

// ---- the text ----

AppCommentContent::AppCommentContent(QWidget *parent)
    : QTextBrowser(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    // Breaking inside words keeps a long unbroken string within the width, as no horizontal scroll
    // bar is there to reach the rest.
    setWordWrapMode(QTextOption::WrapAnywhere);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    EmojiWorker::initResources();
    // Without the document's default margin, its height in calculateHeight is that of the text
    // alone.
    document()->setDocumentMargin(0);
    // The widget filters its own events, so eventFilter sees Enter and Leave before QTextBrowser
    // does.
    installEventFilter(this);
}

void AppCommentContent::setWidth(int width)
{
    m_textWidth = width;
}

int AppCommentContent::calculateHeight()
{
    QTextDocument *doc = document();
    // The document first picks a width of its own, which stands while no positive width has been
    // set. A set width then replaces it and wraps the text again, so the height must be read after
    // both steps.
    doc->adjustSize();
    if (m_textWidth > 0)
        doc->setTextWidth(m_textWidth);
    // Rounded up, as 35.2 cut to 35 would clip the last line.
    const int height = qCeil(doc->size().height());
    setFixedHeight(height);
    return height;
}

bool AppCommentContent::isAllowedPicture(const QString &path)
{
    if (path.startsWith(QLatin1String(":/")))
        return true;
    // Never starts the catalogue: without one only resources are pictures.
    EmojiManager *manager = EmojiManager::existingInstance();
    // With no catalogue running, pictures from disk are refused.
    return manager && insideFolder(path, manager->worker()->pictureFolder());
}

QVariant AppCommentContent::loadResource(int type, const QUrl &name)
{
    // Never null, so that the document does not read the file itself.
    if (type != QTextDocument::ImageResource)
        return QVariant(QByteArray());
    QString path;
    if (name.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + name.path();
    else if (name.isLocalFile())
        path = name.toLocalFile();
    else if (name.scheme().isEmpty())
        path = name.path();
    if (path.isEmpty() || !isAllowedPicture(path))
        return QVariant::fromValue(QImage());
    return QVariant::fromValue(QImage(path));
}

bool AppCommentContent::eventFilter(QObject *watched, QEvent *event)
{
    // Both events stop here and leave just the mark that focusOutEvent reads.
    if (watched == this) {
        if (event->type() == QEvent::Enter) {
            m_hovered = true;
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_hovered = false;
            return true;
        }
    }
    return QTextBrowser::eventFilter(watched, event);
}

void AppCommentContent::focusOutEvent(QFocusEvent *event)
{
    // A selection is dropped with the focus unless the pointer is still over the text, so it
    // survives a popup menu opened there. textCursor() returns a copy, hence the call to set it
    // back.
    if (!m_hovered) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QTextBrowser::focusOutEvent(event);
}

// ---- thumbs-up ----

AppCommentThumbWidget::AppCommentThumbWidget(QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new DLabel(this))
    , m_countLabel(new DLabel(this))
{
    // Must come before the load, which reads the picture from the resources registered here.
    CommentResources::init();
    SvgIcon::load(kThumbsUp, m_thumbsUp);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_iconLabel->setFixedSize(16, 16);
    // The filled thumb arrives at the SVG's own size, so the label scales it to 16 by 16.
    m_iconLabel->setScaledContents(true);
    m_countLabel->setFixedSize(40, 18);
    m_countLabel->setFont(regularFont(14));
    m_countLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_iconLabel);
    layout->addWidget(m_countLabel);
    setThumbsUpState(false, 0);
}

void AppCommentThumbWidget::setThumbsUpState(bool thumbsUp, qint64 count)
{
    m_state = thumbsUp;
    m_count = count;
    // A PaletteChange that arrives while the colours are being set must not start this method
    // again; changeEvent checks the mark.
    m_applying = true;
    QColor colour;
    QPixmap icon;
    if (thumbsUp) {
        colour = DGuiApplicationHelper::instance()->applicationPalette().color(QPalette::Highlight);
        icon = thumbsUpPixmap(colour);
        icon.setDevicePixelRatio(qApp->devicePixelRatio());
    } else {
        colour = inkColour(this, 0.85);
        QDomDocument outline;
        if (SvgIcon::load(kThumbsNormal, outline)) {
            SvgIcon::recolour(outline, colour);
            const qreal ratio = qApp->devicePixelRatio();
            // Drawn in device pixels: at a ratio of 2 the pixmap is 32 by 32 and shows as 16 by
            // 16. The ratio is set after painting, because a painter opened on a pixmap that
            // already has it would scale the 32 a second time.
            icon = QPixmap(QSize(16, 16) * ratio);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            SvgIcon::render(outline, &painter, QRectF(0, 0, 16 * ratio, 16 * ratio));
            painter.end();
            icon.setDevicePixelRatio(ratio);
        }
    }
    QPalette colours = DPaletteHelper::instance()->palette(m_countLabel);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        colours.setColor(role, colour);
        // Must follow the line above: setColor without a group writes all groups and would
        // overwrite the paler disabled shade.
        colours.setColor(QPalette::Disabled, role, withAlpha(colour, 0.45));
    }
    DPaletteHelper::instance()->setPalette(m_countLabel, colours);
    m_iconLabel->setPixmap(icon);
    m_countLabel->setText(countText());
    m_applying = false;
}

bool AppCommentThumbWidget::thumbsUp() const
{
    return m_state;
}

qint64 AppCommentThumbWidget::count() const
{
    return m_count;
}

QString AppCommentThumbWidget::countText() const
{
    // A count below 1, negative included, shows the bare word; 5 gives "Like 5".
    return m_count < 1 ? tr("Like") : QStringLiteral("%1 %2").arg(tr("Like")).arg(m_count);
}

QPixmap AppCommentThumbWidget::thumbsUpPixmap(const QColor &color) const
{
    // Recolours the stored document in place, which is why it is mutable in a const method; the
    // next call recolours that result.
    SvgIcon::recolour(m_thumbsUp, color);
    QPixmap pixmap;
    pixmap.loadFromData(m_thumbsUp.toByteArray(1), "SVG");
    return pixmap;
}

void AppCommentThumbWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && isEnabled())
        Q_EMIT sigThumbsUpClicked(!m_state);
    QWidget::mouseReleaseEvent(event);
}

void AppCommentThumbWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The icon is a finished pixmap with its colour in it, so the same state is applied again to
    // redraw it in the new palette.
    if (event->type() == QEvent::PaletteChange && !m_applying)
        setThumbsUpState(m_state, m_count);
}

// ---- "Reply" ----

AppCommentReplyWidget::AppCommentReplyWidget(QWidget *parent)
    : QWidget(parent)
    , m_text(tr("Reply"))
{
    CommentResources::init();
    SvgIcon::load(kReply, m_icon);
    setAttribute(Qt::WA_Hover);
}

QString AppCommentReplyWidget::text() const
{
    return m_text;
}

QSize AppCommentReplyWidget::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMargins margins = contentsMargins();
    // The 24 is the 16 wide icon and a gap of 8, and must match the text offset in paintEvent.
    const qreal width = metrics.horizontalAdvance(m_text) + margins.left() + margins.right() + 24;
    const qreal height = qMax<qreal>(metrics.lineSpacing(), 16) + margins.top() + margins.bottom();
    return QSize(qRound(width), qRound(height));
}

bool AppCommentReplyWidget::event(QEvent *event)
{
    // The signal goes out before the base class has the event, so a connected slot must not delete
    // this widget directly.
    if (followPointer(this, event, m_hovered, m_pressed))
        Q_EMIT clicked();
    return QWidget::event(event);
}

void AppCommentReplyWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect contents = contentsRect();
    const QColor ink = palette().color(QPalette::WindowText);
    const qreal alpha = m_pressed ? 1.0 : 0.85;
    // Done at each paint, since both palette and pressed mark may have changed; the opacity is
    // passed as text, "0.85" or "1".
    SvgIcon::recolour(m_icon, ink, QString::number(alpha, 'g', 6));
    SvgIcon::render(m_icon, &painter, QRectF(contents.left(), contents.top() + (contents.height() - 16) / 2.0, 16, 16));
    const QFontMetricsF metrics(font());
    painter.setPen(withAlpha(ink, alpha));
    painter.setBrush(Qt::NoBrush);
    painter.drawText(QRectF(contents.left() + 24, contents.top() + (contents.height() - metrics.lineSpacing()) / 2,
                            metrics.horizontalAdvance(m_text), metrics.lineSpacing()),
                     Qt::AlignVCenter, m_text);
}

// ---- the replies button ----

AppCommentExpandButton::AppCommentExpandButton(QWidget *parent)
    : QWidget(parent)
{
    // Size and font come before setExpanded, whose text is elided by both.
    setFixedSize(110, 30);
    setFont(regularFont(12));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setExpanded(false);
}

void AppCommentExpandButton::setReplyTotal(qint64 total)
{
    m_replyTotal = total;
    updateText();
}

void AppCommentExpandButton::setExpanded(bool expanded)
{
    m_expanded = expanded;
    updateText();
}

bool AppCommentExpandButton::expanded() const
{
    return m_expanded;
}

QString AppCommentExpandButton::fullText() const
{
    return m_fullText;
}

QString AppCommentExpandButton::shownText() const
{
    return m_elidedText;
}

QSize AppCommentExpandButton::sizeHint() const
{
    return QSize(110, 30);
}

void AppCommentExpandButton::updateText()
{
    // Totals from 1 to 99 are shown as they are, 100 and up as "(99+)", and 0 or less adds
    // nothing.
    QString text = m_expanded ? tr("Collapse Replies") : tr("More Replies");
    if (m_replyTotal >= 1 && m_replyTotal <= 99)
        text += QStringLiteral("(%1)").arg(m_replyTotal);
    else if (m_replyTotal > 99)
        text += QStringLiteral("(99+)");
    m_fullText = text;
    // The 40 is what paintEvent keeps free: of 110 pixels the text gets 10 to 80 and the arrow 84
    // to 100. Changing one side means changing the other.
    m_elidedText = fontMetrics().elidedText(text, Qt::ElideMiddle, width() - 40);
    setToolTip(m_elidedText == m_fullText ? QString() : plainToolTip(Utils::getlineFeedString(m_fullText)));
    update();
}

bool AppCommentExpandButton::event(QEvent *event)
{
    if (followPointer(this, event, m_hovered, m_pressed)) {
        // The state turns first, so a slot that asks expanded() gets the value the signal carries.
        // Calling setExpanded from outside emits nothing, so an owner can set it without a loop.
        setExpanded(!m_expanded);
        Q_EMIT clicked(m_expanded);
    }
    return QWidget::event(event);
}

void AppCommentExpandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QColor face = inkColour(this, m_hovered ? 0.1 : 0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius);
    const QColor ink = m_pressed ? palette().color(QPalette::Highlight) : inkColour(this, m_hovered ? 1.0 : 0.85);
    painter.setPen(ink);
    QFont glyphs = Utils::getFontIcon();
    glyphs.setPixelSize(12);
    painter.setFont(glyphs);
    painter.drawText(QRectF(width() - 26, (height() - 16) / 2.0, 16, 16), Qt::AlignCenter,
                     IconGlyph::text(m_expanded ? IconGlyph::kCollapse : IconGlyph::kExpand));
    // The glyph font serves the arrow alone; the widget's own font, the one the text was elided
    // with, must be back before the text is drawn.
    painter.setFont(font());
    painter.drawText(QRectF(10, 0, width() - 40, height()), Qt::AlignCenter, m_elidedText);
}
