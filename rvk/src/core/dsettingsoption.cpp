/*
 * Holds one option: its key and descriptive fields stay as constructed, while the value starts at
 * the "default" field and changes through setValue(), which tells listeners. Without that field
 * the value starts invalid.
 */
#include "rvk/core/dsettingsoption.h"

namespace Rvk {
namespace Core {

DSettingsOption::DSettingsOption(const QString &key, const QVariantMap &fields, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_fields(fields)
    , m_value(fields.value(QStringLiteral("default")))
{
}

DSettingsOption::~DSettingsOption() = default;

QString DSettingsOption::key() const
{
    return m_key;
}

QString DSettingsOption::name() const
{
    return m_fields.value(QStringLiteral("name")).toString();
}

QString DSettingsOption::viewType() const
{
    return m_fields.value(QStringLiteral("type")).toString();
}

QVariant DSettingsOption::defaultValue() const
{
    return m_fields.value(QStringLiteral("default"));
}

QVariant DSettingsOption::value() const
{
    return m_value;
}

QVariant DSettingsOption::data(const QString &field) const
{
    // A field the description lacks gives an invalid QVariant.
    return m_fields.value(field);
}

void DSettingsOption::setValue(const QVariant &value)
{
    // An equal value sends no signal, so listeners that set it again cause no loop.
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged(m_value);
}

} // namespace Core
} // namespace Rvk
