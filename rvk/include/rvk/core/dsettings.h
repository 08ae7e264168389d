#pragma once

#include <rvk/core/dsettingsoption.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Rvk {
namespace Core {

class DSettingsBackend;

// The options of a settings description and their current values. The
// description is a JSON object of nested groups:
//
//   {"groups": [{"key": "setting", "name": "Settings",
//                "groups": [{"key": "download", "name": "...",
//                            "options": [{"key": "k", "type": "checkbox",
//                                         "default": false, ...}]}]}]}
//
// Options keep the order of the file. With a backend set, a value changed
// here is handed to the backend's setOption(), and a value the backend
// reports is taken without being written back. Meant for one thread.
class DSettings : public QObject
{
    Q_OBJECT

public:
    // Null, with a warning, for a description that cannot be read. The
    // caller owns the object.
    static QPointer<DSettings> fromJson(const QByteArray &json);
    static QPointer<DSettings> fromJsonFile(const QString &filePath);

    ~DSettings() override;

    // Full keys in file order.
    QStringList keys() const;
    QList<QPointer<DSettingsOption>> options() const;
    // Null for an unknown key.
    QPointer<DSettingsOption> option(const QString &key) const;
    // Invalid for an unknown key.
    QVariant value(const QString &key) const;
    // Full keys of the groups, in file order, each before its sub-groups.
    QStringList groupKeys() const;
    // The group's "name", or empty.
    QString groupName(const QString &groupKey) const;

    // Uses `backend` from now on (it stays the caller's): asks it for every
    // key it keeps, takes each answer for the option of that key, if there
    // is one, and follows its optionChanged(). Null detaches the backend.
    void setBackend(DSettingsBackend *backend);
    DSettingsBackend *backend() const;

public Q_SLOTS:
    // Asks the backend to sync; nothing without one.
    void sync();
    // Sets the option of `key`; an unknown key is ignored.
    void setOption(const QString &key, const QVariant &value);

Q_SIGNALS:
    void valueChanged(const QString &key, const QVariant &value);

private:
    explicit DSettings(QObject *parent = nullptr);

    void addOption(DSettingsOption *option);
    void takeFromBackend(const QString &key, const QVariant &value);

    QList<DSettingsOption *> m_options; // children, in file order
    QList<QPair<QString, QString>> m_groups; // full key, name
    QPointer<DSettingsBackend> m_backend;
    QMetaObject::Connection m_backendConnection;
    bool m_takingFromBackend = false;
};

} // namespace Core
} // namespace Rvk
