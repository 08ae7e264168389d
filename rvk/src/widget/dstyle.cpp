/*
 * A proxy over Qt's Fusion style that replaces button faces, check boxes and menu separators and
 * adds a few metrics of its own. The draw overrides sort out the elements they handle and pass the
 * rest to QProxyStyle. Faces take their colours from the option's palette, and stateColor() shifts
 * them for pressed, checked and hovered states. The metrics can also be asked for through a static
 * call that works with foreign styles, so self-painting widgets need not know which style is
 * active.
 */
#include "rvk/widget/dstyle.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>

namespace Rvk {
namespace Widget {
namespace {

constexpr int kFrameRadius = 8;
constexpr int kFocusBorderWidth = 2;
constexpr int kFrameMargins = 8;
constexpr int kContentsMargins = 8;
constexpr int kContentsSpacing = 8;

int toolkitMetric(DStyle::PixelMetric metric)
{
    switch (metric) {
    case DStyle::PM_FocusBorderWidth:
        return kFocusBorderWidth;
    case DStyle::PM_FrameRadius:
        return kFrameRadius;
    case DStyle::PM_FrameMargins:
        return kFrameMargins;
    case DStyle::PM_ContentsMargins:
        return kContentsMargins;
    case DStyle::PM_ContentsSpacing:
        return kContentsSpacing;
    }
    // A metric outside the list counts as 0.
    return 0;
}

// The radius is held to half the shorter side, so a 20 by 10 rectangle asked for radius 8 gets 5
// and ends in clean half circles.
QPainterPath roundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) / 2.0);
    path.addRoundedRect(rect, r, r);
    return path;
}

} // namespace

DStyle::DStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

// A DStyle is asked through its virtual method, so a subclass can change the values. Another
// style, or null, fails the cast and gets the toolkit's constants.
int DStyle::pixelMetric(const QStyle *style, PixelMetric metric, const QStyleOption *option, const QWidget *widget)
{
    if (const auto *own = qobject_cast<const DStyle *>(style))
        return own->pixelMetric(QStyle::PixelMetric(metric), option, widget);
    return toolkitMetric(metric);
}

