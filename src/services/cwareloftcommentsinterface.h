#pragma once

#include "services/webclientbase.h"

// The web client of comments and replies. Reached through
// CSingleton<CWareloftCommentsInterface>::getInstace() (no parent), which starts its worker
// thread; deleted by the application at quit.
class CWareloftCommentsInterface : public WebClientBase
{
    Q_OBJECT
public:
    explicit CWareloftCommentsInterface(QObject *parent = nullptr);
    ~CWareloftCommentsInterface() override;
};
