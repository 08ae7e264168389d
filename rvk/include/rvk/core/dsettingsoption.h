#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace Rvk {
namespace Core {

// One option of a settings description. Its key is the full key: the keys
// of its groups and its own, joined with ".". Every field of its entry in
// the description is readable through data(), the ones the toolkit does not
// know as well ("backend", "text", "hide", ...).
class DSettingsOption : public QObject
{
    Q_OBJECT

public:
    DSettingsOption(const QString &key, const QVariantMap &fields, QObject *parent = nullptr);
    ~DSettingsOption() override;

    QString key() const;
    // The entry's "name", or empty.
    QString name() const;
    // The entry's "type": how a dialog shows the option.
    QString viewType() const;
    QVariant defaultValue() const;
    // The current value; the default until one is set.
    QVariant value() const;
    // A field of the entry as the description gives it; invalid when absent.
    QVariant data(const QString &field) const;

    // Stores the value; valueChanged() follows only when it differs.
    void setValue(const QVariant &value);

Q_SIGNALS:
    void valueChanged(const QVariant &value);

private:
    QString m_key;
    QVariantMap m_fields;
    QVariant m_value;
};

} // namespace Core
} // namespace Rvk
