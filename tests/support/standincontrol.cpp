#include "standincontrol.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <signal.h>
#include <sys/types.h>

namespace {

const QString kControlPath = QStringLiteral("/testcontrol");
const QString kControlInterface = QStringLiteral("com.home.wareloft.testcontrol");

// Turns one JSON object with a D-Bus type code and a value into a QVariant of the matching C++
// type: type u with value 7 becomes uint 7. Anything that is no such object has neither field and
// gives an invalid QVariant.
QVariant decodeTyped(const QJsonValue &typed)
{
    const QString type = typed.toObject().value(QStringLiteral("type")).toString();
    const QJsonValue value = typed.toObject().value(QStringLiteral("value"));
    if (type == QLatin1String("s") || type == QLatin1String("o") || type == QLatin1String("g"))
        return value.toString();
    if (type == QLatin1String("b"))
        return value.toBool();
    // The narrower integer types n, q and y are widened to int, so a test compares them with plain
    // int values.
    if (type == QLatin1String("i") || type == QLatin1String("n") || type == QLatin1String("q") || type == QLatin1String("y"))
        return int(value.toInteger());
    if (type == QLatin1String("u"))
        return uint(value.toInteger());
    // toInteger() keeps 64-bit whole numbers exact where a double would round them, for example
    // above 2 to the power of 53.
    if (type == QLatin1String("x"))
        return qlonglong(value.toInteger());
    if (type == QLatin1String("t"))
        return qulonglong(value.toInteger());
    if (type == QLatin1String("d"))
        return value.toDouble();
    if (type == QLatin1String("as")) {
        QStringList list;
        for (const QJsonValue &item : value.toArray())
            list.append(item.toString());
        return list;
    }
    // The value of a variant is itself a typed object, so one more round unwraps it and the caller
    // gets the inner value.
    if (type == QLatin1String("v"))
        return decodeTyped(value);
    return value.toVariant();
}

// Typed values travel as variants, so each keeps its own D-Bus type.
QVariant variantList(const QVariantList &values)
{
    // The list stays a single argument beside the method or signal name instead of being spread
    // over several.
    return QVariant::fromValue(values);
}

} // namespace

StandinControl::StandinControl(const QString &serviceName, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_serviceName(serviceName)
    , m_bus(bus)
{
    m_bus.connect(m_serviceName, kControlPath, kControlInterface, QStringLiteral("CallReceived"), this,
                  SLOT(onCallReceived(QString, QString)));
}

StandinControl::~StandinControl()
{
    // Names the same service, path, interface, signal and slot as the constructor, since a
    // disconnect only removes a connection that matches in all of them.
    m_bus.disconnect(m_serviceName, kControlPath, kControlInterface, QStringLiteral("CallReceived"), this,
                     SLOT(onCallReceived(QString, QString)));
}

QString StandinControl::serviceName() const
{
    return m_serviceName;
}

QDBusConnection StandinControl::bus() const
{
    return m_bus;
}

QString StandinControl::lastError() const
{
    return m_lastError;
}

// Gives the bus name that the reply came from; the recorded calls in that reply are not used.
// Empty when the call fails.
QString StandinControl::owner()
{
    // A control call activates the stand-in; its reply comes from the owner.
    QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, kControlPath, kControlInterface,
                                                       QStringLiteral("Calls"));
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // Some D-Bus errors carry no text, so the error name stands in for it.
        m_lastError = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return {};
    }
    return reply.service();
}

QVariantList StandinControl::decodeArgs(const QString &argsJson)
{
    QVariantList args;
    for (const QJsonValue &typed : QJsonDocument::fromJson(argsJson.toUtf8()).array())
        args.append(decodeTyped(typed));
    return args;
}

// Fetches the whole record anew each time, in the order the service lists it. An empty list can
// mean no calls or a failed request.
QList<StandinCall> StandinControl::calls() const
{
    const QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, kControlPath, kControlInterface,
                                                             QStringLiteral("Calls"));
    const QDBusReply<QString> reply = m_bus.call(call);
    if (!reply.isValid()) {
        m_lastError = reply.error().message();
        return {};
    }
    QList<StandinCall> result;
    for (const QJsonValue &entry : QJsonDocument::fromJson(reply.value().toUtf8()).array()) {
        const QJsonObject object = entry.toObject();
        StandinCall recorded;
        recorded.method = object.value(QStringLiteral("method")).toString();
        recorded.path = object.value(QStringLiteral("path")).toString();
        for (const QJsonValue &typed : object.value(QStringLiteral("args")).toArray())
            recorded.args.append(decodeTyped(typed));
        result.append(recorded);
    }
    return result;
}

QList<StandinCall> StandinControl::calls(const QString &method) const
{
    QList<StandinCall> result;
    for (const StandinCall &recorded : calls()) {
        if (recorded.method == method)
            result.append(recorded);
    }
    return result;
}

bool StandinControl::clearCalls()
{
    return command(QStringLiteral("ClearCalls"), {});
}

// Succeeds once the service has recorded at least `count` calls of `method`, including those made
// before this was called; a count of 0 succeeds at once.
bool StandinControl::waitForCall(const QString &method, int timeoutMs, int count)
{
    // The spy is in place before the first look, so no announcement slips between the two.
    QSignalSpy spy(this, &StandinControl::callReceived);
    const QDeadlineTimer deadline(timeoutMs);
    while (calls(method).size() < count) {
        // Each round waits only for what is left of the limit: with 1000 ms, an announcement after
        // 300 ms leaves about 700 for the next. A call of another method also ends the wait, so
        // the list is read again each time.
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return false;
        spy.clear();
        // One last look after the time ran out counts a call that was recorded without its
        // announcement having arrived.
        if (!spy.wait(int(remaining)) && calls(method).size() < count)
            return false;
    }
    return true;
}

