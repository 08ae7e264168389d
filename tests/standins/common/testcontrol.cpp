#include "testcontrol.h"

#include "testcontroladaptor.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(logStandinCategory, "wareloft.standin")

const QLoggingCategory &logStandin()
{
    return logStandinCategory();
}

namespace {

// Declared early because plainJson() and argumentJson() call each other for nested values.
QJsonValue plainJson(const QVariant &value);

// Turns the element at the argument's read position into JSON and moves past it. Containers
// recurse, so every begin call needs its matching end call before the next element is read.
QJsonValue argumentJson(const QDBusArgument &argument)
{
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        return plainJson(argument.asVariant());
    case QDBusArgument::VariantType: {
        QDBusVariant inner;
        argument >> inner;
        // A variant's type is not fixed by the outer signature, so it is written with its own
        // type.
        return TestControl::typedJson(inner.variant());
    }
    case QDBusArgument::ArrayType: {
        QJsonArray items;
        argument.beginArray();
        while (!argument.atEnd())
            items.append(argumentJson(argument));
        argument.endArray();
        return items;
    }
    case QDBusArgument::StructureType: {
        QJsonArray fields;
        argument.beginStructure();
        while (!argument.atEnd())
            fields.append(argumentJson(argument));
        argument.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        QJsonObject entries;
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            // Reading advances the position, so the key must be taken before the value.
            const QJsonValue key = argumentJson(argument);
            const QJsonValue value = argumentJson(argument);
            argument.endMapEntry();
            // JSON object keys are strings, so a numeric key such as 5 is stored as "5".
            entries.insert(key.isString() ? key.toString() : QString::number(key.toDouble()), value);
        }
        argument.endMap();
        return entries;
    }
    case QDBusArgument::MapEntryType:
    case QDBusArgument::UnknownType:
        break;
    }
    return QJsonValue();
}

// Gives the bare value without its type. Types that Qt has already unpacked are handled directly,
// and containers still in wire form go to argumentJson().
QJsonValue plainJson(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::ULongLong:
        return QJsonValue(static_cast<qint64>(value.toULongLong()));
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::QByteArray:
        // JSON has no binary type, so bytes become Base64 text; the signature "ay" beside it in
        // typedJson() tells it from a real string.
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return argumentJson(value.value<QDBusArgument>());
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return TestControl::typedJson(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    if (value.metaType() == QMetaType::fromType<QDBusSignature>())
        return value.value<QDBusSignature>().signature();
    // Each item of such a list was a variant of its own, so each keeps its own type.
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QJsonArray items;
        for (const QVariant &item : value.toList())
            items.append(TestControl::typedJson(item));
        return items;
    }
    return QJsonValue::fromVariant(value);
}

QString signatureOf(const QVariant &value)
{
    // A QDBusArgument can hold any container, so the signature comes from its content and not from
    // its C++ type.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    const char *signature = QDBusMetaType::typeToSignature(value.metaType());
    // A type unknown to the D-Bus type system has no signature and gives an empty string.
    return signature ? QString::fromLatin1(signature) : QString();
}

} // namespace

TestControl::TestControl(const QDBusConnection &bus, const QString &serviceObjectPath,
                         const QString &serviceInterface, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_serviceObjectPath(serviceObjectPath)
    , m_serviceInterface(serviceInterface)
{
}

TestControl::~TestControl() = default;

bool TestControl::registerOnBus()
{
    // The adaptor becomes a child of this object and must exist before registerObject(), whose
    // default options export adaptors and not this object's own slots.
    new TestControlAdaptor(this);
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this)) {
        qCWarning(logStandin()) << "Register test control failed:" << m_bus.lastError().message();
        return false;
    }
    return true;
}

void TestControl::setConfigureHandler(ConfigureHandler handler)
{
    m_configureHandler = std::move(handler);
}

void TestControl::setResetHandler(ResetHandler handler)
{
    m_resetHandler = std::move(handler);
}

// Pairs a value with its D-Bus signature, so that equal-looking numbers stay distinct: the int 5
// becomes {"type":"i","value":5}, while a 64-bit 5 has type "x".
QJsonValue TestControl::typedJson(const QVariant &argument)
{
    QJsonObject typed;
    typed.insert(QStringLiteral("type"), signatureOf(argument));
    typed.insert(QStringLiteral("value"), plainJson(argument));
    return typed;
}

