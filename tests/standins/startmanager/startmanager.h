#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QString>

// The stand-in start manager: "com.orvane.StartManager" at "/com/orvane/StartManager"
// with "Launch" (s) and "LaunchApp" (s, i, as). Every call is recorded as it arrived,
// whatever its argument types, and one of another signature is refused.
class StartManager : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.SessionManager";
    static constexpr const char *kPath = "/com/orvane/StartManager";
    static constexpr const char *kInterface = "com.orvane.StartManager";

    explicit StartManager(const QDBusConnection &bus, QObject *parent = nullptr);
    ~StartManager() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

};
