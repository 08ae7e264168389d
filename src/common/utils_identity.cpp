/*
 * Supplies the facts that identify this system: architecture, edition, region, language, versions,
 * machine id and the like. The read functions fetch the system's own answers. Most of the system
 * queries put an override from the client's external environment in front of them through
 * overrideOr, while SystemFacts::read calls the readers directly and so collects values without
 * overrides. The only state kept here is the replaceable time zone source, guarded by its mutex.
 * Answers are not cached, and the architecture query runs dpkg and waits for it.
 */
#include "common/logging.h"
#include "common/systemfacts.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"

#include <rvk/core/dconfig.h>
#include <rvk/core/ddesktopentry.h>
#include <rvk/core/dsysinfo.h>

#include <QFile>
#include <QLocale>
#include <QMetaEnum>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QTimeZone>

#include <memory>

using Rvk::Core::DSysInfo;

namespace {

constexpr char kWareloftVersion[] = "9.0.2";

struct IdentitySeams
{
    // Guards `timeZone`, which one thread may replace while another reads the region.
    QMutex mutex;
    std::function<QTimeZone()> timeZone;
};

IdentitySeams &seams()
{
    // Created on first use, which C++ makes safe between threads and independent of the order in
    // which other files set up their globals.
    static IdentitySeams instance;
    return instance;
}

// The override of one field, or empty when overrides are off or it is unset.
QString overrideOf(QString StoreService::_Request_Pulic_Header::*field)
{
    // Flag and record come from one call. Asking for them separately could mix the flag of one
    // state with the record of another.
    return Utils::externalEnvInForce().*field;
}

QTimeZone systemTimeZone()
{
    // The source is copied under the lock and called after its release. A source that calls
    // setTimeZoneSource itself would otherwise block on the mutex, which is not recursive.
    std::function<QTimeZone()> source;
    {
        IdentitySeams &s = seams();
        const QMutexLocker locker(&s.mutex);
        source = s.timeZone;
    }
    return source ? source() : QTimeZone::systemTimeZone();
}

// A file that cannot be opened looks the same to the caller as an empty one. Trimming removes the
// line end that would otherwise become part of the id.
QString readTrimmedFile(const char *fixedPath)
{
    QFile file(SystemPaths::resolve(QString::fromLatin1(fixedPath)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool isChineseTerritory(QLocale::Territory territory)
{
    return territory == QLocale::China || territory == QLocale::HongKong || territory == QLocale::Macao
        || territory == QLocale::Taiwan;
}

// The system's own answers, before any override.

QString readArch()
{
    // Gives Debian's name of the architecture, such as "amd64", not the kernel's "x86_64". Empty
    // when dpkg fails or runs past its limit.
    const ToolRunner::Result result = ToolRunner::run(Utils::ExternalTool::Dpkg, {QStringLiteral("--print-architecture")});
    if (!result.succeeded())
        return {};
    return QString::fromUtf8(result.standardOutput).trimmed();
}

// Either sign is enough. The session type must match exactly, while the display only has to
// contain the word, as "wayland-0" does.
bool readWayland()
{
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || qEnvironmentVariable("WAYLAND_DISPLAY").contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

QString readMode()
{
    // The fixed English locale keeps the name independent of the user's language.
    return DSysInfo::zelProductTypeName(QLocale(QLocale::English));
}

// Reduces the region to "CN" or "OTHER". A configured country settles it alone; the time zone is
// asked only when the setting is empty.
QString readRegion()
{
    const std::unique_ptr<Rvk::Core::DConfig> config(
        Rvk::Core::DConfig::createGeneric(QStringLiteral("org.orvane.region-format")));
    const QString country = config->value(QStringLiteral("country")).toString();
    if (!country.isEmpty()) {
        // Matched as exact English names, so any other spelling that is not empty yields "OTHER"
        // without a look at the time zone.
        static const QStringList chinese{QStringLiteral("China"), QStringLiteral("Hong Kong"), QStringLiteral("Macau"),
                                         QStringLiteral("Taiwan")};
        return chinese.contains(country) ? QStringLiteral("CN") : QStringLiteral("OTHER");
    }
    qCInfo(logMain()) << "get system region from timezone";
    // For example the zone "Asia/Shanghai" belongs to China and gives "CN".
    return isChineseTerritory(systemTimeZone().territory()) ? QStringLiteral("CN") : QStringLiteral("OTHER");
}

QString readLanguage()
{
    // Has the form language_TERRITORY, such as "en_US".
    return QLocale::system().name();
}

QString readOsBuild()
{
    using Rvk::Core::DDesktopEntry;
    // The version file uses the same groups and key=value lines as a desktop entry, so that reader
    // serves here too.
    const DDesktopEntry entry(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOsVersionFile)));
    const DDesktopEntry::Status status = entry.status();
    const char *statusName = QMetaEnum::fromType<DDesktopEntry::Status>().valueToKey(status);
    if (status == DDesktopEntry::AccessError || status == DDesktopEntry::FormatError) {
        qCWarning(logMain()) << "DDesktopEntry /etc/os-version Status Error:" << statusName;
        return {};
    }
    if (status != DDesktopEntry::NoError)
        qCWarning(logMain()) << "DDesktopEntry /etc/os-version Unknown Status:" << statusName;
    const QString group = QStringLiteral("Version");
    // QLocale names plain English "en_US", so "OsBuild[en_US]" is looked up first and the bare
    // "OsBuild" is the fallback.
    const QString localized = QStringLiteral("%1[%2]").arg(QStringLiteral("OsBuild"), QLocale(QLocale::English).name());
    if (entry.contains(localized, group))
        return entry.stringValue(localized, group);
    return entry.stringValue(QStringLiteral("OsBuild"), group);
}

// The override of `field` when there is one, else the system's answer.
template <typename Read>
QString overrideOr(QString StoreService::_Request_Pulic_Header::*field, Read read)
{
    // `read` is called only without an override, so a forced architecture starts no dpkg. An empty
    // override counts as unset; a field cannot be forced to be empty.
    const QString forced = overrideOf(field);
    return forced.isEmpty() ? read() : forced;
}

} // namespace

void Utils::setTimeZoneSource(std::function<QTimeZone()> source)
{
    IdentitySeams &s = seams();
    // A region query that has already copied the old source finishes with it; later ones see the
    // new one.
    const QMutexLocker locker(&s.mutex);
    s.timeZone = std::move(source);
}

// Calls the plain readers rather than the Utils::system functions, because those would let an
// override slip into the facts. Blocks while dpkg runs.
SystemFacts SystemFacts::read()
{
    SystemFacts facts;
    facts.arch = readArch();
    facts.wayland = readWayland();
    facts.mode = readMode();
    facts.edition = DSysInfo::zelEditionType();
    facts.editionForActive = Utils::getSystemEditionForActive();
    facts.machineId = Utils::getMachineId();
    facts.region = readRegion();
    facts.language = readLanguage();
    facts.majorVersion = DSysInfo::majorVersion();
    facts.minorVersion = DSysInfo::minorVersion();
    facts.osBuild = readOsBuild();
    facts.channel = Utils::getChannel();
    facts.networkMac = Utils::internetMacAddress();
    return facts;
}

QString Utils::systemArch()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::arch, readArch);
}

