#pragma once

// Helpers of the widget kit's tests: the toolkit's style, the pointer kept
// off or on a widget, and mouse input as a user gives it.
#include <rvk/widget/dstyle.h>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace WidgetKit {

// The style the client's application object installs.
inline void useToolkitStyle()
{
    if (!qobject_cast<Rvk::Widget::DStyle *>(QApplication::style()))
        QApplication::setStyle(new Rvk::Widget::DStyle);
}

// Far from every test window.
inline void movePointerAway()
{
    QCursor::setPos(QPoint(-5000, -5000));
}

inline void movePointerOnto(const QWidget *widget, const QPoint &local)
{
    QCursor::setPos(widget->mapToGlobal(local));
}

inline Qt::MouseButton buttonNamed(const QString &name)
{
    if (name == QLatin1String("left"))
        return Qt::LeftButton;
    if (name == QLatin1String("right"))
        return Qt::RightButton;
    return Qt::MiddleButton;
}

// "inside" is the widget's centre, "outside" a point past its bottom right.
inline QPoint placeNamed(const QWidget *widget, const QString &name)
{
    if (name == QLatin1String("outside"))
        return QPoint(widget->width() + 20, widget->height() + 20);
    return widget->rect().center();
}

} // namespace WidgetKit
