/*
 * Reads desktop entry files through GLib's key-file parser and hands the results out as Qt
 * strings. The constructor loads the file once and records a status; the getters then query the
 * parsed data and never touch the disk again. A failed load leaves an empty key file, so they
 * still work and return defaults or empty lists. The display names build on the localized lookup,
 * while the two static unescape functions work on raw text such as stringValue returns.
 */
#include "rvk/core/ddesktopentry.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <glib.h>

namespace Rvk {
namespace Core {

namespace {

// Takes ownership of a string allocated by GLib, copies it and frees it; the pointer must not be
// used afterwards.
QString takeUtf8(gchar *text)
{
    const QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// The list counterpart: g_strfreev releases the strings and the array together, so the elements
// must not be freed one by one.
QStringList takeUtf8List(gchar **list, gsize length)
{
    QStringList result;
    result.reserve(static_cast<int>(length));
    for (gsize i = 0; i < length; ++i)
        result.append(QString::fromUtf8(list[i]));
    g_strfreev(list);
    return result;
}

// The locale of the default QLocale in key-file form ("de_DE"); C and POSIX
// have no translations.
QString currentLocaleKey()
{
    const QString name = QLocale().name();
    // "default" is the word localizedValue understands as a request for the untranslated key.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        return QStringLiteral("default");
    return name;
}

} // namespace

struct DDesktopEntry::Private
{
    QString filePath;
    Status status = NoError;
    // Owned here and non-null from construction until the destructor frees it; the getters rely on
    // that and do not check it.
    GKeyFile *keyFile = nullptr;

