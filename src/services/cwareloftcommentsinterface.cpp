#include "services/cwareloftcommentsinterface.h"

#include "common/csingleton.h"

CWareloftCommentsInterface::CWareloftCommentsInterface(QObject *parent)
    : WebClientBase(QStringLiteral("comments-client"), parent)
{
    start();
}

CWareloftCommentsInterface::~CWareloftCommentsInterface()
{
    CSingleton<CWareloftCommentsInterface>::forget(this);
}
