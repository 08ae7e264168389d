/*
 * Paints a plain mask of one colour with adjustable alpha over its area, as a rectangle or with
 * rounded corners. The setters store a value and ask for a repaint; paintEvent() then gets the
 * colour from maskColor(), which chooses between the fixed dark and light tones, a custom colour
 * and an automatic choice from the palette. A palette change repaints the widget in the automatic
 * case.
 */
#include "rvk/widget/dblureffectwidget.h"

#include "rvk/gui/dguiapplicationhelper.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace Rvk {
namespace Widget {

DBlurEffectWidget::DBlurEffectWidget(QWidget *parent)
    : QWidget(parent)
{
    // The mask is the whole face.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(false);
}

DBlurEffectWidget::~DBlurEffectWidget() = default;

DBlurEffectWidget::BlendMode DBlurEffectWidget::blendMode() const
{
    return m_blendMode;
}

void DBlurEffectWidget::setBlendMode(BlendMode mode)
{
    m_blendMode = mode;
    update();
}

bool DBlurEffectWidget::isFull() const
{
    return m_full;
}

void DBlurEffectWidget::setFull(bool full)
{
    m_full = full;
    update();
}

int DBlurEffectWidget::radius() const
{
    return m_radius;
}

void DBlurEffectWidget::setRadius(int radius)
{
    m_radius = radius;
    update();
}

DBlurEffectWidget::MaskColorType DBlurEffectWidget::maskColorType() const
{
    return m_maskType;
}

// Choosing CustomColor here brings back the colour last given to the other overload, as
// m_customColor is kept when the type changes.
void DBlurEffectWidget::setMaskColor(MaskColorType type)
{
    m_maskType = type;
    update();
}

void DBlurEffectWidget::setMaskColor(const QColor &color)
{
    m_customColor = color;
    // Giving a colour also switches the type, otherwise maskColor() would go on ignoring it.
    m_maskType = CustomColor;
    update();
}

quint8 DBlurEffectWidget::maskAlpha() const
{
    return m_maskAlpha;
}

void DBlurEffectWidget::setMaskAlpha(quint8 alpha)
{
    m_maskAlpha = alpha;
    update();
}

QColor DBlurEffectWidget::lightMaskColor()
{
    return QColor(0xFF, 0xFF, 0xFF);
}

QColor DBlurEffectWidget::darkMaskColor()
{
    return QColor(0x10, 0x10, 0x10);
}

QColor DBlurEffectWidget::maskColor() const
{
    QColor colour;
    switch (m_maskType) {
    case DarkColor:
        colour = darkMaskColor();
        break;
    case LightColor:
        colour = lightMaskColor();
        break;
    case AutoColor:
        // Looks at this widget's own window colour, so a palette set on it or inherited from a
        // parent decides between the tones.
        colour = Gui::DGuiApplicationHelper::toColorType(palette().color(QPalette::Window))
                         == Gui::DGuiApplicationHelper::DarkType
                     ? darkMaskColor()
                     : lightMaskColor();
        break;
    case CustomColor:
        colour = m_customColor;
        break;
    }
    // Replaces the alpha of a custom colour too: one given with alpha 50 is painted with 200 when
    // the mask alpha is 200.
    colour.setAlpha(m_maskAlpha);
    return colour;
}

void DBlurEffectWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QColor colour = maskColor();
    // Being full outranks the radius, which stays stored for when full is turned off.
    if (m_full || m_radius <= 0) {
        painter.fillRect(rect(), colour);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(path, colour);
}

void DBlurEffectWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_maskType == AutoColor
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        update();
}

} // namespace Widget
} // namespace Rvk
