#pragma once

#include <rvk/widget/dlabel.h>

#include <QPointF>

class QTimer;

// The common base of the carousel's arrows: a label that emits clicked() on
// a left release and answers the carousel's enabled and hover questions
// through virtual calls, so that an arrow may keep reacting to the pointer
// while it reports itself disabled. Touch swipes on it turn the carousel.
class BaseSwitchButton : public Rvk::Widget::DLabel
{
    Q_OBJECT

public:
    explicit BaseSwitchButton(QWidget *parent = nullptr);

    // "left" or "right": the side the carousel puts the arrow on.
    virtual void setButtonType(const QString &type) = 0;

public Q_SLOTS:
    // The widget's own enabled state here; isHover() is false.
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const;
    virtual bool isHover() const;
    virtual void setDisabled(bool disabled);

Q_SIGNALS:
    void clicked();
    void sig_showTooltips(QString iTips);
    void sig_hideTooltips();
    void mouseOnEvent(bool iIsOn);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// The arrow of the banner carousels: a chevron that bounces sideways and is
// drawn only while the carousel animates it, that is while the pointer is
// over the carousel.
class SwitchButton : public BaseSwitchButton
{
    Q_OBJECT

public:
    enum Direction {
        DirectionLeft = 0,
        DirectionRight = 1,
    };
    Q_ENUM(Direction)

    explicit SwitchButton(QWidget *parent = nullptr);

    // "right" points right; anything else left. Starts the bounce.
    void setButtonType(const QString &type) override;
    // Bounces and shows the chevron / stops and hides it, keeping the shift.
    void startAnimation();
    void stopAnimation();
    void InitPosition(Direction direction);

    int shift() const;
    bool chevronVisible() const;
    QTimer *bounceTimer() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void slot_onTimeOut();

private:
    QTimer *m_timer = nullptr;
    int m_shift = 0;
    bool m_forward = true;
    Direction m_direction = DirectionLeft;
    QPointF m_points[3];
    bool m_visible = false;
};
