#pragma once

#include "services/webclientbase.h"

// The catalogue web client: navigation, tab pages, lists and search of the store server. So far
// only its frame, the worker thread its requests run on. Reached through
// CSingleton<CServicesInterfaceEx>::getInstace() (no parent), which starts its worker thread;
// deleted by the application at quit.
class CServicesInterfaceEx : public WebClientBase
{
    Q_OBJECT
public:
    explicit CServicesInterfaceEx(QObject *parent = nullptr);
    ~CServicesInterfaceEx() override;
};
