#include "page/appupdatepage.h"

#include "routing/pageitemfactory.h"

bool AppUpdatePage::__init__ = AppUpdatePage::initRegisted();

AppUpdatePage::AppUpdatePage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("AppUpdatePage"));
}

PageItem *AppUpdatePage::init(QWidget *parent)
{
    return new AppUpdatePage(parent);
}

bool AppUpdatePage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("update"), &AppUpdatePage::init);
    return true;
}
