#pragma once

#include <QString>

// The screen-lock service in its two generations: the older name that some
// desktops still run, and the newer one (with a "1"). In each the interface
// is named as the service. Every file that includes this holds its own copies.
static const QString kLockServiceName = QStringLiteral("com.orvane.tlx.LockService");
static const QString kLockServicePath = QStringLiteral("/com/orvane/tlx/LockService");
static const QString kLockServiceInterface = QStringLiteral("com.orvane.tlx.LockService");
static const QString kLockService1Name = QStringLiteral("org.orvane.tlx.LockService1");
static const QString kLockService1Path = QStringLiteral("/org/orvane/tlx/LockService1");
static const QString kLockService1Interface = QStringLiteral("org.orvane.tlx.LockService1");

// One generation's names.
struct LockServiceForm
{
    QString service;
    QString path;
    QString interface;
};

// The newer generation when its name is activatable (`newerActivatable`),
// else the older one.
inline LockServiceForm lockServiceForm(bool newerActivatable)
{
    return newerActivatable ? LockServiceForm{kLockService1Name, kLockService1Path, kLockService1Interface}
                            : LockServiceForm{kLockServiceName, kLockServicePath, kLockServiceInterface};
}
