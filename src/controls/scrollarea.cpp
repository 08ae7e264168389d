/*
 * Swaps both bars for gliding ones and filters the viewport's events, so that a wheel turn becomes
 * a call to the vertical bar's scroll() before the base class can jump the value. Touch dragging
 * is left to the viewport's QScroller.
 */
#include "controls/scrollarea.h"

#include "controls/smoothscrollbar.h"

#include <QScroller>
#include <QScrollerProperties>
#include <QWheelEvent>

ScrollArea::ScrollArea(QWidget *parent)
    : QScrollArea(parent)
    , m_horizontalBar(new SmoothScrollBar(Qt::Horizontal, this))
    , m_verticalBar(new SmoothScrollBar(Qt::Vertical, this))
{
    setAccessibleName(QStringLiteral("ScrollArea"));
    viewport()->setAccessibleName(QStringLiteral("ScrollAreaViewport"));
    viewport()->installEventFilter(this);

    QScroller *scroller = QScroller::scroller(viewport());
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScrollerProperties properties = scroller->scrollerProperties();
    const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
    // scrollerProperties() returned a copy, so the metrics take effect only once it is set back.
    scroller->setScrollerProperties(properties);

    setHorizontalScrollBar(m_horizontalBar);
    setVerticalScrollBar(m_verticalBar);
}

SmoothScrollBar *ScrollArea::verticalScrollBar() const
{
    return m_verticalBar;
}

SmoothScrollBar *ScrollArea::horizontalScrollBar() const
{
    return m_horizontalBar;
}

bool ScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // QScrollArea watches its content widget's resizes through this same filter, so other events
    // must still reach it.
    if (watched != viewport() || event->type() != QEvent::Wheel)
        return QScrollArea::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    wheel->accept();
    // Only the vertical part counts: a purely sideways turn gives 0 and adds nothing to the
    // target.
    const int delta = wheel->angleDelta().y();
    // Nothing to do at an end: the glide that brought the bar there is
    // left alone.
    if (delta < 0 && m_verticalBar->value() >= m_verticalBar->maximum())
        return true;
    if (delta > 0 && m_verticalBar->value() <= m_verticalBar->minimum())
        return true;
    m_verticalBar->scroll(delta);
    return true;
}
