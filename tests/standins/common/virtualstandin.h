#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantList>

class TestControl;

// The frame of a stand-in that is served by hand rather than through an
// adaptor, so that a call of any argument types is recorded as it arrived:
// the object at one path, with the test control beside it.
class VirtualStandin : public QDBusVirtualObject
{
    Q_OBJECT

public:
    ~VirtualStandin() override;

    // Registers the object and the test control; the caller then claims the name.
    bool registerOnBus();

    QString introspect(const QString &path) const override;

protected:
    // `introspection` is kept, not copied: a string literal.
    VirtualStandin(const QDBusConnection &bus, const QString &path, const QString &controlInterface,
                   const char *introspection, QObject *parent,
                   QDBusConnection::VirtualObjectRegisterOption option = QDBusConnection::SingleNode);

    // Records the call, then answers it with `results` when its arguments
    // have `signature`, and with an InvalidArgs error otherwise; a reply or
    // delay that the test control scripted comes first.
    void answerChecked(const QDBusMessage &message, const QString &signature, const QVariantList &results = {});

    QDBusConnection &bus();
    TestControl *control() const;

private:
    QDBusConnection m_bus;
    TestControl *m_control;
    QString m_path;
    const char *m_introspection;
    QDBusConnection::VirtualObjectRegisterOption m_option;
};
