/*
 * Paints the switch button and handles its pointer events itself. event() turns presses, releases,
 * entering and leaving into m_state and m_hover, from which paintEvent() picks the colours. Being
 * disabled is a flag of this class: it stops clicked() and brings up a tip under the button while
 * the pointer is there.
 */
#include "controls/flatgreyswitchbutton.h"

#include "controls/tiplabels.h"
#include "display/utils_display.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>


namespace {

constexpr char16_t kRightGlyph = 0xE694;
constexpr char16_t kLeftGlyph = 0xE695;
constexpr int kGlyphPixels = 49;
constexpr int kTipGap = 10;

QColor withAlpha(Qt::GlobalColor colour, qreal alpha)
{
    QColor result(colour);
    result.setAlphaF(float(alpha));
    return result;
}

} // namespace

// Shared by all the buttons and invalid until the first constructor has run; later constructors
// write the same values again.
QColor FlatGreySwitchButton::m_normalBackColor;
QColor FlatGreySwitchButton::m_hoverBackColor;
QColor FlatGreySwitchButton::m_clickBackColor;
QColor FlatGreySwitchButton::m_disableBackColor;
QColor FlatGreySwitchButton::m_normalTextColor;
QColor FlatGreySwitchButton::m_hoverTextColor;
QColor FlatGreySwitchButton::m_clickTextColor;
QColor FlatGreySwitchButton::m_disableTextColor;

FlatGreySwitchButton::FlatGreySwitchButton(QWidget *parent)
    : BaseSwitchButton(parent)
    , m_parent(parent)
{
    m_normalBackColor = withAlpha(Qt::black, 0.45);
    m_hoverBackColor = withAlpha(Qt::black, 0.65);
    m_clickBackColor = withAlpha(Qt::black, 0.65);
    m_disableBackColor = withAlpha(Qt::black, 0.25);
    m_normalTextColor = withAlpha(Qt::white, 0.85);
    m_hoverTextColor = withAlpha(Qt::white, 0.85);
    m_clickTextColor = withAlpha(Qt::white, 1.0);
    m_disableTextColor = withAlpha(Qt::white, 0.85);

    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(40);
    m_glyphFont = Utils::getFontIcon();
    m_glyphFont.setPixelSize(kGlyphPixels);

    // The tip gets no parent, so no other widget deletes it and the destructor has to.
    m_tip = new AppTipLabel(tr("The first one"));
    m_tip->setAccessibleName(QStringLiteral("FlatGreySwitchButtonChildTip"));
    m_tip->setAutoFillBackground(true);
    m_tip->setFocusPolicy(Qt::NoFocus);
    m_tip->hide();
}

FlatGreySwitchButton::~FlatGreySwitchButton()
{
    // deleteLater() waits for the event loop, so the tip is hidden first to vanish at once.
    m_tip->hide();
    m_tip->deleteLater();
}

void FlatGreySwitchButton::setButtonType(const QString &type)
{
    m_type = type;
    // Any type other than "right" makes a left button.
    const bool right = type == QLatin1String("right");
    m_glyph = right ? kRightGlyph : kLeftGlyph;
    m_tip->setText(right ? tr("The last one") : tr("The first one"));
    m_tip->adjustSize();
    update();
}

QString FlatGreySwitchButton::buttonType() const
{
    return m_type;
}

int FlatGreySwitchButton::pointerState() const
{
    return m_state;
}

QString FlatGreySwitchButton::tipText() const
{
    return m_tip->text();
}

bool FlatGreySwitchButton::tipVisible() const
{
    return m_tip->isVisible();
}

QPoint FlatGreySwitchButton::tipPosition() const
{
    return m_tip->pos();
}

void FlatGreySwitchButton::setEnabled(bool enabled)
{
    // QWidget's own enabled state is left alone. Qt sends no mouse presses to a widget disabled
    // there, and event() needs them to show the tip on a disabled button.
    m_enabled = enabled;
    update();
}

