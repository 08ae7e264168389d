#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QString>

// The stand-in installer tool of the compatibility engine:
// "com.orvane.OrvaneTesseldock" at "/com/orvane/OrvaneTesseldock" with the
// read-only property "clientVersion" (s) and the methods "installProgram"
// (s, s) and "showMainWindow" (). Every call is recorded as it arrived; one
// of another signature is refused. Nothing is installed or shown.
class Tesseldock : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.OrvaneTesseldock";
    static constexpr const char *kPath = "/com/orvane/OrvaneTesseldock";
    static constexpr const char *kInterface = "com.orvane.OrvaneTesseldock";
    static constexpr const char *kDefaultVersion = "1.0.0";

    explicit Tesseldock(const QDBusConnection &bus, QObject *parent = nullptr);
    ~Tesseldock() override;

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void answerProperties(const QDBusMessage &message);

    QString m_clientVersion;
};
