/*
 * Wraps one GSettings schema for Qt by converting its values to QVariant and its change callback
 * to a signal. The handle exists only if the schema was found at construction, and the reading and
 * clean-up code relies on it being null otherwise. Key names are translated in both directions, by
 * one helper on the way to GLib and by its counterpart on the way back. GLib reference counts are
 * managed by hand, so each reference obtained here has a matching release.
 */
#include "dconfig/gsettingsobject.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gio/gio.h>

namespace {
Q_LOGGING_CATEGORY(logGSettings, "wareloft.gsettings")

QVariant fromGVariant(GVariant *value)
{
    // The text belongs to the variant, and fromUtf8 copies it, so the result outlives `value`.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return QString::fromUtf8(g_variant_get_string(value, nullptr));
    // GLib's boolean is an int; without the cast the QVariant would hold a number.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        return bool(g_variant_get_boolean(value));
    // The integer types are widened to qint64, so callers handle one type whatever width the
    // schema declares.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT32))
        return qint64(g_variant_get_int32(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        return qint64(g_variant_get_uint32(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT16))
        return qint64(g_variant_get_int16(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT16))
        return qint64(g_variant_get_uint16(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_INT64))
        return qint64(g_variant_get_int64(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT64))
        return qint64(g_variant_get_uint64(value));
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        QStringList list;
        gsize count = 0;
        // GLib allocates only the array here; the strings still belong to the variant. That is why
        // g_free releases the array and not its elements.
        const gchar **strings = g_variant_get_strv(value, &count);
        for (gsize i = 0; i < count; ++i)
            list.append(QString::fromUtf8(strings[i]));
        g_free(strings);
        return list;
    }
    return {};
}
} // namespace

GSettingsObject::GSettingsObject(const QString &schemaId, QObject *parent)
    : QObject(parent)
    , m_schemaId(schemaId)
{
    if (!isSchemaInstalled(schemaId)) {
        qCWarning(logGSettings) << "GSettings schema not installed:" << schemaId;
        return;
    }
    m_settings = g_settings_new(schemaId.toUtf8().constData());
    // The signal is connected without a key detail, so it fires for any key of the schema. `this`
    // comes back as the `self` argument of onChanged.
    g_signal_connect(m_settings, "changed", G_CALLBACK(&GSettingsObject::onChanged), this);
}

GSettingsObject::~GSettingsObject()
{
    if (m_settings) {
        // Others may still hold a reference to the settings object, so the unref alone might not
        // end the callbacks, which would then reach a destroyed object.
        g_signal_handlers_disconnect_by_data(m_settings, this);
        g_object_unref(m_settings);
    }
}

bool GSettingsObject::isSchemaInstalled(const QString &schemaId)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // TRUE also searches the parent sources, such as system directories behind a user's own. A
    // schema that is found comes with a reference, released below.
    GSettingsSchema *schema = g_settings_schema_source_lookup(source, schemaId.toUtf8().constData(), TRUE);
    if (!schema)
        return false;
    g_settings_schema_unref(schema);
    return true;
}

QVariant GSettingsObject::value(const QString &key) const
{
    if (!m_settings)
        return {};
    const QByteArray name = toGSettingsKey(key);
    GSettingsSchema *schema = nullptr;
    // g_object_get hands over a reference of its own, so the schema is released once the key has
    // been looked up.
    g_object_get(m_settings, "settings-schema", &schema, nullptr);
    const bool known = schema && g_settings_schema_has_key(schema, name.constData());
    if (schema)
        g_settings_schema_unref(schema);
    // Reading a key the schema lacks ends the process as well.
    if (!known)
        return {};
    // The returned variant is owned here and must stay alive until fromGVariant has copied its
    // content.
    GVariant *value = g_settings_get_value(m_settings, name.constData());
    const QVariant result = fromGVariant(value);
    g_variant_unref(value);
    return result;
}

// Static, because GLib calls a plain C function; the object arrives through the user-data pointer.
void GSettingsObject::onChanged(GSettings *, const char *key, void *self)
{
    Q_EMIT static_cast<GSettingsObject *>(self)->changed(fromGSettingsKey(key));
}

// Drops each dash and capitalises the character after it: "authentication-user" becomes
// "authenticationUser".
QString GSettingsObject::fromGSettingsKey(const char *key)
{
    QString result;
    bool upper = false;
    for (const QChar c : QString::fromUtf8(key)) {
        if (c == QLatin1Char('-')) {
            upper = true;
            continue;
        }
        result.append(upper ? c.toUpper() : c);
        upper = false;
    }
    return result;
}

// Puts a dash before each capital and lowers it: "useAuthentication" becomes "use-authentication".
// A name that is already in lower case with dashes passes through unchanged.
QByteArray GSettingsObject::toGSettingsKey(const QString &key)
{
    QByteArray result;
    for (const QChar c : key) {
        if (c.isUpper()) {
            result.append('-');
            result.append(c.toLower().toLatin1());
        } else {
            result.append(c.toLatin1());
        }
    }
    return result;
}
