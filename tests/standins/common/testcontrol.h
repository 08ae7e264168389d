#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <optional>

const QLoggingCategory &logStandin();

// The test side of a stand-in service ("com.home.wareloft.testcontrol" at "/testcontrol").
// It records every call the service's own object receives, holds the replies, errors and
// delays a test scripted for a method, emits signals of the service's interface on request
// and passes stand-in specific settings to the stand-in.
class TestControl : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    static constexpr const char *kObjectPath = "/testcontrol";
    static constexpr const char *kInterface = "com.home.wareloft.testcontrol";

    // Answers "Configure": an empty text accepts the setting, any other text is the error message.
    using ConfigureHandler = std::function<QString(const QString &key, const QVariant &value)>;
    using ResetHandler = std::function<void()>;

    // serviceObjectPath and serviceInterface name the service's own object and interface,
    // from which EmitSignal sends.
    TestControl(const QDBusConnection &bus, const QString &serviceObjectPath,
                const QString &serviceInterface, QObject *parent = nullptr);
    ~TestControl() override;

    // Creates the D-Bus adaptor and registers this object at kObjectPath.
    bool registerOnBus();

    void setConfigureHandler(ConfigureHandler handler);
    void setResetHandler(ResetHandler handler);

    // A delay that lasts until the test releases the held replies.
    static constexpr int kHeld = -1;

    // How a received call is to be answered.
    struct Decision
    {
        bool answered = false; // a scripted reply or error has been sent (or is on its way)
        int delayMs = 0;       // otherwise: hold the service's own reply back this long, or kHeld
    };
    // Records the call and announces it; sends the scripted answer when there is one.
    Decision intercept(const QDBusMessage &call);
    // Sends a method return for call after delayMs (kHeld: once released).
    void replyLater(const QDBusMessage &call, const QVariantList &out, int delayMs);
    // Sends `message` (none when it is empty) after delayMs (kHeld: once released), then
    // runs `then`.
    void sendLater(const QDBusMessage &message, int delayMs, std::function<void()> then = {});

    // Typed JSON of one D-Bus argument: {"type": signature, "value": ...}.
    static QJsonValue typedJson(const QVariant &argument);

    // The control interface.
    QString Calls() const;
    void ClearCalls();
    void ScriptReply(const QString &method, const QVariantList &reply);
    void ScriptError(const QString &method, const QString &errorName, const QString &errorMessage);
    void ScriptDelay(const QString &method, int delayMs);
    void HoldReplies(const QString &method);
    int ReleaseReplies();
    void ClearScript(const QString &method);
    void EmitSignal(const QString &name, const QVariantList &args);
    void Configure(const QString &key, const QDBusVariant &value);
    void Reset();

Q_SIGNALS:
    void CallReceived(const QString &method, const QString &argsJson);

private:
    struct Script
    {
        std::optional<QVariantList> reply;
        QString errorName;
        QString errorMessage;
        int delayMs = 0;
        bool held = false;

        int replyDelayMs() const { return held ? kHeld : delayMs; }
    };
    struct Held
    {
        QDBusMessage message;
        std::function<void()> then;
    };

    void send(const QDBusMessage &message, const std::function<void()> &then);

    QDBusConnection m_bus;
    QList<Held> m_held;
    QString m_serviceObjectPath;
    QString m_serviceInterface;
    QJsonArray m_calls;
    QHash<QString, Script> m_scripts;
    ConfigureHandler m_configureHandler;
    ResetHandler m_resetHandler;
};
