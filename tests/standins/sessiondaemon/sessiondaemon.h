#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

class TestControl;

// The stand-in session plug-in: "com.orvane.wareloft.daemon" at "/com/orvane/wareloft/daemon"
// with "Instance" (no arguments), the client's wake-up. Every call is recorded as it arrived;
// one of another signature is refused.
class SessionDaemon : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.wareloft.daemon";
    static constexpr const char *kPath = "/com/orvane/wareloft/daemon";
    static constexpr const char *kInterface = "com.orvane.wareloft.daemon";

    explicit SessionDaemon(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SessionDaemon() override;

    // Registers the plug-in object and the test control; the caller then claims the name.
    bool registerOnBus();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_bus;
    TestControl *m_control;
};