bool StandinControl::scriptReply(const QString &method, const QVariantList &reply)
{
    return command(QStringLiteral("ScriptReply"), {method, variantList(reply)});
}

bool StandinControl::scriptError(const QString &method, const QString &errorName, const QString &errorMessage)
{
    return command(QStringLiteral("ScriptError"), {method, errorName, errorMessage});
}

bool StandinControl::scriptDelay(const QString &method, int delayMs)
{
    return command(QStringLiteral("ScriptDelay"), {method, delayMs});
}

bool StandinControl::holdReplies(const QString &method)
{
    return command(QStringLiteral("HoldReplies"), {method});
}

// Takes no method name, unlike holdReplies(). A failed call gives -1, which keeps 0 free as a real
// answer.
int StandinControl::releaseReplies()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, kControlPath, kControlInterface,
                                                             QStringLiteral("ReleaseReplies"));
    const QDBusReply<int> reply = m_bus.call(call);
    if (!reply.isValid()) {
        m_lastError = reply.error().message();
        return -1;
    }
    return reply.value();
}

bool StandinControl::clearScript(const QString &method)
{
    return command(QStringLiteral("ClearScript"), {method});
}

bool StandinControl::emitDaemonSignal(const QString &name, const QVariantList &args)
{
    return command(QStringLiteral("EmitSignal"), {name, variantList(args)});
}

bool StandinControl::configure(const QString &key, const QVariant &value)
{
    // Wrapped so that the argument has the D-Bus type v whatever the value is: an int and a JSON
    // text fit the same control method.
    return command(QStringLiteral("Configure"), {key, QVariant::fromValue(QDBusVariant(value))});
}

bool StandinControl::reset()
{
    return command(QStringLiteral("Reset"), {});
}

// Ends the process with a signal instead of a control call, so the service gets no chance to clean
// up or answer. Needs the run folder from the environment and the service's pid file in it.
bool StandinControl::kill()
{
    const QString runDir = qEnvironmentVariable("WARELOFT_BUS_RUN_DIR");
    QFile pidFile(runDir + QStringLiteral("/pids/") + m_serviceName + QStringLiteral(".pid"));
    if (runDir.isEmpty() || !pidFile.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("No pid file of %1").arg(m_serviceName);
        return false;
    }
    bool ok = false;
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong(&ok));
    pidFile.close();
    // Zero and negative numbers are refused because kill() would take them for process groups,
    // zero being the test's own.
    if (!ok || pid <= 0 || ::kill(pid, SIGKILL) != 0) {
        m_lastError = QStringLiteral("Cannot kill %1").arg(m_serviceName);
        return false;
    }
    // The harness would otherwise signal the pid again at the end, when it may be another's.
    pidFile.remove();
    m_lastError.clear();
    return true;
}

bool StandinControl::failInstall(const QString &packageKey, const QString &phase, int code, const QString &message)
{
    const QJsonObject failure{{QStringLiteral("package"), packageKey},
                              {QStringLiteral("phase"), phase},
                              {QStringLiteral("code"), code},
                              {QStringLiteral("message"), message}};
    // Sent as one JSON text, so all four fields arrive in a single call.
    return configure(QStringLiteral("failOperation"),
                     QString::fromUtf8(QJsonDocument(failure).toJson(QJsonDocument::Compact)));
}

bool StandinControl::setStepInterval(int ms)
{
    return configure(QStringLiteral("stepInterval"), ms);
}

// `stepMs` travels inside this operation's own object, apart from the separate key that
// setStepInterval() sets.
bool StandinControl::runOperation(const QString &packageKey, const QString &phase, qint64 downloadedSize,
                                  int stepMs)
{
    const QJsonObject running{{QStringLiteral("package"), packageKey},
                              {QStringLiteral("phase"), phase},
                              {QStringLiteral("downloadedSize"), downloadedSize},
                              {QStringLiteral("stepInterval"), stepMs}};
    return configure(QStringLiteral("runningOperation"),
                     QString::fromUtf8(QJsonDocument(running).toJson(QJsonDocument::Compact)));
}

// The text goes out unchanged; it is not parsed here, so a malformed fixture is not noticed on
// this side.
bool StandinControl::loadPackages(const QString &fixtureJson)
{
    return configure(QStringLiteral("packages"), fixtureJson);
}

bool StandinControl::emitConfigNodeStatus(const QString &nodeName, const QString &status)
{
    const QJsonObject report{{QStringLiteral("node"), nodeName}, {QStringLiteral("status"), status}};
    return configure(QStringLiteral("configNodeStatus"),
                     QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)));
}

void StandinControl::onCallReceived(const QString &method, const QString &argsJson)
{
    // Uses the same decoding as calls(), so the arguments in the signal have the same types as
    // those in the record.
    Q_EMIT callReceived(method, decodeArgs(argsJson));
}

// Sends one control call and waits for its reply, whose content is dropped: only success or
// failure counts. The types in `args` decide the D-Bus signature of the call, so they have to
// match what the control method takes.
bool StandinControl::command(const QString &method, const QVariantList &args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_serviceName, kControlPath, kControlInterface, method);
    call.setArguments(args);
    const QDBusMessage reply = m_bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_lastError = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
        return false;
    }
    m_lastError.clear();
    return true;
}