bool FlatGreySwitchButton::isEnabled() const
{
    return m_enabled;
}

bool FlatGreySwitchButton::isHover() const
{
    return m_hover;
}

void FlatGreySwitchButton::setDisabled(bool disabled)
{
    setEnabled(!disabled);
}

void FlatGreySwitchButton::showToolTips()
{
    if (m_enabled || m_tip->isVisible())
        return;
    // Both ways give the button's top left corner on the screen: pos() is relative to the parent,
    // while the button itself starts from (0, 0). The tip goes below: for a button 60 high it
    // starts 70 under that corner, 10 under the lower edge.
    QWidget *placer = m_parent ? m_parent.data() : this;
    const QPoint origin = m_parent ? pos() : QPoint(0, 0);
    m_tip->show(placer->mapToGlobal(origin) + QPoint(0, kTipGap + height()));
    m_tip->raise();
}

void FlatGreySwitchButton::hideToolTips()
{
    if (m_tip->isVisible())
        m_tip->hide();
}

void FlatGreySwitchButton::pointerAt(PointerState state, bool hover)
{
    m_state = state;
    m_hover = hover;
    update();
}

bool FlatGreySwitchButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Other buttons go to the base class. The left one is used up here, so the base sees
        // neither its press nor its release.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        pointerAt(Pressed, true);
        showToolTips();
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            break;
        // Set before the signal, so a slot that asks pointerState() no longer sees Pressed. The
        // slot may also disable the button, for instance on reaching the last page; showToolTips()
        // below then shows the tip without a new entering.
        m_state = Hovered;
        if (m_enabled)
            Q_EMIT clicked();
        pointerAt(Hovered, true);
        showToolTips();
        return true;
    case QEvent::Enter:
        pointerAt(Hovered, true);
        showToolTips();
        Q_EMIT mouseOnEvent(true);
        break;
    case QEvent::Leave:
        pointerAt(Normal, false);
        hideToolTips();
        Q_EMIT mouseOnEvent(false);
        break;
    default:
        break;
    }
    return BaseSwitchButton::event(event);
}

void FlatGreySwitchButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QColor back = m_enabled ? m_normalBackColor : m_disableBackColor;
    QColor text = m_enabled ? m_normalTextColor : m_disableTextColor;
    if (rect().contains(mapFromGlobal(QCursor::pos())) || m_hover) {
        if (m_enabled && m_state == Pressed) {
            back = m_clickBackColor;
            text = m_clickTextColor;
        } else if (m_enabled && m_state == Hovered) {
            back = m_hoverBackColor;
            text = m_hoverTextColor;
        }
    } else {
        // Both the cursor position and the flag say the pointer is away, so a state left from
        // earlier is dropped.
        m_state = Normal;
    }

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(rect(), m_radius, m_radius);
    if (!m_glyph)
        return;
    // Icon fonts without the two arrow glyphs get the same arrows from the
    // icon set.
    if (QFontMetrics(m_glyphFont).inFont(QChar(m_glyph))) {
        painter.setFont(m_glyphFont);
        painter.setPen(text);
        painter.drawText(rect(), Qt::AlignCenter, QString(QChar(m_glyph)));
        return;
    }
    const QString icon = m_glyph == kRightGlyph ? QStringLiteral(":/icons/arrow-right.svg")
                                                : QStringLiteral(":/icons/arrow-left.svg");
    // At most 24, and less in a small button: with the width of 40, a height of 60 gives 24 and a
    // height of 16 gives 16.
    const int side = qMin(24, qMin(width(), height()));
    // rgb() drops the alpha, so the arrow is rendered opaque and the text colour's transparency is
    // applied once, through the painter's opacity.
    const QPixmap arrow = Utils::renderRecolouredSVG(icon, QSize(side, side), QColor(text.rgb()));
    painter.setOpacity(text.alphaF());
    painter.drawPixmap((width() - side) / 2, (height() - side) / 2, arrow);
}
