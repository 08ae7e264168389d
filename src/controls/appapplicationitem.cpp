#include "controls/appapplicationitem.h"

AppApplicationItem::AppApplicationItem(QWidget *parent)
    : QWidget(parent)
{
}

AppApplicationItem::~AppApplicationItem() = default;

void AppApplicationItem::setBottomLineState(BottomState state)
{
    m_bottomState = state;
}

void AppApplicationItem::setResizeWidth(int)
{
}

AppApplicationItem::BottomState AppApplicationItem::bottomLineState() const
{
    return m_bottomState;
}
