#pragma once

#include <QAbstractAnimation>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

// The floating back-to-top button of the page host. While hovered it plays
// its picture sequence; a left click emits clicked() and flies it off the
// top, after which it hides and waits at its resting place again.
class BackToTopWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BackToTopWidget(QWidget *parent = nullptr);

    // The host's resting point (x, y) and the page's place and size, which
    // decide x in a wide window; moves there and prepares the flight.
    void setArgs(int x, int y, const QRect &pageRect, const QSize &pageSize);
    // Right edge of the parent in a narrow window, beside the page in a wide
    // one; does nothing while flying.
    void updatePosition();
    // QAbstractAnimation::Running while the button flies.
    QAbstractAnimation::State getAnimationState() const;

    int frameIndex() const;
    QTimer *frameTimer() const;
    QPropertyAnimation *flyAnimation() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showFrame(int index);
    void nextFrame();
    void resetFrames();
    void setUpFlight();
    void flightEnded();
    bool flying() const;

    QWidget *m_parent = nullptr;
    int m_x = 0;
    int m_y = 0;
    QRect m_pageRect;
    QSize m_pageSize = QSize(-1, -1);
    QLabel *m_imageLabel = nullptr;
    QTimer *m_frameTimer = nullptr;
    QPropertyAnimation *m_fly = nullptr;
    int m_frameIndex = 0;
    int m_frameInterval = 32;
};
