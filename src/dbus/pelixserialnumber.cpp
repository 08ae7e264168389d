/*
 * Asks the device helper daemon for a serial number over D-Bus, either blocking or with a
 * callback, and remembers the first one found. Both forms look in the Cache first, then take a
 * copy of the endpoint, check that the service is valid and send the query; Cache::take reads the
 * reply and stores the serial. One mutex guards the endpoint and another the serial, and neither
 * is held during a call on the bus.
 */
#include "dbus/pelixserialnumber.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"

#include <QJsonObject>
#include <QMutexLocker>
#include <QPointer>

namespace {

const QString kQueryMethod = QStringLiteral("QueryDeviceInfo");
const QString kDeviceFamily = QStringLiteral("pelix");

void warnInvalid(const QString &service)
{
    qCWarning(logMain()).noquote()
        << QStringLiteral("D-Bus interface %1 is NOT valid, returning empty serial number").arg(service);
}

} // namespace

// The serial found, empty until then.
struct PelixSerialNumber::Cache
{
    QMutex mutex;
    QString serialNumber; // guarded by mutex

    QString known()
    {
        // The text is copied out under the lock, so callers can use it while another thread stores
        // a serial.
        const QMutexLocker locker(&mutex);
        return serialNumber;
    }

    // Reads the daemon's reply; keeps a serial found and returns it.
    QString take(const QDBusMessage &reply)
    {
        if (reply.type() != QDBusMessage::ReplyMessage) {
            qCWarning(logMain()).noquote() << QStringLiteral("QueryDeviceInfo interface error:") << reply.errorMessage();
            return QString();
        }
        if (reply.arguments().isEmpty())
            return QString();
        const QString answer = reply.arguments().constFirst().toString();
        qCDebug(logMain()).noquote() << QStringLiteral("QueryDeviceInfo:") << LogText::cut(answer);
        // A reply that is not JSON gives a null document, which parse turns into an empty text, so
        // nothing is stored.
        const QString serial = parse(QJsonDocument::fromJson(answer.toUtf8()));
        if (serial.isEmpty())
            return QString();
        const QMutexLocker locker(&mutex);
        // A serial that another question found meanwhile stays.
        if (serialNumber.isEmpty())
            serialNumber = serial;
        // Returns the stored serial, not the one just read, so that questions running side by side
        // give the same answer.
        return serialNumber;
    }

    static QString parse(const QJsonDocument &doc)
    {
        if (doc.isEmpty() || !doc.isObject())
            return QString();
        const QJsonValue family = doc.object().value(kDeviceFamily);
        if (!family.isObject())
            return QString();
        // Only a JSON string counts: {"pelix": {"sn": "A1"}} gives "A1", while a number under "sn"
        // gives an empty text.
        const QJsonValue serial = family.toObject().value(QStringLiteral("sn"));
        return serial.isString() ? serial.toString() : QString();
    }
};

PelixSerialNumber *PelixSerialNumber::getInstance()
{
    return CSingleton<PelixSerialNumber>::getInstace();
}

PelixSerialNumber::PelixSerialNumber(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_interface(bus, QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  kDefaultTimeoutMs)
    , m_serialNumber(std::make_shared<Cache>())
{
}

PelixSerialNumber::~PelixSerialNumber()
{
    CSingleton<PelixSerialNumber>::forget(this);
}

void PelixSerialNumber::setCallTimeoutMs(int ms)
{
    const QMutexLocker locker(&m_mutex);
    m_interface.setTimeoutMs(ms);
}

DBusEndpoint PelixSerialNumber::endpoint() const
{
    // The caller gets a copy and works on it without the lock, so a slow call does not hold up
    // setCallTimeoutMs.
    const QMutexLocker locker(&m_mutex);
    return m_interface;
}

QString PelixSerialNumber::parseJson(const QJsonDocument &doc) const
{
    return Cache::parse(doc);
}

QString PelixSerialNumber::getSerialNumber()
{
    const QString known = m_serialNumber->known();
    if (!known.isEmpty())
        return known;
    const DBusEndpoint daemon = endpoint();
    if (!daemon.isValid()) {
        warnInvalid(daemon.service());
        return QString();
    }
    // Two threads may both get here before a serial is known; each then asks the daemon, and take
    // settles which serial stays.
    return m_serialNumber->take(daemon.call(kQueryMethod, {kDeviceFamily}));
}

void PelixSerialNumber::getSerialNumber(QObject *context, SerialHandler done)
{
    const QString known = m_serialNumber->known();
    if (!known.isEmpty()) {
        QMetaObject::invokeMethod(context, [known, done = std::move(done)]() { done(known); }, Qt::QueuedConnection);
        return;
    }
    const DBusEndpoint daemon = endpoint();
    // The callbacks below hold the cache and a copy of the endpoint instead of this object, which
    // may be destroyed before the reply comes.
    const std::shared_ptr<Cache> cache = m_serialNumber;
    const QPointer<QObject> guard(context);
    daemon.checkValid(context, [daemon, cache, guard, done = std::move(done)](bool valid) {
        if (!valid) {
            warnInvalid(daemon.service());
            done(QString());
            return;
        }
        // The context may have gone while the validity check was under way; the query is then not
        // sent.
        if (!guard)
            return;
        daemon.asyncCall(kQueryMethod, {kDeviceFamily}, guard,
                         [cache, done](const QDBusMessage &reply) { done(cache->take(reply)); });
    });
}