int DStyle::pixelMetric(QStyle::PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // PM_CustomBase has its top bit set and would be negative as a signed int; comparing unsigned
    // keeps Qt's own small metric values below it.
    if (unsigned(metric) > unsigned(QStyle::PM_CustomBase))
        return toolkitMetric(PixelMetric(metric));
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// Shifts a colour by state, and the order of the tests decides: disabled comes first, and pressed
// or checked beats hover, since a pressed button is usually under the pointer as well. Dark
// colours get lighter when pressed and light ones darker. On a light grey of value 200, hovering
// gives 208 and pressing about 178.
QColor DStyle::stateColor(const QColor &base, QStyle::State state)
{
    const bool dark = Gui::DGuiApplicationHelper::toColorType(base) == Gui::DGuiApplicationHelper::DarkType;
    if (!(state & QStyle::State_Enabled))
        return base;
    if (state & (QStyle::State_Sunken | QStyle::State_On))
        return dark ? base.lighter(125) : base.darker(112);
    if (state & QStyle::State_MouseOver)
        return dark ? base.lighter(115) : base.lighter(104);
    return base;
}

// A role other than NoRole takes its brush from the option's palette in place of base. Only solid
// brushes are shifted by state, as a gradient or texture has no single colour to change. Without
// an option, base comes back unchanged.
QBrush DStyle::generatedBrush(const QStyleOption *option, const QBrush &base, QPalette::ColorGroup group,
                              QPalette::ColorRole role) const
{
    QBrush brush = base;
    if (option && role != QPalette::NoRole)
        brush = option->palette.brush(group, role);
    if (option && brush.style() == Qt::SolidPattern)
        brush.setColor(stateColor(brush.color(), option->state));
    return brush;
}

void DStyle::drawButtonPanel(const QStyleOption *option, QPainter *painter, bool suggested) const
{
    const QPalette &palette = option->palette;
    const QStyle::State state = option->state;
    // The half-pixel inset keeps the antialiased edge within the option's rectangle.
    const QRectF face = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = roundedPath(face, kFrameRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (suggested) {
        painter->fillPath(path, stateColor(palette.color(QPalette::Highlight), state));
    } else {
        QLinearGradient gradient(face.topLeft(), face.bottomLeft());
        gradient.setColorAt(0, stateColor(palette.color(QPalette::Light), state));
        gradient.setColorAt(1, stateColor(palette.color(QPalette::Dark), state));
        painter->fillPath(path, gradient);
    }
    // Both flags are needed, so the border appears after keyboard navigation and not after a mouse
    // click.
    if ((state & QStyle::State_HasFocus) && (state & QStyle::State_KeyboardFocusChange)) {
        QPen pen(palette.color(QPalette::Highlight), kFocusBorderWidth);
        painter->setPen(pen);
        // The pen is centred on its path. Moving the path in by 1, half the pen's width, puts the
        // outer edge of the border on the edge of the face, and the radius shrinks by the same 1
        // to keep the corners parallel.
        painter->drawPath(roundedPath(face.adjusted(1, 1, -1, -1), kFrameRadius - 1));
    }
    painter->restore();
}

void DStyle::drawCheckIndicator(const QStyleOption *option, QPainter *painter) const
{
    const QPalette &palette = option->palette;
    // A partly checked box is filled like a checked one; the mark on it tells them apart.
    const bool on = option->state & (State_On | State_NoChange);
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    const QPainterPath path = roundedPath(box, 3);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (on) {
        painter->fillPath(path, stateColor(palette.color(QPalette::Highlight), option->state));
        painter->setPen(QPen(palette.color(QPalette::HighlightedText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (option->state & State_NoChange) {
            painter->drawLine(QPointF(box.left() + box.width() * 0.25, box.center().y()),
                              QPointF(box.right() - box.width() * 0.25, box.center().y()));
        } else {
            // The tick is given in fractions of the box so that it scales. In a 16 by 16 rectangle
            // the box runs from 1.5 to 14.5, and the points fall near (4.4, 8.3), (7.0, 10.9) and
            // (11.6, 5.4).
            const QPointF tick[] = {{box.left() + box.width() * 0.22, box.top() + box.height() * 0.52},
                                    {box.left() + box.width() * 0.42, box.top() + box.height() * 0.72},
                                    {box.left() + box.width() * 0.78, box.top() + box.height() * 0.3}};
            painter->drawPolyline(tick, 3);
        }
    } else {
        painter->fillPath(path, palette.color(QPalette::Base));
        painter->strokePath(path, QPen(stateColor(palette.color(QPalette::Mid), option->state), 1));
    }
    painter->restore();
}

void DStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    switch (element) {
    case PE_PanelButtonCommand: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        // SuggestButton is a toolkit flag outside Qt's own feature enum, hence the cast to int. An
        // option that is not a button option gives null here and gets the ordinary panel.
        const bool suggested = button && (int(button->features) & DStyleOptionButton::SuggestButton);
        // A flat button at rest has no face; it gets one when hovered, pressed or checked.
        if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & (State_Sunken | State_On))
            && !(option->state & State_MouseOver))
            return;
        drawButtonPanel(option, painter, suggested);
        return;
    }
    case PE_PanelButtonTool:
        // Auto-raising tool buttons behave like flat push buttons and stay bare until they are
        // hovered, pressed or checked.
        if ((option->state & State_AutoRaise) && !(option->state & (State_MouseOver | State_Sunken | State_On)))
            return;
        drawButtonPanel(option, painter, false);
        return;
    case PE_IndicatorCheckBox:
        drawCheckIndicator(option, painter);
        return;
    case PE_FrameFocusRect:
        return; // faces show focus with their own border
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void DStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                         const QWidget *widget) const
{
    if (element == CE_PushButtonLabel) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            if (int(button->features) & DStyleOptionButton::SuggestButton) {
                // The label lies on the highlight colour, so its text needs the matching role. The
                // option is const, so the change goes into a copy and the base style does the
                // drawing.
                QStyleOptionButton copy(*button);
                copy.palette.setColor(QPalette::ButtonText, copy.palette.color(QPalette::HighlightedText));
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
    }
    if (element == CE_MenuItem) {
        // Fusion's separator is a shade of the window colour, lost in the
        // dark palette; the palette's mid tone shows in both.
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
            item && item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty()) {
            // The line stops 5 pixels short at both ends: an item from 0 to 199 gets a line from 5
            // to 194. Separators with text do not come here and keep the base style's look.
            const int margin = 5;
            const int y = item->rect.center().y();
            painter->save();
            painter->setPen(QPen(item->palette.color(QPalette::Mid), 1));
            painter->drawLine(item->rect.left() + margin, y, item->rect.right() - margin, y);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

// The hover attribute makes Qt repaint a button when the pointer enters or leaves; without it the
// hover colour could show late or linger.
void DStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // Faces brighten under the pointer.
    if (qobject_cast<QAbstractButton *>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
}

} // namespace Widget
} // namespace Rvk
