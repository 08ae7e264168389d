#pragma once

#include <QString>
#include <QVariantMap>

// The proxy environment as the package daemon takes it, and as the log may show it.
namespace ProxyReport {

// Compact JSON, members in key order.
QString json(const QVariantMap &environment);
// The keys that are set, each with the host and port of its value only:
// proxy addresses carry credentials.
QString describe(const QVariantMap &environment);

} // namespace ProxyReport
