#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>

// The plug-in's object on the session bus ("/com/orvane/wareloft/daemon",
// interface "com.orvane.wareloft.daemon"), which the client calls at its
// start. On the host's connection when the host names one; otherwise on the
// default session connection, under the bus name it claims there.
class DBusInterface : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.orvane.wareloft.daemon")

public:
    static constexpr const char *kService = "com.orvane.wareloft.daemon";
    static constexpr const char *kPath = "/com/orvane/wareloft/daemon";

    // `name` as UTF-8, may be null; trimmed, blank counts as none.
    explicit DBusInterface(const char *name, QObject *parent = nullptr);
    ~DBusInterface() override;

    // Claims the bus name when the host gave no connection, then registers the object.
    bool registerDBus();
    bool registerDBusObject(const QString &connectionName);
    // Takes the object off the bus and gives back a name it claimed, at once:
    // a registration that follows need not wait for this object's deletion.
    void release();

    QString connectionName() const { return m_connectionName; }

public Q_SLOTS:
    Q_SCRIPTABLE void Instance();

private:
    QString m_connectionName;
    bool m_ownsService = false;
    bool m_registered = false;
};
