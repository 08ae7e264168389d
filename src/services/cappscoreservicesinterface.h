#pragma once

#include "services/webclientbase.h"

// The web client of application scores. Reached through
// CSingleton<CAppScoreServicesInterface>::getInstace() (no parent), which starts its worker
// thread; deleted by the application at quit.
class CAppScoreServicesInterface : public WebClientBase
{
    Q_OBJECT
public:
    explicit CAppScoreServicesInterface(QObject *parent = nullptr);
    ~CAppScoreServicesInterface() override;
};
