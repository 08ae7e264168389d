#pragma once

#include <QColor>
#include <QWidget>

namespace Rvk {
namespace Widget {

// A widget, or a window, whose face is a mask colour laid over what lies
// behind it: a light or dark colour of the toolkit's, one that follows the
// theme, or the program's own, at the mask alpha. It paints the mask
// itself; the blur is the window manager's (DWindowManagerHelper).
class DBlurEffectWidget : public QWidget
{
    Q_OBJECT
public:
    enum BlendMode {
        InWindowBlend = 0,
        BehindWindowBlend = 1,
        InWidgetBlend = 2,
    };
    Q_ENUM(BlendMode)

    enum MaskColorType {
        DarkColor = 0,
        LightColor = 1,
        AutoColor = 2, // light or dark with the theme
        CustomColor = 3,
    };
    Q_ENUM(MaskColorType)

    static constexpr quint8 kDefaultMaskAlpha = 204;

    explicit DBlurEffectWidget(QWidget *parent = nullptr);
    ~DBlurEffectWidget() override;

    BlendMode blendMode() const;
    void setBlendMode(BlendMode mode);
    // The mask covers the whole widget, without rounded corners.
    bool isFull() const;
    void setFull(bool full);
    int radius() const;
    void setRadius(int radius);

    MaskColorType maskColorType() const;
    void setMaskColor(MaskColorType type);
    // A colour of the program's own (CustomColor); its alpha is ignored.
    void setMaskColor(const QColor &color);
    quint8 maskAlpha() const;
    void setMaskAlpha(quint8 alpha);
    // The colour painted: the type's colour at the mask alpha.
    QColor maskColor() const;

    static QColor lightMaskColor();
    static QColor darkMaskColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    BlendMode m_blendMode = InWindowBlend;
    bool m_full = false;
    int m_radius = 8;
    MaskColorType m_maskType = AutoColor;
    QColor m_customColor;
    quint8 m_maskAlpha = kDefaultMaskAlpha;
};

} // namespace Widget
} // namespace Rvk
