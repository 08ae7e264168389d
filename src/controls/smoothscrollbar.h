#pragma once

#include <QScrollBar>

class QPropertyAnimation;

// A scroll bar that heads for a target instead of jumping: wheel deltas move
// the target and one animation of the bar's "value" follows it, so notches
// in a row add up into one glide. The bar's range and steps stay those its
// scroll area sets.
class SmoothScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit SmoothScrollBar(QWidget *parent = nullptr);
    SmoothScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int targetValue() const;
    // The glide; it runs only while the bar moves towards its target.
    QPropertyAnimation *animation() const;
    // backToTop() for any bar (a plain one jumps with its own setValue).
    static void backToTop(QScrollBar *bar);

public Q_SLOTS:
    // Jumps at once and forgets any glide (pages use it to go back to 0).
    void setValue(int value);
    // A wheel delta (120 a notch, positive towards the start).
    void scroll(int delta);
    // A page's back-to-top: in the youngster layout the value falls to 0
    // over 1200 ms (easing InQuad, the animation deleted when it stops),
    // otherwise it jumps there (setValue(0)).
    void backToTop();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void init();

    QPropertyAnimation *m_animation = nullptr;
    int m_targetValue = 0;
};
