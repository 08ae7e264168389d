#pragma once

#include "services/webclientbase.h"

// The web client of the wish list. Reached through CSingleton<WishListService>::getInstace() (no
// parent), which starts its worker thread; deleted by the application at quit.
class WishListService : public WebClientBase
{
    Q_OBJECT
public:
    explicit WishListService(QObject *parent = nullptr);
    ~WishListService() override;
};
