/*
 * The button keeps the whole text apart from the shortened one that it hands to its base class.
 * setText derives the shown text and the tool tip from the present width, and each resize sends
 * the whole text through it again. The grey variant adds a fixed height, a pixel font size and a
 * palette colour that follows the window's ink until setColor is called.
 */
#include "controls/commandlinkbuttons.h"

#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QEvent>

NoBearigCommandLinkButton::NoBearigCommandLinkButton(const QString &text, QWidget *parent)
    : Rvk::Widget::DCommandLinkButton(QString(), parent)
{
    setText(text);
}

NoBearigCommandLinkButton::~NoBearigCommandLinkButton() = default;

void NoBearigCommandLinkButton::setText(const QString &text)
{
    // This also makes a resize before the first text harmless, since resizeEvent passes the stored
    // text, then still empty.
    if (text.isEmpty())
        return;
    m_fullText = text;
    const QFontMetrics metrics = fontMetrics();
    // At a width of 100, a text 98 wide is shown whole and one 120 wide is elided to fit 100.
    m_shownText = metrics.horizontalAdvance(text) < width() - 1 ? text : metrics.elidedText(text, m_elideMode, width());
    setToolTip(m_shownText != text ? plainToolTip(Utils::getlineFeedString(text)) : QString());
    DCommandLinkButton::setText(m_shownText);
    // The hint depends on the whole text and not on the shortened one, so a call from resizeEvent
    // does not change it.
    updateGeometry();
}

QString NoBearigCommandLinkButton::text() const
{
    return m_fullText;
}

QString NoBearigCommandLinkButton::shownText() const
{
    return m_shownText;
}

void NoBearigCommandLinkButton::setExtraWidth(const int &width)
{
    m_extraWidth = width;
}

void NoBearigCommandLinkButton::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
}

Qt::TextElideMode NoBearigCommandLinkButton::elideMode() const
{
    return m_elideMode;
}

QSize NoBearigCommandLinkButton::sizeHint() const
{
    const QSize whole = fontMetrics().size(Qt::TextSingleLine, m_fullText);
    // The 2 answers the strict test in setText: a text 98 wide asks for 100, and 98 is below 99,
    // so a button at its hint shows everything.
    return QSize(whole.width() + m_extraWidth + 2, whole.height());
}

void NoBearigCommandLinkButton::resizeEvent(QResizeEvent *event)
{
    // Passing the shown text instead would keep it cut when the button widens again.
    setText(m_fullText);
    DCommandLinkButton::resizeEvent(event);
}

GrayCommandLinkButton::GrayCommandLinkButton(const QString &text, QWidget *parent)
    : NoBearigCommandLinkButton(QString(), parent)
{
    setFocusPolicy(Qt::NoFocus);
    setLineHeight(18);
    setFontSize(12);
    applyColor(inkColour(this, 0.45));
    // Set last, so that it is measured in the 12-pixel font.
    setText(text);
}

GrayCommandLinkButton::~GrayCommandLinkButton() = default;

void GrayCommandLinkButton::setLineHeight(int height)
{
    m_lineHeight = height;
    setFixedHeight(height);
}

void GrayCommandLinkButton::setFontSize(int px)
{
    QFont shown = font();
    shown.setPixelSize(px);
    setFont(shown);
    // The new font changes the widths, so the text is shortened afresh.
    setText(text());
}

void GrayCommandLinkButton::setColor(const QColor &color)
{
    // Set before the palette changes; otherwise the change event could put the default grey back.
    m_ownColor = true;
    applyColor(color);
}

void GrayCommandLinkButton::applyColor(const QColor &color)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(this);
    palette.setBrush(QPalette::All, QPalette::Highlight, color);
    helper->setPalette(this, palette);
}

void GrayCommandLinkButton::changeEvent(QEvent *event)
{
    NoBearigCommandLinkButton::changeEvent(event);
    // The default grey follows the window from light to dark and back.
    if (event->type() == QEvent::PaletteChange && !m_ownColor) {
        const QColor ink = inkColour(this, 0.45);
        // applyColor itself raises a palette change. On that second pass the colours are equal,
        // which ends the recursion.
        if (palette().color(QPalette::Highlight) != ink)
            applyColor(ink);
    }
}

QSize GrayCommandLinkButton::sizeHint() const
{
    return QSize(NoBearigCommandLinkButton::sizeHint().width(), m_lineHeight);
}
