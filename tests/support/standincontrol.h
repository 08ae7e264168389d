#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One call a stand-in service received, with its arguments as their D-Bus types came:
// QString, bool, int, qlonglong, QStringList, ...
struct StandinCall
{
    QString method;
    QVariantList args;
    QString path; // the object the call was sent to
};

// Test-side client of a stand-in's control object ("com.home.wareloft.testcontrol" at
// "/testcontrol" on the stand-in's bus name). Calling it activates the stand-in. Every
// command blocks until the stand-in has taken it and returns false (with lastError()) when
// the stand-in refused it or is not there.
class StandinControl : public QObject
{
    Q_OBJECT

public:
    explicit StandinControl(const QString &serviceName,
                            const QDBusConnection &bus = QDBusConnection::systemBus(),
                            QObject *parent = nullptr);
    ~StandinControl() override;

    QString serviceName() const;
    QDBusConnection bus() const;
    QString lastError() const;
    // The unique name that owns the service now, the stand-in activated first
    // if need be; empty when it cannot be reached. A signal hook on this name
    // hears every signal from its first: a hook on the service name learns a
    // new owner only after the bus has told it, and misses what came before.
    QString owner();

    // Calls received since the last clear, in arrival order; empty when the stand-in cannot be reached.
    QList<StandinCall> calls() const;
    // The calls of one method, in arrival order.
    QList<StandinCall> calls(const QString &method) const;
    bool clearCalls();
    // True once at least `count` calls of `method` were received since the last clear,
    // waiting for CallReceived up to timeoutMs.
    bool waitForCall(const QString &method, int timeoutMs = 15000, int count = 1);

    // Every later call of the method is answered with these arguments (typed as given:
    // a qlonglong travels as "x", a QStringList as "as") or with this error.
    bool scriptReply(const QString &method, const QVariantList &reply);
    bool scriptError(const QString &method, const QString &errorName, const QString &errorMessage);
    // Every later reply to the method, scripted or not, is held back this long.
    bool scriptDelay(const QString &method, int delayMs);
    // Every later reply to the method, scripted or not, waits for releaseReplies().
    bool holdReplies(const QString &method);
    // Sends the held replies in the order they were held; how many, or -1 when the
    // stand-in cannot be reached.
    int releaseReplies();
    bool clearScript(const QString &method);

    // Emits a signal of the service's own interface from its own object.
    bool emitDaemonSignal(const QString &name, const QVariantList &args);
    // A stand-in specific setting.
    bool configure(const QString &key, const QVariant &value);
    // Forgets calls and scripts and restores the stand-in's start state.
    bool reset();
    // Ends the stand-in at once with SIGKILL, as a crash ends a service: its name loses
    // its owner without a word from it. False when it has no pid file (it was not started
    // by the private buses of this test) or could not be signalled.
    bool kill();

    // Package daemon settings.
    // The next run of the package fails in phase "download", "install" or "remove". An empty
    // message gives the daemon's usual failure text with `code` (0: 503 for a download, 502
    // for an installation); any other message is sent verbatim.
    bool failInstall(const QString &packageKey, const QString &phase = QStringLiteral("download"),
                     int code = 0, const QString &message = QString());
    bool setStepInterval(int ms);
    // The package's install runs as if the stand-in had been started under it: downloading
    // from `downloadedSize` bytes (phase "download") or installing ("install"), one step
    // every `stepMs` from now on (0: the step time stays).
    bool runOperation(const QString &packageKey, const QString &phase, qint64 downloadedSize = 0, int stepMs = 0);
    // Replaces the package database with a fixture (the stand-in's README gives its form).
    bool loadPackages(const QString &fixtureJson);
    // "sigConfigNodeStatusChanged" with this node and status, sent before the call returns;
    // the node's stored value stays as it is.
    bool emitConfigNodeStatus(const QString &nodeName, const QString &status);

    // A D-Bus argument list decoded from the stand-in's typed JSON ([{"type","value"}, ...]).
    static QVariantList decodeArgs(const QString &argsJson);

Q_SIGNALS:
    // A method call reached the stand-in's service object.
    void callReceived(const QString &method, const QVariantList &args);

private Q_SLOTS:
    void onCallReceived(const QString &method, const QString &argsJson);

private:
    bool command(const QString &method, const QVariantList &args);

    QString m_serviceName;
    QDBusConnection m_bus;
    mutable QString m_lastError;
};
