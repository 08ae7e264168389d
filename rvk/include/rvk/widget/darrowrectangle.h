#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace Rvk {
namespace Widget {

// A rounded bubble with an arrow on one side that points at what it speaks
// of; it holds one content widget and follows that widget's size. A bubble
// in FloatWidget mode is a child floating inside its parent; in FloatWindow
// mode a frameless window of its own.
class DArrowRectangle : public QWidget
{
    Q_OBJECT
public:
    enum ArrowDirection { ArrowLeft, ArrowRight, ArrowTop, ArrowBottom };
    Q_ENUM(ArrowDirection)
    enum FloatMode { FloatWindow, FloatWidget };
    Q_ENUM(FloatMode)

    explicit DArrowRectangle(ArrowDirection direction, QWidget *parent = nullptr);
    DArrowRectangle(ArrowDirection direction, FloatMode floatMode, QWidget *parent = nullptr);
    ~DArrowRectangle() override;

    ArrowDirection arrowDirection() const;
    void setArrowDirection(ArrowDirection direction);
    FloatMode floatMode() const;

    // The body's height (without the arrow); the bubble resizes.
    void setHeight(int height);
    void setWidth(int width);
    int radius() const;
    void setRadius(int radius);
    int arrowWidth() const;
    void setArrowWidth(int width);
    int arrowHeight() const;
    void setArrowHeight(int height);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    int borderWidth() const;
    void setBorderWidth(int width);
    qreal shadowBlurRadius() const;
    // 0 draws no shadow.
    void setShadowBlurRadius(qreal radius);

    // The bubble takes `content` as its child and sizes itself to it.
    void setContent(QWidget *content);
    QWidget *getContent() const;
    void resizeWithContent();

    // Shows the bubble with its arrow's tip at (x, y): in the parent's
    // coordinates for FloatWidget, global ones for FloatWindow.
    void show(int x, int y);
    using QWidget::show;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QMargins arrowMargins() const;
    QRect bodyRect() const;
    void placeContent();

    ArrowDirection m_direction;
    FloatMode m_floatMode;
    QPointer<QWidget> m_content;
    int m_width = -1;
    int m_height = -1;
    int m_radius = 8;
    int m_arrowWidth = 18;
    int m_arrowHeight = 10;
    int m_borderWidth = 0;
    qreal m_shadowBlurRadius = 0;
    QColor m_background;
    QColor m_border;
};

} // namespace Widget
} // namespace Rvk
