#pragma once

#include <QScrollArea>

class SmoothScrollBar;

// The scroll area of the scrolling screens: both bars glide, the wheel over
// the content always ends here (it never scrolls an enclosing area), and
// touch dragging scrolls kinetically without overshoot.
class ScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScrollArea(QWidget *parent = nullptr);

    // Hide the base class's getters so that callers get the gliding bars.
    SmoothScrollBar *verticalScrollBar() const;
    SmoothScrollBar *horizontalScrollBar() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SmoothScrollBar *m_horizontalBar = nullptr;
    SmoothScrollBar *m_verticalBar = nullptr;
};
