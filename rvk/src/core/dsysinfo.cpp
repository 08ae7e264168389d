/*
 * Answers questions about the installed system from the "Version" group of a desktop-entry style
 * file. The edition and version queries read their keys through versionValue(), which opens the
 * file anew on each call, so a path set with setOsVersionFile() counts from the next query on. The
 * path is the only shared state and is guarded by a mutex. An unreadable file yields empty strings
 * and the unknown types instead of an error.
 */
#include "rvk/core/dsysinfo.h"

#include "rvk/core/ddesktopentry.h"

#include <QMutex>
#include <QMutexLocker>

namespace Rvk {
namespace Core {

namespace {

constexpr char kDefaultOsVersionFile[] = "/etc/os-version";
constexpr char kVersionGroup[] = "Version";

struct Source
{
    QMutex mutex;
    QString path = QString::fromLatin1(kDefaultOsVersionFile);
};

Source &source()
{
    // Built on first use, which C++ makes thread-safe, so it is ready even for callers running
    // during static initialisation.
    static Source instance;
    return instance;
}

QString versionValue(const QString &key)
{
    const DDesktopEntry entry(DSysInfo::osVersionFile());
    if (entry.status() != DDesktopEntry::NoError)
        return {};
    return entry.stringValue(key, QString::fromLatin1(kVersionGroup)).trimmed();
}

bool sameText(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString DSysInfo::osVersionFile()
{
    Source &s = source();
    const QMutexLocker locker(&s.mutex);
    // The copy is made while the lock is held; parsing happens afterwards, outside it.
    return s.path;
}

void DSysInfo::setOsVersionFile(const QString &path)
{
    Source &s = source();
    const QMutexLocker locker(&s.mutex);
    // An empty path restores the default file.
    s.path = path.isEmpty() ? QString::fromLatin1(kDefaultOsVersionFile) : path;
}

bool DSysInfo::isOrvane()
{
    return sameText(versionValue(QStringLiteral("SystemName")), "Orvane");
}

bool DSysInfo::isCommunityEdition()
{
    // Looks at the edition alone, whatever the product type says.
    return zelEditionType() == ZelCommunity;
}

DSysInfo::OrvaneType DSysInfo::orvaneType()
{
    // The product type decides first, and the edition counts only for "Desktop": "Desktop" with
    // "Home" gives OrvanePersonal, while "Server" gives OrvaneServer with any edition.
    const QString product = versionValue(QStringLiteral("ProductType"));
    if (sameText(product, "Server"))
        return OrvaneServer;
    if (sameText(product, "Device"))
        return OrvaneDeviceEdition;
    if (!sameText(product, "Desktop"))
        return UnknownOrvane;
    switch (zelEditionType()) {
    case ZelProfessional:
        return OrvaneProfessional;
    case ZelHome:
        return OrvanePersonal;
    case ZelCommunity:
        return OrvaneDesktop;
    case ZelMilitary:
        return OrvaneMilitary;
    case ZelEducation:
        return OrvaneEducation;
    case ZelEditionUnknown:
        break;
    }
    return UnknownOrvane;
}

DSysInfo::ZelEditionType DSysInfo::zelEditionType()
{
    const QString edition = versionValue(QStringLiteral("EditionName"));
    if (sameText(edition, "Professional"))
        return ZelProfessional;
    if (sameText(edition, "Home"))
        return ZelHome;
    if (sameText(edition, "Community"))
        return ZelCommunity;
    if (sameText(edition, "Military"))
        return ZelMilitary;
    if (sameText(edition, "Education"))
        return ZelEducation;
    return ZelEditionUnknown;
}

QString DSysInfo::zelProductTypeName(const QLocale &locale)
{
    const DDesktopEntry entry(osVersionFile());
    if (entry.status() != DDesktopEntry::NoError)
        return {};
    // Unlike orvaneType(), this asks for the text in the given locale, so the result is for
    // display and not for comparing.
    return entry.localizedValue(QStringLiteral("ProductType"), locale.name(), QString::fromLatin1(kVersionGroup))
        .trimmed();
}

QString DSysInfo::majorVersion()
{
    return versionValue(QStringLiteral("MajorVersion"));
}

QString DSysInfo::minorVersion()
{
    return versionValue(QStringLiteral("MinorVersion"));
}

QString DSysInfo::spVersion()
{
    return versionValue(QStringLiteral("SpVersion"));
}

} // namespace Core
} // namespace Rvk
