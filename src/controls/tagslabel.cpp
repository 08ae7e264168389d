/*
 * Draws a tag as a tinted chip and keeps its full name apart from the text on display. The base
 * label holds only the shortened form, which is worked out again whenever the name or the width
 * changes, so text() gives the full name even when less is shown.
 */
#include "controls/tagslabel.h"

#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

// What the text keeps clear of the chip's edges (the contents margins).
constexpr int kTextInset = 16;

QColor accentAt(qreal alpha)
{
    QColor color = DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TagsLabel::TagsLabel(QWidget *parent)
    : DLabel(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(24);
    setContentsMargins(8, 0, 8, 0);
    setAlignment(Qt::AlignCenter);
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
}

TagsLabel::TagsLabel(const QString &text, QWidget *parent)
    : TagsLabel(parent)
{
    setText(text);
}

TagsLabel::~TagsLabel() = default;

void TagsLabel::setData(const StoreService::_AppTagInfo &tag)
{
    m_tag = tag;
    // A name 50 wide gives 68, which leaves 52 after the inset, so it fits; one 150 wide is capped
    // at 120 and shortened to 104. The limit comes before setText so that the text is measured
    // against the new width.
    setMaximumWidth(qMin(fontMetrics().horizontalAdvance(tag.tagName) + 18, 120));
    setText(tag.tagName);
}

StoreService::_AppTagInfo TagsLabel::data() const
{
    return m_tag;
}

void TagsLabel::setText(const QString &text)
{
    m_fullText = text;
    elide();
}

QString TagsLabel::text() const
{
    return m_fullText;
}

QString TagsLabel::elidedText() const
{
    return DLabel::text();
}

void TagsLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width() - kTextInset);
    // The base version is called because this class's setText would overwrite m_fullText with the
    // shortened text and call elide again.
    DLabel::setText(shown);
    setToolTip(shown != m_fullText ? m_fullText : QString());
}

void TagsLabel::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT clicked(m_tag.uri);
    DLabel::mouseReleaseEvent(event);
}

void TagsLabel::paintEvent(QPaintEvent *event)
{
    // The text follows the accent; a palette already in step sets nothing.
    const QColor ink = accentAt(0.85);
    // Setting a palette requests another repaint, so without this test the chip would keep
    // repainting itself.
    if (palette().color(QPalette::WindowText) != ink) {
        QPalette colours = palette();
        colours.setColor(QPalette::All, QPalette::WindowText, ink);
        setPalette(colours);
    }
    {
        // The inner scope ends this painter before the base class paints the text over the
        // background; two painters must not be active on one widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QPainterPath face;
        face.addRoundedRect(rect(), 4, 4);
        painter.fillPath(face, accentAt(0.1));
    }
    DLabel::paintEvent(event);
}

void TagsLabel::resizeEvent(QResizeEvent *event)
{
    DLabel::resizeEvent(event);
    elide();
}
