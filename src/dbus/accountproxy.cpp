/*
 * Chooses the account client's bus address by system edition and keeps the access token in one
 * mutex-guarded place. The token functions are static and do not touch the singleton, so a worker
 * thread can use them without creating it.
 */
#include "dbus/accountproxy.h"

#include <rvk/core/dsysinfo.h>

#include "common/utils.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

struct Token
{
    QMutex mutex;
    QString value;
};

Token &token()
{
    static Token stored;
    return stored;
}

} // namespace

AccountProxy::AccountProxy() = default;

AccountProxy *AccountProxy::instance()
{
    static AccountProxy proxy;
    return &proxy;
}

AccountClientAddress AccountProxy::accountClient(int edition)
{
    if (edition == Rvk::Core::DSysInfo::ZelHome) {
        return {QStringLiteral("com.orvane.home.sync.Client"), QStringLiteral("/com/orvane/home/sync/Client"),
                QStringLiteral("com.orvane.home.sync.Client")};
    }
    // Any edition other than Home ends here, including a value the program does not know.
    return {QStringLiteral("com.orvane.orvaneid.Client"), QStringLiteral("/com/orvane/orvaneid/Client"),
            QStringLiteral("com.orvane.orvaneid.Client")};
}

AccountClientAddress AccountProxy::accountClient()
{
    return accountClient(Utils::getSystemEditionForActive());
}

QString AccountProxy::getToken()
{
    Token &stored = token();
    const QMutexLocker locker(&stored.mutex);
    // The copy is made before the locker goes out of scope, so a concurrent setToken() cannot
    // change it halfway.
    return stored.value;
}

void AccountProxy::setToken(const QString &value)
{
    Token &stored = token();
    const QMutexLocker locker(&stored.mutex);
    stored.value = value;
}
