#pragma once

#include "standinform.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

class TestControl;

// The stand-in screen-lock service, in its current form
// ("org.orvane.tlx.LockService1") or its older one ("com.orvane.tlx.LockService").
class LockService : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    using Form = StandinForm;
    static Form currentForm();
    static Form legacyForm();

    LockService(const QDBusConnection &bus, const Form &form, QObject *parent = nullptr);
    ~LockService() override;

    // Registers the service object and the test control; the caller then claims the name.
    bool registerOnBus();

public Q_SLOTS:
    // {"Uid": n, "Name": login} of the user whose session is active.
    QString CurrentUser();

private:
    QString configure(const QString &key, const QVariant &value);
    void reset();
    void emitUserChanged();

    QDBusConnection m_bus;
    Form m_form;
    TestControl *m_control;
    qint64 m_uid = 0;
    QString m_name;
};
