#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

class TestControl;

// The stand-in device helper daemon ("com.orvane.device.helper.daemon").
class DeviceHelper : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.device.helper.daemon";
    static constexpr const char *kPath = "/com/orvane/device/helper/daemon";
    static constexpr const char *kInterface = "com.orvane.device.helper.daemon";
    static constexpr const char *kStartAnswer = "{\"pelix\":{\"sn\":\"PX2026-000417\",\"model\":\"Pelix 14\"}}";

    explicit DeviceHelper(const QDBusConnection &bus, QObject *parent = nullptr);
    bool registerOnBus();

public Q_SLOTS:
    // The JSON text of the device family's facts; an error for any family but "pelix".
    QString QueryDeviceInfo(const QString &family);

private:
    QString configure(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    TestControl *m_control;
    QString m_answer;
};
