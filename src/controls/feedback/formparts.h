#pragma once

// Small parts every form item shares: its bubble and its text colours.

#include "controls/arrowrectangle.h"

#include <QPalette>
#include <QWidget>

// A form item's validation bubble floats in the item's parent, so that it
// may reach beyond the item; it starts hidden.
inline ArrowRectangle *makeFormAlert(QWidget *item, const QString &text)
{
    auto *alert = new ArrowRectangle(Rvk::Widget::DArrowRectangle::ArrowTop, Rvk::Widget::DArrowRectangle::FloatWidget,
                                     item->parentWidget());
    alert->setText(text);
    alert->hide();
    return alert;
}

// Shows the bubble with its arrow's tip at the bottom-left corner of
// `anchor`, placed where the anchor is now.
inline void showFormAlertUnder(ArrowRectangle *alert, QWidget *anchor)
{
    QPoint point = anchor->mapToGlobal(QPoint(0, anchor->height() - 1));
    if (QWidget *parent = alert->parentWidget())
        point = parent->mapFromGlobal(point);
    alert->show(point.x(), point.y());
    alert->raise();
}

// Gives a label its text colour in every colour group (Text and WindowText).
inline void setFormTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, colour);
        palette.setColor(group, QPalette::WindowText, colour);
    }
    widget->setPalette(palette);
}
