#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

typedef struct _GSettings GSettings;

// One GSettings schema, with keys named as "ignoreHosts" for "ignore-hosts".
// A schema that is not installed gives an object that reads nothing and never
// changes: GSettings would end the process on creating it.
//
// `changed` is emitted on the thread whose GLib main context was the default
// one when the object was made; that context must be iterated (Qt's event
// loop does so on the GUI thread).
class GSettingsObject : public QObject
{
    Q_OBJECT

public:
    explicit GSettingsObject(const QString &schemaId, QObject *parent = nullptr);
    ~GSettingsObject() override;

    static bool isSchemaInstalled(const QString &schemaId);

    bool isValid() const { return m_settings != nullptr; }
    QString schemaId() const { return m_schemaId; }

    // Strings, booleans, integers (as qint64) and string lists; an invalid
    // QVariant for an unknown key or another type.
    QVariant value(const QString &key) const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    static void onChanged(GSettings *settings, const char *key, void *self);
    static QString fromGSettingsKey(const char *key);
    static QByteArray toGSettingsKey(const QString &key);

    QString m_schemaId;
    GSettings *m_settings = nullptr;
};
