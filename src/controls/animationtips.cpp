/*
 * Plays a short text bubble through one sequence: fade-in and slide together, a pause, then a
 * fade-out. The animation objects are built once in the constructor. The setters stop the
 * sequence, store their value and let recompute() write it into those objects, so they may be
 * called in any order before startAnimation().
 */
#include "controls/animationtips.h"

#include "display/utils_display.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {
constexpr int kSlide = 35;
constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr int kRadius = 10;
} // namespace

AnimationTips::AnimationTips(QWidget *parent)
    : QWidget(parent)
    , m_effect(new QGraphicsOpacityEffect(this))
{
    setAccessibleName(QStringLiteral("AnimationTips"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Unseen until its first run fades it in.
    m_effect->setOpacity(0.0);
    setGraphicsEffect(m_effect);
    QFont font = Utils::getRegularFont();
    font.setPixelSize(12);
    setFont(font);

    m_fadeIn = new QPropertyAnimation(m_effect, "opacity", this);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    // Animates the whole geometry and not just the position, so the slide also gives the tip its
    // size.
    m_slide = new QPropertyAnimation(this, "geometry", this);
    m_fadeOut = new QPropertyAnimation(m_effect, "opacity", this);
    m_fadeOut->setStartValue(1.0);
    m_fadeOut->setEndValue(0.0);
    m_arrive = new QParallelAnimationGroup(this);
    m_arrive->addAnimation(m_fadeIn);
    m_arrive->addAnimation(m_slide);
    m_sequence = new QSequentialAnimationGroup(this);
    m_sequence->addAnimation(m_arrive);
    // The pause becomes item 1 of the sequence, where recompute() looks it up; anything inserted
    // before it would break that lookup.
    m_sequence->addPause(m_pauseMs);
    m_sequence->addAnimation(m_fadeOut);
}

void AnimationTips::setText(const QString &text)
{
    halt();
    m_text = text;
    // The slide carries the tip at the size of its new text.
    recompute();
    update();
}

QString AnimationTips::text() const
{
    return m_text;
}

void AnimationTips::setAnimationStartPoint(const QPoint &point)
{
    halt();
    m_startPoint = point;
    recompute();
}

void AnimationTips::setAnimationTime(int inMs, int pauseMs, int outMs)
{
    halt();
    m_inMs = inMs;
    m_pauseMs = pauseMs;
    m_outMs = outMs;
    recompute();
}

void AnimationTips::recompute()
{
    // For a start point of (100, 50) and a size hint of 80 x 26, the slide runs from x 100 to x
    // 135 and keeps y and size.
    const QSize size = sizeHint();
    const QRect from(m_startPoint, size);
    m_fadeIn->setDuration(m_inMs);
    m_slide->setDuration(m_inMs);
    m_slide->setStartValue(from);
    m_slide->setEndValue(from.translated(kSlide, 0));
    m_fadeOut->setDuration(m_outMs);
    if (auto *pause = qobject_cast<QPauseAnimation *>(m_sequence->animationAt(1)))
        pause->setDuration(m_pauseMs);
}

void AnimationTips::halt()
{
    // Stopping neither hides nor rewinds: opacity and geometry stay at the last step until the
    // next start.
    m_sequence->stop();
}

void AnimationTips::startAnimation()
{
    halt();
    if (m_text.isEmpty()) {
        hide();
        return;
    }
    // A finished run leaves the widget shown at opacity 0, so the next run only needs to raise it
    // and fade in.
    show();
    raise();
    m_sequence->start();
}

void AnimationTips::stopAnimation()
{
    halt();
    hide();
}

QSequentialAnimationGroup *AnimationTips::sequence() const
{
    return m_sequence;
}

qreal AnimationTips::opacity() const
{
    return m_effect->opacity();
}

QSize AnimationTips::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_text) + 2 * kPadX, metrics.lineSpacing() + 2 * kPadY);
}

void AnimationTips::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border(Qt::black);
    border.setAlphaF(0.1f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::white);
    // The 1 pixel pen is centred on the path; the half-pixel inset keeps the whole border inside
    // the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const QFontMetrics metrics(font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(kPadX, kPadY, metrics.horizontalAdvance(m_text), metrics.lineSpacing()), Qt::TextSingleLine,
                     m_text);
    painter.end();
    QWidget::paintEvent(event);
}
