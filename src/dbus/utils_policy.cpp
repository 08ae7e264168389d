// The administrator's install policy, as the Utils helpers ask it.

#include "dbus/utils_daemonlink.h"

#include "common/signalmanagersingleton.h"
#include "dbus/hierarchicalcontrolinterface.h"

#include <QMetaObject>

// Without a policy object, installing is allowed. The signal is sent only for a refusal, and only
// if the caller asked for it.
bool Utils::checkHierarchicalControlAllowInstall(bool notify)
{
    HierarchicalControlInterface *policy = HierarchicalControlInterface::instance();
    const bool allowed = !policy || policy->allowInstall();
    if (!allowed && notify)
        Q_EMIT SignalManagerSingleton::getInstance()->sigDisallowInstall();
    return allowed;
}

void Utils::checkHierarchicalControlAllowInstall(QObject *context, bool notify,
                                                 std::function<void(bool allowed)> done)
{
    // The refusal signal goes out before `done`, and `done` may be empty.
    auto finish = [notify, done = std::move(done)](bool allowed) {
        if (!allowed && notify)
            Q_EMIT SignalManagerSingleton::getInstance()->sigDisallowInstall();
        if (done)
            done(allowed);
    };
    HierarchicalControlInterface *policy = HierarchicalControlInterface::instance();
    if (!policy) {
        // Queued so that `done` does not run inside this call even though the answer is already
        // known. If `context` is destroyed first, Qt drops the call.
        QMetaObject::invokeMethod(context, [finish]() { finish(true); }, Qt::QueuedConnection);
        return;
    }
    policy->allowInstall(context, std::move(finish));
}
