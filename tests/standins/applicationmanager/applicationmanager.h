#pragma once

#include "virtualstandin.h"

#include <QDBusConnection>
#include <QSet>
#include <QString>

// The stand-in application manager: one object per application below
// "/org/kelvaro/ApplicationManager1", each answering "Launch" of
// "org.kelvaro.ApplicationManager1.Application".
class ApplicationManager : public VirtualStandin
{
    Q_OBJECT

public:
    static constexpr const char *kService = "org.kelvaro.ApplicationManager1";
    static constexpr const char *kRootPath = "/org/kelvaro/ApplicationManager1";
    static constexpr const char *kApplicationInterface = "org.kelvaro.ApplicationManager1.Application";

    explicit ApplicationManager(const QDBusConnection &bus, QObject *parent = nullptr);
    ~ApplicationManager() override;

    // The root has no interface of its own; each application below it has one.
    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QString configure(const QString &key, const QVariant &value);
    void launch(const QDBusMessage &message);

    // Object paths of the known applications; empty: every path below the root is one.
    QSet<QString> m_applications;
    int m_instances = 0;
};
