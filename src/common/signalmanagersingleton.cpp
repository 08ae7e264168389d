#include "common/signalmanagersingleton.h"

#include <QCoreApplication>
#include <QThread>

SignalManagerSingleton::SignalManagerSingleton()
{
    StoreService::registerMetaTypes();
    // A first call from a worker thread must not tie the hub to a thread that
    // ends; the move is done before the instance is published.
    if (QCoreApplication *app = QCoreApplication::instance())
        moveToThread(app->thread());
}

SignalManagerSingleton *SignalManagerSingleton::getInstance()
{
    return CSingleton<SignalManagerSingleton>::getInstace();
}
