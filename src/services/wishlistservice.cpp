#include "services/wishlistservice.h"

#include "common/csingleton.h"

WishListService::WishListService(QObject *parent)
    : WebClientBase(QStringLiteral("wishlist-client"), parent)
{
    start();
}

WishListService::~WishListService()
{
    CSingleton<WishListService>::forget(this);
}
