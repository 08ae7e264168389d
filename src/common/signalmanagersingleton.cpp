#include "common/signalmanagersingleton.h"

#include <QCoreApplication>
#include <QThread>

SignalManagerSingleton *SignalManagerSingleton::m_signalManagerSingleton = nullptr;

SignalManagerSingleton::SignalManagerSingleton()
{
    StoreService::registerMetaTypes();
}

SignalManagerSingleton *SignalManagerSingleton::getInstance()
{
    // The guard of the local static makes the first call safe from any thread
    // and publishes the pointer to every later caller.
    static SignalManagerSingleton *const hub = [] {
        auto *created = new SignalManagerSingleton;
        // A first call from a worker thread must not tie the hub to a thread
        // that ends.
        if (QCoreApplication *app = QCoreApplication::instance())
            created->moveToThread(app->thread());
        m_signalManagerSingleton = created;
        return created;
    }();
    return hub;
}
