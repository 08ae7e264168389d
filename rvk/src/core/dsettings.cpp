/*
 * Turns a JSON description of nested groups into a flat list of options, each found by a dotted
 * key, and keeps their values in step with an optional backend. A change made through setOption()
 * goes to the option, whose valueChanged signal then passes it to the backend and on to listeners.
 * Changes from the backend take the same path, but a flag stops them from being written back.
 * Groups survive only as a list of keys and names.
 */
#include "rvk/core/dsettings.h"

#include "rvk/core/dsettingsbackend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(logDSettings, "rvk.core.dsettings")

const QString kGroups = QStringLiteral("groups");
const QString kOptions = QStringLiteral("options");
const QString kKey = QStringLiteral("key");

// Without a prefix the key stands alone, so top-level groups get no leading dot; "theme" under
// "base" becomes "base.theme".
QString joinKey(const QString &prefix, const QString &key)
{
    return prefix.isEmpty() ? key : prefix + QLatin1Char('.') + key;
}

// The options of `group` and of its sub-groups, depth first, in file order.
void collectOptions(const QJsonObject &group, const QString &prefix, QList<QPair<QString, QVariantMap>> &out,
                    QList<QPair<QString, QString>> &groups)
{
    // Recursion hands this full key down as the next prefix: option "size" in group "theme" inside
    // "base" ends up as "base.theme.size".
    const QString groupKey = joinKey(prefix, group.value(kKey).toString());
    groups.append({groupKey, group.value(QStringLiteral("name")).toString()});
    for (const QJsonValue &entry : group.value(kOptions).toArray()) {
        const QJsonObject option = entry.toObject();
        const QString key = option.value(kKey).toString();
        // A dot in an option's own key would make it ambiguous: "a.b" in group "g" would read the
        // same as "b" in sub-group "a" of "g".
        if (key.isEmpty() || key.contains(QLatin1Char('.'))) {
            qCWarning(logDSettings) << "Skipping an option without a plain key in group" << groupKey;
            continue;
        }
        out.append({joinKey(groupKey, key), option.toVariantMap()});
    }
    for (const QJsonValue &entry : group.value(kGroups).toArray())
        collectOptions(entry.toObject(), groupKey, out, groups);
}

} // namespace

namespace Rvk {
namespace Core {

DSettings::DSettings(QObject *parent)
    : QObject(parent)
{
}

DSettings::~DSettings() = default;

// Gives null when the text is not a JSON object. Otherwise the new object has no parent and a
// QPointer does not own it, so the caller must delete it or give it a parent.
QPointer<DSettings> DSettings::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        qCWarning(logDSettings) << "Settings description is not a JSON object:" << error.errorString();
        return nullptr;
    }
    QList<QPair<QString, QVariantMap>> entries;
    QList<QPair<QString, QString>> groups;
    for (const QJsonValue &group : document.object().value(kGroups).toArray())
        collectOptions(group.toObject(), QString(), entries, groups);

    auto *settings = new DSettings;
    settings->m_groups = groups;
    for (const auto &[fullKey, fields] : entries) {
        // The first option with a key wins; option() already sees those added in earlier rounds.
        if (settings->option(fullKey)) {
            qCWarning(logDSettings) << "Skipping a second option" << fullKey;
            continue;
        }
        settings->addOption(new DSettingsOption(fullKey, fields, settings));
    }
    return settings;
}

QPointer<DSettings> DSettings::fromJsonFile(const QString &filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logDSettings) << "Cannot read settings description" << filePath << file.errorString();
        return nullptr;
    }
    return fromJson(file.readAll());
}

void DSettings::addOption(DSettingsOption *option)
{
    m_options.append(option);
    // Runs inside the option's setValue(), since both objects live in one thread; the flag set by
    // takeFromBackend() is therefore still up when it is tested here.
    connect(option, &DSettingsOption::valueChanged, this, [this, option](const QVariant &value) {
        const QString key = option->key();
        // A value the backend reported is already its own.
        if (m_backend && !m_takingFromBackend)
            m_backend->setOption(key, value);
        Q_EMIT valueChanged(key, value);
    });
}

QStringList DSettings::keys() const
{
    QStringList result;
    result.reserve(m_options.size());
    for (const DSettingsOption *option : m_options)
        result.append(option->key());
    return result;
}

QList<QPointer<DSettingsOption>> DSettings::options() const
{
    QList<QPointer<DSettingsOption>> result;
    result.reserve(m_options.size());
    for (DSettingsOption *option : m_options)
        result.append(option);
    return result;
}

QPointer<DSettingsOption> DSettings::option(const QString &key) const
{
    for (DSettingsOption *option : m_options) {
        if (option->key() == key)
            return option;
    }
    return nullptr;
}

// An unknown key and an option without a value both give an invalid QVariant.
QVariant DSettings::value(const QString &key) const
{
    const QPointer<DSettingsOption> found = option(key);
    return found ? found->value() : QVariant();
}

QStringList DSettings::groupKeys() const
{
    QStringList result;
    for (const auto &group : m_groups)
        result.append(group.first);
    return result;
}

QString DSettings::groupName(const QString &groupKey) const
{
    for (const auto &group : m_groups) {
        if (group.first == groupKey)
            return group.second;
    }
    return QString();
}

void DSettings::setBackend(DSettingsBackend *backend)
{
    // Without this, a replaced backend would go on changing options, and setting the same one
    // twice would deliver its signals twice.
    if (m_backendConnection)
        disconnect(m_backendConnection);
    m_backend = backend;
    if (!backend)
        return;
    m_backendConnection = connect(backend, &DSettingsBackend::optionChanged, this, &DSettings::takeFromBackend);
    // Stored values override the current ones. Options the backend has no valid value for keep
    // theirs, and nothing is written to it here.
    for (const QString &key : backend->keys()) {
        const QVariant value = backend->getOption(key);
        if (value.isValid() && option(key))
            takeFromBackend(key, value);
    }
}

DSettingsBackend *DSettings::backend() const
{
    return m_backend;
}

void DSettings::sync()
{
    if (m_backend)
        m_backend->sync();
}

void DSettings::setOption(const QString &key, const QVariant &value)
{
    if (const QPointer<DSettingsOption> found = option(key))
        found->setValue(value);
}

void DSettings::takeFromBackend(const QString &key, const QVariant &value)
{
    const QPointer<DSettingsOption> found = option(key);
    if (!found)
        return;
    // Restoring the earlier state instead of false keeps the flag up if a listener leads back here
    // while an outer call is still running.
    const bool wasTaking = m_takingFromBackend;
    m_takingFromBackend = true;
    found->setValue(value);
    m_takingFromBackend = wasTaking;
}

} // namespace Core
} // namespace Rvk
