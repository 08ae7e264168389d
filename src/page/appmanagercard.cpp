#include "page/appmanagercard.h"

#include "routing/pageitemfactory.h"

bool AppManagerCard::__init__ = AppManagerCard::initRegisted();

AppManagerCard::AppManagerCard(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("AppManagerCard"));
}

PageItem *AppManagerCard::init(QWidget *parent)
{
    return new AppManagerCard(parent);
}

bool AppManagerCard::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("manager"), &AppManagerCard::init);
    return true;
}
