#pragma once

#include "common/dbusendpoint.h"

#include <QDBusConnection>
#include <QJsonDocument>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The serial number of a Pelix device, as the device helper daemon
// ("com.orvane.device.helper.daemon" on the system bus) reports it. A serial
// found is kept for the run; no answer, an error or an answer without a
// serial text is not kept, so the next question asks again.
//
// Threads: any. The waiting form blocks its caller for up to the call limit;
// the GUI thread uses the form without waiting.
class PelixSerialNumber : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kService = "com.orvane.device.helper.daemon";
    static constexpr const char *kPath = "/com/orvane/device/helper/daemon";
    static constexpr const char *kInterface = "com.orvane.device.helper.daemon";
    static constexpr int kDefaultTimeoutMs = 5000;

    // The process's query on the system bus, created on first use without a parent.
    static PelixSerialNumber *getInstance();

    explicit PelixSerialNumber(const QDBusConnection &bus = QDBusConnection::systemBus(),
                               QObject *parent = nullptr);
    ~PelixSerialNumber() override;

    // The serial number; empty when none is known. Asks the daemon
    // ("QueryDeviceInfo" with "pelix") unless one was found before.
    QString getSerialNumber();
    // The same question without waiting: `done` runs once, from the event
    // loop of `context`'s thread (never inside this call), and not at all
    // once `context` is gone. `context` must not be null.
    using SerialHandler = std::function<void(const QString &serialNumber)>;
    void getSerialNumber(QObject *context, SerialHandler done);

    // The serial in a parsed answer: {"pelix": {"sn": "<serial>"}}; empty
    // in every other form.
    QString parseJson(const QJsonDocument &doc) const;

    // The limit of each call; a question without waiting keeps the limit in
    // force when it was asked.
    void setCallTimeoutMs(int ms);

private:
    struct Cache;

    DBusEndpoint endpoint() const;

    mutable QMutex m_mutex;
    DBusEndpoint m_interface; // guarded by m_mutex
    // Shared with the answers still on their way, which may outlive this object.
    std::shared_ptr<Cache> m_serialNumber;
};
