#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Rvk {
namespace Core {

// Read-only view of a desktop-entry style file (".desktop", "/etc/os-version"
// and the like), parsed by GLib's key-file reader. Values are read per group;
// a key that is absent reads as the given default.
//
// stringValue() returns the value as written, escapes included; callers pick
// the unescaping rule (unescape / unescapeExec) that fits the key. Localised
// and list values come already unescaped, as the key-file format defines.
class DDesktopEntry
{
    Q_GADGET

public:
    enum Status {
        NoError = 0,
        AccessError = 1, // missing, unreadable, or not a file
        FormatError = 2, // not a key file (bad line, bad encoding)
    };
    Q_ENUM(Status)

    explicit DDesktopEntry(const QString &filePath);
    ~DDesktopEntry();
    DDesktopEntry(const DDesktopEntry &) = delete;
    DDesktopEntry &operator=(const DDesktopEntry &) = delete;

    static constexpr char kDefaultGroup[] = "Desktop Entry";

    QString filePath() const;
    Status status() const;

    QStringList allGroups() const;
    // Keys in file order, translations ("Name[de]") included.
    QStringList keys(const QString &section = QString::fromLatin1(kDefaultGroup)) const;
    bool contains(const QString &key, const QString &section = QString::fromLatin1(kDefaultGroup)) const;

    QString stringValue(const QString &key, const QString &section = QString::fromLatin1(kDefaultGroup),
                        const QString &defaultValue = QString()) const;
    // The translation for `localeKey` ("de_DE", "pt", ...) by the usual
    // fallback lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then
    // the untranslated value. "default" (or empty) asks for the untranslated one.
    QString localizedValue(const QString &key, const QString &localeKey = QStringLiteral("default"),
                           const QString &section = QString::fromLatin1(kDefaultGroup),
                           const QString &defaultValue = QString()) const;
    // ";"-separated list; "\;" stays inside an item, a trailing ";" ends the list.
    QStringList stringListValue(const QString &key, const QString &section = QString::fromLatin1(kDefaultGroup)) const;

    // Localised for the application's default locale (QLocale()).
    QString name() const;
    QString genericName() const;
    QString comment() const;
    // The name the TLX desktop shows: the generic name of the desktop's own
    // applications ("X-Tlx-Vendor=tlx") when they have one, else the name.
    QString tlxDisplayName() const;

    // The general escapes of string values: \s \n \t \r \\ and, only when
    // asked, \; . Any other backslash sequence is kept as written.
    static QString unescape(const QString &text, bool unescapeSemicolons = false);
    // The Exec value: the general escapes, then inside double quotes the
    // escaped \" \` \$ \\ lose their backslash. The quotes themselves and
    // field codes stay.
    static QString unescapeExec(const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Core
} // namespace Rvk
