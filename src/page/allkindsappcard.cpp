#include "page/allkindsappcard.h"

#include "routing/pageitemfactory.h"

bool AllKindsAppCard::__init__ = AllKindsAppCard::initRegisted();

AllKindsAppCard::AllKindsAppCard(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("AllKindsAppCard"));
    connect(this, &AllKindsAppCard::sigBackToTopClicked, this, &AllKindsAppCard::slotBackToTopClicked);
    connect(this, &AllKindsAppCard::sigMouseWheelRolled, this, &AllKindsAppCard::slotMouseWheelRolled);
}

PageItem *AllKindsAppCard::init(QWidget *parent)
{
    return new AllKindsAppCard(parent);
}

bool AllKindsAppCard::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("category"), &AllKindsAppCard::init);
    return true;
}

void AllKindsAppCard::loadConfigData(const StoreService::_Total_Category_Card &card)
{
    m_card = card;
}

StoreService::_Total_Category_Card AllKindsAppCard::configData() const
{
    return m_card;
}

void AllKindsAppCard::slotBackToTopClicked()
{
}

void AllKindsAppCard::slotMouseWheelRolled(QWheelEvent *event)
{
    Q_UNUSED(event)
}
