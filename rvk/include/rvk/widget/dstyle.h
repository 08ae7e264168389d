#pragma once

#include <QBrush>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOptionButton>

namespace Rvk {
namespace Widget {

// Button features the toolkit's style adds to QStyleOptionButton's.
namespace DStyleOptionButton {
// The accent-coloured button of a dialog's main choice.
inline constexpr int SuggestButton = 0x20;
// A button whose choice cannot be undone.
inline constexpr int WarningButton = 0x40;
} // namespace DStyleOptionButton

// The toolkit's style: Qt's Fusion style with rounded button and frame faces
// drawn from the palette in force, so that light and dark palettes and the
// accent colour reach every control. Buttons fill from Light at the top to
// Dark at the bottom, brighten while hovered and darken while pressed; a
// suggested button takes the accent (Highlight) and white text.
class DStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Metrics of the toolkit, asked through QStyle::pixelMetric with these
    // values or through the static pixelMetric below.
    enum PixelMetric {
        PM_FocusBorderWidth = QStyle::PM_CustomBase + 1,
        PM_FrameRadius, // corner radius of buttons, frames and tips
        PM_FrameMargins, // room between a frame's edge and its content
        PM_ContentsMargins = QStyle::PM_CustomBase + 17, // room around a control's content
        PM_ContentsSpacing, // room between the parts of a control's content
    };

    DStyle();

    // The metric from `style` when it is the toolkit's, else the toolkit's
    // own default, so that a widget under another style still gets a value.
    static int pixelMetric(const QStyle *style, PixelMetric metric, const QStyleOption *option = nullptr,
                           const QWidget *widget = nullptr);
    // The brush a control of `option`'s state draws with for `role`: the
    // palette's brush of the group, lighter while hovered, darker while pressed.
    QBrush generatedBrush(const QStyleOption *option, const QBrush &base, QPalette::ColorGroup group,
                          QPalette::ColorRole role) const;

    int pixelMetric(QStyle::PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;

    // The colour a control of this state fills with, from `base`.
    static QColor stateColor(const QColor &base, QStyle::State state);

private:
    void drawButtonPanel(const QStyleOption *option, QPainter *painter, bool suggested) const;
    void drawCheckIndicator(const QStyleOption *option, QPainter *painter) const;
};

} // namespace Widget
} // namespace Rvk
