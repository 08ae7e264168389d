/*
 * Follows one synthesized press through its moves to its release and decides there whether the
 * watched object gets that release. The press stores the start point, the moves keep the largest
 * vertical distance, and the release tries a page turn first, then the scroll test, and otherwise
 * passes. One set of press fields serves the whole watched tree.
 */
#include "controls/touchclickfilter.h"

#include "controls/switchpagewidget.h"

#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace {

// The least horizontal travel that counts as a swipe.
constexpr int kSwipe = 50;
// More vertical travel than this and the finger was scrolling.
constexpr int kScroll = 5;

// A button that saw a press would click on the release it never gets:
// disabling and enabling it again drops its pressed state.
void dropPress(QObject *object)
{
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        widget->setEnabled(false);
        widget->setEnabled(true);
    }
}

} // namespace

TouchClickFilter::TouchClickFilter(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    if (m_widget)
        watch(m_widget);
}

void TouchClickFilter::watch(QObject *object)
{
    object->installEventFilter(this);
    const QObjectList children = object->children();
    for (QObject *child : children) {
        // The filter is itself a child of the widget it was made for, and it must not filter its
        // own events.
        if (child != this)
            watch(child);
    }
}

bool TouchClickFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove
        && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->source() != Qt::MouseEventSynthesizedByQt)
        return QObject::eventFilter(watched, event);

    // Global coordinates keep the distances right when the widget under the finger moves while its
    // page scrolls.
    const QPointF global = mouse->globalPosition();
    switch (type) {
    case QEvent::MouseButtonPress:
        m_largestVertical = 0;
        m_pressX = qRound(global.x());
        m_pressY = qRound(global.y());
        m_pressed = true;
        break;
    case QEvent::MouseMove:
        // The largest distance is kept, not the last, so a finger that goes 40 down and comes back
        // still counts as scrolling.
        m_largestVertical = qMax(m_largestVertical, std::abs(m_pressY - qRound(global.y())));
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed)
            return released(watched, qRound(global.x())) || QObject::eventFilter(watched, event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool TouchClickFilter::released(QObject *watched, int x)
{
    m_pressed = false;
    const int dx = m_pressX - x;
    // Sideways 80 with 30 vertical beats max(30, 50) and turns the page. Sideways 80 with 90
    // vertical fails here and is swallowed below as a scroll. Sideways 60 with 2 vertical outside
    // a carousel passes as a tap.
    if (std::abs(dx) > qMax(m_largestVertical, kSwipe) && check(dx, watched)) {
        dropPress(watched);
        return true;
    }
    if (m_largestVertical > kScroll) {
        dropPress(watched);
        return true;
    }
    return false;
}

bool TouchClickFilter::check(int dx, QObject *watched)
{
    // A top-level window is never taken for the carousel.
    SwitchPageWidget *carousel = nullptr;
    for (QObject *object = watched; object && object->parent(); object = object->parent()) {
        carousel = qobject_cast<SwitchPageWidget *>(object);
        if (carousel)
            break;
    }
    if (!carousel)
        return false;
    // The distance is press minus release, so a positive value means the finger moved left. A
    // value from -50 to 50 turns nothing, yet the result is still true.
    if (dx > kSwipe)
        carousel->slot_rightButtonClicked();
    else if (dx < -kSwipe)
        carousel->slot_leftButtonClicked();
    return true;
}
