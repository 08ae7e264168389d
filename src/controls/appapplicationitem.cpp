/*
 * Keeps an entry's separator state and requests a repaint whenever it is set; it draws nothing
 * itself and leaves height to subclasses.
 */
#include "controls/appapplicationitem.h"

AppApplicationItem::AppApplicationItem(QWidget *parent)
    : QWidget(parent)
{
}

AppApplicationItem::~AppApplicationItem() = default;

void AppApplicationItem::setBottomLineState(AppApplicationItem::BottomState state)
{
    m_bottomState = state;
    update();
}

void AppApplicationItem::setResizeWidth(int width)
{
    Q_UNUSED(width)
}

AppApplicationItem::BottomState AppApplicationItem::bottomLineState() const
{
    return m_bottomState;
}
