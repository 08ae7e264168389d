#pragma once

#include <QPoint>
#include <QWidget>

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QSequentialAnimationGroup;

// A floating tip that fades in while it slides 35 pixels to the right,
// stays a while and fades out (the main window says with it that an
// application joined the download list). Mouse events pass through it.
class AnimationTips : public QWidget
{
    Q_OBJECT

public:
    explicit AnimationTips(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Where the slide starts, in the parent's coordinates.
    void setAnimationStartPoint(const QPoint &point);
    void setAnimationTime(int inMs, int pauseMs, int outMs);
    // Nothing but a stop for an empty text.
    void startAnimation();
    void stopAnimation();

    // The whole run, for tests that step it.
    QSequentialAnimationGroup *sequence() const;
    qreal opacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void recompute();
    void halt();

    QGraphicsOpacityEffect *m_effect = nullptr;
    QPropertyAnimation *m_fadeIn = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    QPropertyAnimation *m_fadeOut = nullptr;
    QParallelAnimationGroup *m_arrive = nullptr;
    QSequentialAnimationGroup *m_sequence = nullptr;
    QPoint m_startPoint;
    int m_inMs = 500;
    int m_pauseMs = 2000;
    int m_outMs = 1000;
    QString m_text;
};