bool Utils::isWayland()
{
    const QString forced = overrideOf(&StoreService::_Request_Pulic_Header::iswayland);
    // Only "1" means Wayland; any other override that is not empty, "true" included, answers
    // false.
    if (!forced.isEmpty())
        return forced == QLatin1String("1");
    return readWayland();
}

QString Utils::systemMode()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::mode, readMode);
}

QString Utils::systemRegion()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::region, readRegion);
}

QString Utils::systemLanguage()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::language, readLanguage);
}

QString Utils::systemMajorVersion()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::baseline_main_version, &DSysInfo::majorVersion);
}

QString Utils::systemMinorVersion()
{
    // The minor version travels in `baseline_version`, the major one in `baseline_main_version`.
    return overrideOr(&StoreService::_Request_Pulic_Header::baseline_version, &DSysInfo::minorVersion);
}

QString Utils::systemOsBuild()
{
    return overrideOr(&StoreService::_Request_Pulic_Header::os_build, readOsBuild);
}

QString Utils::getWareloftVersion()
{
    return QString::fromLatin1(kWareloftVersion);
}

QString Utils::getMachineId()
{
    // Read from the file on each call; no override is consulted here, nor for the channel.
    return readTrimmedFile(SystemPaths::kMachineIdFile);
}

QString Utils::getChannel()
{
    return readTrimmedFile(SystemPaths::kGatherKeyFile);
}

// Gives the real edition without a service pack or from the third one on. For earlier packs,
// community systems report ZelCommunity, types ordered above OrvanePersonal keep their real
// edition, and the rest report ZelProfessional.
int Utils::getSystemEditionForActive()
{
    const QString sp = DSysInfo::spVersion();
    if (sp.isEmpty())
        return DSysInfo::zelEditionType();
    bool ok = false;
    // Skips the two leading letters: "SP3" gives 3 and returns the real edition, "SP2" gives 2 and
    // goes on. Text that is not a number goes on as well.
    const int number = sp.mid(2).toInt(&ok);
    if (ok && number > 2)
        return DSysInfo::zelEditionType();
    if (DSysInfo::isCommunityEdition() || DSysInfo::isOrvane())
        return DSysInfo::ZelCommunity;
    // Relies on the order of the enum's values, not just on their names.
    if (DSysInfo::orvaneType() > DSysInfo::OrvanePersonal)
        return DSysInfo::zelEditionType();
    return DSysInfo::ZelProfessional;
}

// Takes the first interface, in the system's order, that is up, running and not loopback. With
// several active ones the answer can change when the first goes down; with none it is empty.
QString Utils::internetMacAddress()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return iface.hardwareAddress();
    }
    return {};
}
