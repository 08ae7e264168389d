#pragma once

#include <QAbstractAnimation>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class QPropertyAnimation;

// The back-to-top button of the youngster layout. The page host places it;
// a left click flies it up over the page before it emits clicked().
class BackToTopWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BackToTopWidget(QWidget *parent = nullptr);

    // Stores the place the host gives, moves there and prepares the fly-up.
    void setArgs(int x, int y, const QRect &stackGeometry, const QSize &stackSize);
    // As the animation framework reports it; QAbstractAnimation::Running (2)
    // while the button flies up.
    QAbstractAnimation::State getAnimationState() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPropertyAnimation *m_flyUp = nullptr;
    QPixmap m_icon;
    QRect m_stackGeometry;
    QSize m_stackSize;
};
