#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

class TestControl;

// The stand-in start manager: "com.orvane.StartManager" at "/com/orvane/StartManager"
// with "Launch" (s) and "LaunchApp" (s, i, as). Every call is recorded as it arrived,
// whatever its argument types, and one of another signature is refused.
class StartManager : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.SessionManager";
    static constexpr const char *kPath = "/com/orvane/StartManager";
    static constexpr const char *kInterface = "com.orvane.StartManager";

    explicit StartManager(const QDBusConnection &bus, QObject *parent = nullptr);
    ~StartManager() override;

    // Registers the start manager object and the test control; the caller then claims the name.
    bool registerOnBus();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void answer(const QDBusMessage &message, const QString &signature);

    QDBusConnection m_bus;
    TestControl *m_control;
};