// Must run once for each incoming call, before the service acts on it. If answered is true, the
// caller must send nothing more; otherwise it computes the result and applies delayMs itself.
TestControl::Decision TestControl::intercept(const QDBusMessage &call)
{
    QJsonArray args;
    for (const QVariant &argument : call.arguments())
        args.append(typedJson(argument));
    QJsonObject entry;
    entry.insert(QStringLiteral("method"), call.member());
    entry.insert(QStringLiteral("args"), args);
    entry.insert(QStringLiteral("path"), call.path());
    m_calls.append(entry);
    // Emitted after the call is stored, so a test that reacts to the signal finds it in Calls().
    // The signal carries the arguments but not the object path.
    Q_EMIT CallReceived(call.member(), QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));

    const auto script = m_scripts.constFind(call.member());
    // Without a script the default decision applies and the service answers by itself.
    if (script == m_scripts.constEnd())
        return {};
    // A caller that asked for no reply gets none, scripted or not.
    if (script->reply) {
        if (call.isReplyRequired())
            sendLater(call.createReply(*script->reply), script->replyDelayMs());
        // The delay is 0 because sendLater() has already applied the scripted one.
        return {true, 0};
    }
    if (!script->errorName.isEmpty()) {
        if (call.isReplyRequired())
            sendLater(call.createErrorReply(script->errorName, script->errorMessage), script->replyDelayMs());
        return {true, 0};
    }
    // The script holds only a delay or a hold, so the service still computes its own answer and
    // sends it through replyLater().
    return {false, script->replyDelayMs()};
}

void TestControl::replyLater(const QDBusMessage &call, const QVariantList &out, int delayMs)
{
    if (call.isReplyRequired())
        sendLater(call.createReply(out), delayMs);
}

// Sends the message now, after a delay or on release, and runs the optional callback right after
// sending.
void TestControl::sendLater(const QDBusMessage &message, int delayMs, std::function<void()> then)
{
    // Tested first, because kHeld is a marker and not a duration.
    if (delayMs == kHeld) {
        m_held.append({message, std::move(then)});
        return;
    }
    if (delayMs <= 0) {
        send(message, then);
        return;
    }
    // Using this object as the context cancels the timer if the object is destroyed first.
    QTimer::singleShot(delayMs, this, [this, message, then = std::move(then)]() { send(message, then); });
}

void TestControl::send(const QDBusMessage &message, const std::function<void()> &then)
{
    // An empty message: the caller wants no reply, only what follows it.
    if (message.type() != QDBusMessage::InvalidMessage)
        m_bus.send(message);
    if (then)
        then();
}

QString TestControl::Calls() const
{
    return QString::fromUtf8(QJsonDocument(m_calls).toJson(QJsonDocument::Compact));
}

void TestControl::ClearCalls()
{
    m_calls = QJsonArray();
}

// Replaces an earlier reply or error but keeps the method's delay and hold. An empty list is still
// a reply, one without arguments.
void TestControl::ScriptReply(const QString &method, const QVariantList &reply)
{
    Script &script = m_scripts[method];
    script.reply = reply;
    script.errorName.clear();
    script.errorMessage.clear();
}

void TestControl::ScriptError(const QString &method, const QString &errorName, const QString &errorMessage)
{
    // An empty name marks a script without an error in intercept(), so storing one would have no
    // effect.
    if (errorName.isEmpty()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("An error reply needs an error name"));
        return;
    }
    Script &script = m_scripts[method];
    // The reply must be cleared, since intercept() looks at it before the error.
    script.reply.reset();
    script.errorName = errorName;
    script.errorMessage = errorMessage;
}

void TestControl::ScriptDelay(const QString &method, int delayMs)
{
    // Negative delays become 0, so -5 means sending at once. A reply or error scripted earlier
    // stays.
    m_scripts[method].delayMs = qMax(0, delayMs);
}

// Holds the replies to later calls of this method; those already on a timer are not affected.
void TestControl::HoldReplies(const QString &method)
{
    m_scripts[method].held = true;
}

int TestControl::ReleaseReplies()
{
    // The list is emptied before sending, so a reply parked by a callback during the loop waits
    // for the next release and the loop runs over a fixed list. The method stays on hold for later
    // calls.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held &each : held)
        send(each.message, each.then);
    return int(held.size());
}

// Removes the reply, error, delay and hold together. Replies already parked in m_held stay there
// until released.
void TestControl::ClearScript(const QString &method)
{
    m_scripts.remove(method);
}

// Sends the signal as if the service object had emitted it, from that object's path and interface,
// with the name and arguments as given.
void TestControl::EmitSignal(const QString &name, const QVariantList &args)
{
    QDBusMessage signal = QDBusMessage::createSignal(m_serviceObjectPath, m_serviceInterface, name);
    signal.setArguments(args);
    if (!m_bus.send(signal))
        sendErrorReply(QDBusError::Failed, QStringLiteral("Cannot emit %1: %2").arg(name, m_bus.lastError().message()));
}

void TestControl::Configure(const QString &key, const QDBusVariant &value)
{
    // The handler reports success with an empty string; other text goes back to the test as an
    // InvalidArgs error.
    const QString error = m_configureHandler
        ? m_configureHandler(key, value.variant())
        : QStringLiteral("This stand-in has no settings");
    if (!error.isEmpty())
        sendErrorReply(QDBusError::InvalidArgs, error);
}

void TestControl::Reset()
{
    m_calls = QJsonArray();
    m_scripts.clear();
    m_held.clear();
    if (m_resetHandler)
        m_resetHandler();
}
