#include "dbus/lockservice.h"

LockServiceNames LockServiceNames::current()
{
    return {QStringLiteral("org.orvane.tlx.LockService1"), QStringLiteral("/org/orvane/tlx/LockService1"),
            QStringLiteral("org.orvane.tlx.LockService1")};
}

LockServiceNames LockServiceNames::legacy()
{
    return {QStringLiteral("com.orvane.tlx.LockService"), QStringLiteral("/com/orvane/tlx/LockService"),
            QStringLiteral("com.orvane.tlx.LockService")};
}
