#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QString>

// The stand-in session plug-in: "com.orvane.wareloft.daemon" at "/com/orvane/wareloft/daemon"
// with "Instance" (no arguments), the client's wake-up. Every call is recorded as it arrived;
// one of another signature is refused.
class SessionDaemon : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.wareloft.daemon";
    static constexpr const char *kPath = "/com/orvane/wareloft/daemon";
    static constexpr const char *kInterface = "com.orvane.wareloft.daemon";

    explicit SessionDaemon(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SessionDaemon() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

};
