#include "services/cappscoreservicesinterface.h"

#include "common/csingleton.h"

CAppScoreServicesInterface::CAppScoreServicesInterface(QObject *parent)
    : WebClientBase(QStringLiteral("score-client"), parent)
{
    start();
}

CAppScoreServicesInterface::~CAppScoreServicesInterface()
{
    CSingleton<CAppScoreServicesInterface>::forget(this);
}
