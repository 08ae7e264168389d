#include "services/cservicesinterfaceex.h"

#include "common/csingleton.h"

CServicesInterfaceEx::CServicesInterfaceEx(QObject *parent)
    : WebClientBase(QStringLiteral("catalogue-client"), parent)
{
    start();
}

CServicesInterfaceEx::~CServicesInterfaceEx()
{
    CSingleton<CServicesInterfaceEx>::forget(this);
}
