#include "page/mywishlistpage.h"

#include "routing/pageitemfactory.h"

bool MyWishListPage::__init__ = MyWishListPage::initRegisted();

MyWishListPage::MyWishListPage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MyWishListPage"));
}

PageItem *MyWishListPage::init(QWidget *parent)
{
    return new MyWishListPage(parent);
}

bool MyWishListPage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("wishlist"), &MyWishListPage::init);
    return true;
}
