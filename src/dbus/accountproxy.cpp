#include "dbus/accountproxy.h"

#include <rvk/core/dsysinfo.h>

#include "common/utils.h"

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
    return {QStringLiteral("com.orvane.orvaneid.Client"), QStringLiteral("/com/orvane/orvaneid/Client"),
            QStringLiteral("com.orvane.orvaneid.Client")};
}

AccountClientAddress AccountProxy::accountClient()
{
    return accountClient(Utils::getSystemEditionForActive());
}
