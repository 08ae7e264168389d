#pragma once

#include <QObject>

class QWidget;

// Tells a tap from a swipe or a scroll on a touch screen. Qt turns touches
// into synthesized mouse events, so a finger that scrolls a page would also
// click what it started on. The filter watches those events on a widget and
// on everything below it when it is made; at the release a tap passes, a
// horizontal swipe inside a carousel turns its page and a scroll is
// swallowed. Real mouse events are never touched.
class TouchClickFilter : public QObject
{
    Q_OBJECT

public:
    // Child of `widget`; watches `widget` and its descendants of this moment.
    explicit TouchClickFilter(QWidget *widget);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // The swipe step: turns the page of the nearest carousel above `watched`
    // by the sign of `dx`; whether one took it.
    bool check(int dx, QObject *watched);

private:
    void watch(QObject *object);
    bool released(QObject *watched, int x);

    QWidget *m_widget = nullptr;
    int m_pressX = 0;
    int m_pressY = 0;
    int m_largestVertical = 0;
    bool m_pressed = false;
};