    QByteArray group(const QString &section) const { return section.toUtf8(); }
};

DDesktopEntry::DDesktopEntry(const QString &filePath)
    : d(std::make_unique<Private>())
{
    d->filePath = filePath;
    d->keyFile = g_key_file_new();
    const QFileInfo info(filePath);
    // Directories, missing files and unreadable ones are sorted out as AccessError before GLib is
    // asked.
    if (!info.isFile() || !info.isReadable()) {
        d->status = AccessError;
        return;
    }
    GError *error = nullptr;
    const QByteArray nativePath = QFile::encodeName(filePath);
    // Without the KEEP_TRANSLATIONS flag GLib would keep only translations for the process's own
    // locale, and localizedValue could not answer for another one.
    if (!g_key_file_load_from_file(d->keyFile, nativePath.constData(), G_KEY_FILE_KEEP_TRANSLATIONS, &error)) {
        // Errors of the key-file domain concern the content; those of other domains, such as a
        // failed read, count as access errors.
        d->status = (error && error->domain == G_KEY_FILE_ERROR) ? FormatError : AccessError;
        g_clear_error(&error);
        // Nothing half-read stays visible.
        g_key_file_free(d->keyFile);
        d->keyFile = g_key_file_new();
    }
}

DDesktopEntry::~DDesktopEntry()
{
    g_key_file_free(d->keyFile);
}

QString DDesktopEntry::filePath() const
{
    return d->filePath;
}

DDesktopEntry::Status DDesktopEntry::status() const
{
    return d->status;
}

QStringList DDesktopEntry::allGroups() const
{
    gsize length = 0;
    gchar **groups = g_key_file_get_groups(d->keyFile, &length);
    return takeUtf8List(groups, length);
}

QStringList DDesktopEntry::keys(const QString &section) const
{
    gsize length = 0;
    gchar **list = g_key_file_get_keys(d->keyFile, d->group(section).constData(), &length, nullptr);
    if (!list)
        return {};
    return takeUtf8List(list, length);
}

bool DDesktopEntry::contains(const QString &key, const QString &section) const
{
    return g_key_file_has_key(d->keyFile, d->group(section).constData(), key.toUtf8().constData(), nullptr);
}

QString DDesktopEntry::stringValue(const QString &key, const QString &section, const QString &defaultValue) const
{
    // This is the raw text with its escapes intact: a stored \s stays two characters here, whereas
    // localizedValue returns a space.
    gchar *value = g_key_file_get_value(d->keyFile, d->group(section).constData(), key.toUtf8().constData(), nullptr);
    if (!value)
        return defaultValue;
    return takeUtf8(value);
}

QString DDesktopEntry::localizedValue(const QString &key, const QString &localeKey, const QString &section,
                                      const QString &defaultValue) const
{
    const QByteArray group = d->group(section);
    const QByteArray keyName = key.toUtf8();
    gchar *value = nullptr;
    if (localeKey.isEmpty() || localeKey == QLatin1String("default")) {
        value = g_key_file_get_string(d->keyFile, group.constData(), keyName.constData(), nullptr);
    } else {
        // GLib tries the more general variants of the locale as well and then the plain key: for
        // "de_DE" a Name[de] is found, and without any translation Name itself.
        value = g_key_file_get_locale_string(d->keyFile, group.constData(), keyName.constData(),
                                             localeKey.toUtf8().constData(), nullptr);
    }
    if (!value)
        return defaultValue;
    return takeUtf8(value);
}

QStringList DDesktopEntry::stringListValue(const QString &key, const QString &section) const
{
    gsize length = 0;
    // GLib splits at semicolons and a final one adds no empty entry, so "a;b;" gives two strings.
    gchar **list = g_key_file_get_string_list(d->keyFile, d->group(section).constData(), key.toUtf8().constData(),
                                              &length, nullptr);
    if (!list)
        return {};
    return takeUtf8List(list, length);
}

QString DDesktopEntry::name() const
{
    return localizedValue(QStringLiteral("Name"), currentLocaleKey());
}

QString DDesktopEntry::genericName() const
{
    return localizedValue(QStringLiteral("GenericName"), currentLocaleKey());
}

QString DDesktopEntry::comment() const
{
    return localizedValue(QStringLiteral("Comment"), currentLocaleKey());
}

QString DDesktopEntry::tlxDisplayName() const
{
    // For this vendor the generic name takes precedence, with the plain name as the fallback when
    // it is empty. Case and surrounding blanks in the vendor field do not matter.
    if (stringValue(QStringLiteral("X-Tlx-Vendor")).trimmed().compare(QLatin1String("tlx"), Qt::CaseInsensitive) == 0) {
        const QString generic = genericName();
        if (!generic.isEmpty())
            return generic;
    }
    return name();
}

// Resolves the general escapes in one pass from left to right. Unknown sequences are kept with
// their backslash, so a later pass such as the one in unescapeExec can still interpret them.
QString DDesktopEntry::unescape(const QString &text, bool unescapeSemicolons)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            result.append(c);
            continue;
        }
        const QChar next = text.at(i + 1);
        switch (next.unicode()) {
        case 's': result.append(QLatin1Char(' ')); break;
        case 'n': result.append(QLatin1Char('\n')); break;
        case 't': result.append(QLatin1Char('\t')); break;
        case 'r': result.append(QLatin1Char('\r')); break;
        case '\\': result.append(QLatin1Char('\\')); break;
        case ';':
            if (unescapeSemicolons)
                result.append(QLatin1Char(';'));
            else
                result.append(QLatin1String("\\;"));
            break;
        default:
            result.append(c);
            result.append(next);
            break;
        }
        // Skips the second character of the pair. That is why two backslashes followed by n give
        // one backslash and the letter n, not a line break.
        ++i;
    }
    return result;
}

// Exec values are escaped twice, so the general escapes are undone first and the quoting rules
// second. Within quotes, \\$ in the file becomes \$ after the first pass and $ after the second.
// The quote characters stay in the result.
QString DDesktopEntry::unescapeExec(const QString &text)
{
    const QString general = unescape(text, true);
    QString result;
    result.reserve(general.size());
    bool quoted = false;
    for (int i = 0; i < general.size(); ++i) {
        const QChar c = general.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            result.append(c);
            continue;
        }
        // Backslashes count only inside quotes and only before these four characters. Consuming
        // the pair here also keeps an escaped quote from ending the quoted stretch.
        if (quoted && c == QLatin1Char('\\') && i + 1 < general.size()) {
            const QChar next = general.at(i + 1);
            if (next == QLatin1Char('"') || next == QLatin1Char('`') || next == QLatin1Char('$')
                || next == QLatin1Char('\\')) {
                result.append(next);
                ++i;
                continue;
            }
        }
        result.append(c);
    }
    return result;
}

} // namespace Core
} // namespace Rvk
