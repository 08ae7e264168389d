#pragma once

// Starts the client's login service for a test, as the window does: the
// client's bus service registered (the account client stand-in calls it
// back), the service made on its thread with a token time-out long enough
// for a loaded machine. Only what links the client library includes this.
#include "app/dbusmanager.h"
#include "services/account/accountmanager.h"
#include "services/account/accountproxy.h"

#include <QMetaObject>

namespace LoginService {

// Null when the client's bus name could not be taken.
inline AccountProxy *start(int tokenTimeoutMs = 10000)
{
    if (DBusManager::instance()->registerDBus() != DBusManager::Registration::Registered)
        return nullptr;
    AccountProxy *account = AccountProxy::instance();
    QMetaObject::invokeMethod(
        account->manager(),
        [manager = account->manager(), tokenTimeoutMs] {
            manager->init();
            manager->setTokenTimeoutMs(tokenTimeoutMs);
        },
        Qt::BlockingQueuedConnection);
    return account;
}

} // namespace LoginService
