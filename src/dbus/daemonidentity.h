#pragma once

#include <QString>

// The package daemon's identity on the system bus. Every file that includes
// this holds its own copies, built before main.
static const QString kWareloftDaemonServiceName = QStringLiteral("com.home.wareloft.daemon");
static const QString kWareloftDaemonServicePath = QStringLiteral("/wareloft");
static const QString kWareloftDaemonServiceInterface = QStringLiteral("com.home.wareloft.daemon.interface");

// The identity this client gives as the first argument of its package operations.
static constexpr char kClientIdentity[] = "orvane-ware-loft";
