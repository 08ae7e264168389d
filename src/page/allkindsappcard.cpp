#include "page/allkindsappcard.h"

#include "routing/pageitemfactory.h"

bool AllKindsAppCard::__init__ = AllKindsAppCard::initRegisted();

AllKindsAppCard::AllKindsAppCard(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("AllKindsAppCard"));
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
