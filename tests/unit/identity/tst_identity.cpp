/*
 * Points the identity code at a temporary directory tree, a fake package tool and scripted sources
 * for account type and time zone, then compares the request header and User-Agent text with fixed
 * values. Helpers write the staged files, Utils::getSystemInfo() or a single Utils getter reads
 * them back, and start-link overrides are laid on top. Much of the state involved is process-wide:
 * the overrides, the child flag, the tool path and its time limit, and the hardware storer. For
 * that reason init() rebuilds the usual fixtures before each test row and cleanup() clears what a
 * row may have set.
 */
#include "common/csingleton.h"
#include "common/systemfacts.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/utils_daemonlink.h"
#include "dbus/dbusmessagestorer.h"
#include "messagecapture.h"

#include <rvk/core/dconfig.h>
#include <rvk/core/dsysinfo.h>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

using Rvk::Core::DSysInfo;

namespace {

// The captures count messages by this exact category name, so it has to equal the one the client
// logs under; otherwise the expected counts of 1 would come out as 0.
const QString kCategory = QStringLiteral("com.orvane.ware-loft.client");
const QString kMachineId = QStringLiteral("5f3c9a0e6b1d4c2a8e7f90a1b2c3d4e5");
const QString kSerial = QStringLiteral("WD-SERIAL-0042");

// Builds the text of the version file around one edition. The two build keys differ on purpose,
// 21000.100 plain and 21000.101 for en_US, so a test can tell which one was read. Anything in
// extra is appended last and so still belongs to the [Version] group.
QByteArray osVersion(const QByteArray &edition, const QByteArray &extra = QByteArray())
{
    return "[Version]\nSystemName=Orvane\nProductType=Desktop\nProductType[zh_CN]=\xe6\xa1\x8c\xe9\x9d\xa2\n"
           "EditionName="
        + edition + "\nMajorVersion=25\nMinorVersion=1050\nOsBuild=21000.100\nOsBuild[en_US]=21000.101\n" + extra;
}

// One override field, the others empty.
void setOverride(QString StoreService::_Request_Pulic_Header::*field, const QString &value, bool on = true)
{
    // The other fields keep their defaults, and the member pointer picks the one to fill. With on
    // set to false the value is handed over but must have no effect, as the "override off" row of
    // region_data() checks.
    StoreService::_Request_Pulic_Header overrides;
    overrides.*field = value;
    Utils::setExternalEnv(overrides, on);
}

} // namespace

// The request header and User-Agent text from fixture system files, a
// scripted account type and the identity overrides.
class TestIdentity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase() once, but init() and cleanup() around every data row, so rows of
    // one table do not see each other's files or overrides.
    void initTestCase();
    void init();
    void cleanup();

    void headerFromFixtures();
    void userAgentWithoutHardware();
    void overridesReachTheHeader();
    void platform_data();
    void platform();
    void region_data();
    void region();
    void wayland_data();
    void wayland();
    void osBuild_data();
    void osBuild();
    void editionForActive_data();
    void editionForActive();
    void architecture_data();
    void architecture();
    void noSecretAboveDebug();

private:
    void writeFile(const QString &relative, const QByteArray &content);
    void useDpkg(const QByteArray &body);
    void setCountry(const QString &country);

    // Holds every file the tests write, the staged root and the tool scripts included, and removes
    // them when the test object goes.
    QTemporaryDir m_dir;
    // Gives each script a file name of its own: the first useDpkg() call writes dpkg-1, the next
    // dpkg-2, so no earlier script is overwritten.
    int m_scripts = 0;
    // Read by the account type source at the moment it is asked, so a plain assignment changes the
    // next answer. The platform rows use 0 for an adult, 2 for a child and -1 for a service that
    // cannot be reached.
    int m_accountType = 0;
};

// Creates missing parent folders and replaces earlier content. A failed check in here is recorded
// but returns from this helper only, so the calling test carries on with its next line.
void TestIdentity::writeFile(const QString &relative, const QByteArray &content)
{
    const QString path = m_dir.filePath(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The file is closed by its destructor on return, which flushes the content before the code
    // under test opens it.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

void TestIdentity::useDpkg(const QByteArray &body)
{
    // The full path is needed for the permissions and the tool setting, while writeFile() wants a
    // path relative to the temporary directory. Passing the bare file name makes both mean the
    // same file.
    const QString path = m_dir.filePath(QStringLiteral("dpkg-%1").arg(++m_scripts));
    writeFile(QFileInfo(path).fileName(), "#!/bin/sh\n" + body + "\n");
    // A newly written file has no execute bit, and without one the script could not be started as
    // a program.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, path);
}

// Sets the user's value for the region country, or removes it so that the empty default in the
// metadata file applies. The name goes into the JSON unescaped, so it must not contain quotes or
// backslashes.
void TestIdentity::setCountry(const QString &country)
{
    const QString user = m_dir.filePath(QStringLiteral("dconfig-data/org.orvane.region-format.json"));
    if (country.isEmpty()) {
        // Removing a file that is not there merely returns false, so calling this with no country
        // set before is harmless.
        QFile::remove(user);
        return;
    }
    writeFile(QStringLiteral("dconfig-data/org.orvane.region-format.json"),
              "{\"country\": \"" + country.toUtf8() + "\"}");
}

void TestIdentity::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The staged root has to be set before SystemPaths::resolve() is called further down, because
    // the version file path handed to DSysInfo is worked out from it.
    SystemPaths::setStagedRoot(m_dir.filePath(QStringLiteral("root")));
    // The newline after the id and the blanks around the channel key are there to be trimmed: the
    // expected header has the bare id, and the User-Agent reads channel/channel-7.
    writeFile(QStringLiteral("root/etc/machine-id"), kMachineId.toUtf8() + "\n");
    writeFile(QStringLiteral("root/var/cache/gather/key.txt"), "  channel-7 \n");
    // Declares the country key with an empty default. That default is what a "no country" row sees
    // once setCountry() has removed the user's file.
    writeFile(QStringLiteral("dconfig-meta/org.orvane.region-format.json"),
              R"({"magic": "rvk.dconfig", "version": "1.0", "contents": {"country": {"type": "string",
                 "value": "", "permissions": "readwrite"}}})");
    Rvk::Core::DConfig::setMetaDirectory(m_dir.filePath(QStringLiteral("dconfig-meta")));
    Rvk::Core::DConfig::setDataDirectory(m_dir.filePath(QStringLiteral("dconfig-data")));
    DSysInfo::setOsVersionFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOsVersionFile)));
    // The lambda reads the member on every call instead of keeping a copy, which lets a row change
    // the account type without installing a new source.
    Utils::setAccountTypeSource([this]() { return m_accountType; });
    // Berlin lies outside the zones that count as CN, so a CN result in a test that leaves the
    // zone alone must come from the country setting.
    Utils::setTimeZoneSource([]() { return QTimeZone("Europe/Berlin"); });
}

void TestIdentity::init()
{
    // Needed before each row because several tests overwrite or delete this file. The machine id
    // is not rewritten here, so a test that removes it has to put it back itself.
    writeFile(QStringLiteral("root/etc/os-version"), osVersion("Home"));
    useDpkg("echo amd64");
    setCountry(QString());
    m_accountType = 0;
}

void TestIdentity::cleanup()
{
    // Qt Test calls this after a failed row as well, so clearing here instead of at the end of
    // each test keeps a failure from spreading to the next one.
    Utils::setExternalEnv({}, false);
    // Reading the header of a child account turns this flag on, as platform() checks, and nothing
    // in init() turns it off.
    Utils::setBIsYoungster(false);
    // Puts back the usual limit after the hanging tool row, which shortens it to 300 ms.
    Utils::setExternalToolTimeoutMs(5000);
    Utils::setTemplateId(QString());
    // The storer is a singleton, so hardware details set by one test would otherwise show up in
    // the header of the next.
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    storer->setCpuInfo(CpuInfo());
    storer->setBoardInfo(BoardInfo());
    storer->setHardDriveSN(QString());
    storer->setIsQuillonSupported(false);
}

void TestIdentity::headerFromFixtures()
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    storer->setCpuInfo(CpuInfo(QStringLiteral(R"({"modelName": "Kestrel K7", "cpuID": "cpu-9"})")));
    storer->setBoardInfo(BoardInfo(QStringLiteral(R"({"board_name": "MB-100", "board_uuid": "uuid-1"})")));
    storer->setHardDriveSN(kSerial);
    storer->setIsQuillonSupported(true);
    Utils::setTemplateId(QStringLiteral("tpl-3"));
    // With the time zone at Berlin, the expected region CN can only come from this country value.
    setCountry(QStringLiteral("Taiwan"));

    StoreService::_Request_Pulic_Header header;
    // Filled before the call to check that getSystemInfo() writes into the given header without
    // resetting the fields it does not own.
    header.token = QStringLiteral("kept");
    Utils::getSystemInfo(header);

    QCOMPARE(header.arch, QStringLiteral("amd64"));
    QCOMPARE(header.mode, QStringLiteral("Desktop"));
    QCOMPARE(header.platform, QStringLiteral("Home"));
    QCOMPARE(header.mac, kMachineId);
    QCOMPARE(header.region, QStringLiteral("CN"));
    // The language comes from the machine running the test, so it is compared with the same Qt
    // call rather than a fixed name.
    QCOMPARE(header.language, QLocale::system().name());
    // The version is split over two fields: MajorVersion=25 goes here and MinorVersion=1050 into
    // baseline_version. The User-Agent joins them again as 25,1050.
    QCOMPARE(header.baseline_main_version, QStringLiteral("25"));
    QCOMPARE(header.baseline_version, QStringLiteral("1050"));
    QCOMPARE(header.os_build, QStringLiteral("21000.101"));
    QCOMPARE(header.client_version, QStringLiteral("9.0.2"));
    QCOMPARE(header.motherboard, QStringLiteral("MB-100"));
    QCOMPARE(header.cpu_clip, QStringLiteral("Kestrel K7"));
    // This value belongs to a machine with setIsQuillonSupported(true). With the flag off,
    // userAgentWithoutHardware() expects the shorter 1101.
    QCOMPARE(header.supfeatures, QStringLiteral("111111"));
    QCOMPARE(header.templateId, QStringLiteral("tpl-3"));
    QCOMPARE(header.network_mac, Utils::internetMacAddress());
    QVERIFY(header.eabi.isEmpty());
    QCOMPARE(header.token, QStringLiteral("kept")); // the web client's own field
    QCOMPARE(header.user_agent.youth_sys, QStringLiteral("false"));
    // Pins the order of the fields, the blanks between them and the spelling of the client, whose
    // default ware-loft comes out with an underscore.
    QCOMPARE(header.user_agent.toUserAgentStr(),
             QStringLiteral("device_id/%1 client/ware_loft client_version/9.0.2 os/Home os_version/25,1050 "
                            "os_build/21000.101 channel/channel-7 cpuid/cpu-9 uuid/uuid-1 SN/%2")
                 .arg(kMachineId, kSerial));
}

void TestIdentity::userAgentWithoutHardware()
{
    QCOMPARE(StoreService::_User_Agent_Data().client, QStringLiteral("ware-loft"));
    // A missing machine id must give an empty field, not an error or some substitute.
    QFile::remove(m_dir.filePath(QStringLiteral("root/etc/machine-id")));
    StoreService::_Request_Pulic_Header header;
    Utils::getSystemInfo(header);
    // Written back before the first check on the header, because a failing check returns at once
    // and init() would not restore this file for the tests that follow.
    writeFile(QStringLiteral("root/etc/machine-id"), kMachineId.toUtf8());
    QVERIFY(header.mac.isEmpty());
    QCOMPARE(header.supfeatures, QStringLiteral("1101"));
    const QString text = header.user_agent.toUserAgentStr();
    QVERIFY2(text.startsWith(QLatin1String("device_id/ client/ware_loft ")), qPrintable(text));
    // Unknown hardware keeps its keys with nothing after the slash, so the layout of the text
    // stays the same with or without it.
    QVERIFY2(text.endsWith(QLatin1String(" cpuid/ uuid/ SN/")), qPrintable(text));
}

// Every override a start link may carry lands in its own field, whether the
// header is filled from a fresh read or from facts read before.
void TestIdentity::overridesReachTheHeader()
{
    using Header = StoreService::_Request_Pulic_Header;
    // Each value is different, so a value landing in the wrong field shows up. iswayland is set
    // apart from the list because it takes "1" rather than free text.
    const QList<QPair<QString Header::*, QString>> forced{
        {&Header::arch, QStringLiteral("f-arch")},
        {&Header::mode, QStringLiteral("f-mode")},
        {&Header::platform, QStringLiteral("f-platform")},
        {&Header::region, QStringLiteral("f-region")},
        {&Header::language, QStringLiteral("f-language")},
        {&Header::baseline_version, QStringLiteral("f-minor")},
        {&Header::baseline_main_version, QStringLiteral("f-major")},
        {&Header::os_build, QStringLiteral("f-build")},
        {&Header::supfeatures, QStringLiteral("f-features")},
    };
    Header overrides;
    for (const auto &[field, value] : forced)
        overrides.*field = value;
    overrides.iswayland = QStringLiteral("1");

    // The first header takes the overrides from the process-wide setting. They are cleared before
    // the second is filled, which can then get them only from the argument.
    Header fresh;
    Utils::setExternalEnv(overrides);
    Utils::getSystemInfo(fresh);
    Utils::setExternalEnv({}, false);
    Header kept;
    Utils::getSystemInfo(kept, SystemFacts::read(), overrides);
    for (const Header &header : {fresh, kept}) {
        for (const auto &[field, value] : forced)
            QCOMPARE(header.*field, value);
        QCOMPARE(header.iswayland, QStringLiteral("1"));
        // The User-Agent parts must be built from the overridden values and not from the files:
        // f-major and f-minor give "f-major,f-minor", where the fixture would give 25,1050.
        QCOMPARE(header.user_agent.os, QStringLiteral("f-platform"));
        QCOMPARE(header.user_agent.os_version, QStringLiteral("f-major,f-minor"));
        QCOMPARE(header.user_agent.os_build, QStringLiteral("f-build"));
        QCOMPARE(header.mac, kMachineId); // never overridden
    }

    // Without overrides, the facts read before are the header's.
    SystemFacts facts = SystemFacts::read();
    // Differs from the amd64 the fake tool prints, so finding it in the header proves that the
    // passed facts were used and the tool's answer was not.
    facts.arch = QStringLiteral("kept-arch");
    facts.wayland = true;
    Header plain;
    // A default header carries empty overrides, and an empty field leaves the fact as it is.
    Utils::getSystemInfo(plain, facts, Header());
    QCOMPARE(plain.arch, QStringLiteral("kept-arch"));
    QCOMPARE(plain.iswayland, QStringLiteral("1"));
    QCOMPARE(plain.os_build, QStringLiteral("21000.101"));
    QCOMPARE(plain.platform, QStringLiteral("Home"));
}

void TestIdentity::platform_data()
{
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<int>("accountType");
    QTest::addColumn<QString>("link"); // a start link's payload, or empty
    QTest::addColumn<QString>("platform");

    // The payload holds a page and, after &env=, a JSON object of overrides. platform() expects
    // the page alone as the return value, while the object changes the header.
    const QString toPro = QStringLiteral("tab/home&env={\"platform\":\"Professional\"}");
    QTest::newRow("home adult") << QByteArray("Home") << 0 << QString() << QStringLiteral("Home");
    QTest::newRow("home child") << QByteArray("Home") << 2 << QString() << QStringLiteral("youngster");
    // A failed account query counts as an adult: -1 leaves the platform at Home.
    QTest::newRow("service unreachable") << QByteArray("Home") << -1 << QString() << QStringLiteral("Home");
    // The child account beats the platform override, while the same link on an adult account in
    // the next row does give Professional.
    QTest::newRow("child under platform override") << QByteArray("Home") << 2 << toPro << QStringLiteral("youngster");
    QTest::newRow("adult under platform override") << QByteArray("Home") << 0 << toPro
                                                   << QStringLiteral("Professional");
    // Account type 2 means a child on the Home edition only; on Professional the edition name
    // stands.
    QTest::newRow("professional with type 2") << QByteArray("Professional") << 2 << QString()
                                              << QStringLiteral("Professional");
    QTest::newRow("community") << QByteArray("Community") << 0 << QString() << QStringLiteral("Community");
    QTest::newRow("military") << QByteArray("Military") << 0 << QString() << QStringLiteral("Military");
    QTest::newRow("education") << QByteArray("Education") << 0 << QString() << QStringLiteral("Education");
    QTest::newRow("unknown edition") << QByteArray("Pocket") << 0 << QString() << QStringLiteral("Unknown");
}

void TestIdentity::platform()
{
    QFETCH(QByteArray, edition);
    QFETCH(int, accountType);
    QFETCH(QString, link);
    QFETCH(QString, platform);
    writeFile(QStringLiteral("root/etc/os-version"), osVersion(edition));
    m_accountType = accountType;
    // Only rows with a payload go through the link parser, which strips the prefix and the env
    // part and switches the overrides on for the header read below.
    if (!link.isEmpty())
        QCOMPARE(Utils::getUrlFromOutWebParam(QLatin1String(Utils::kClientLinkPrefix) + link),
                 QStringLiteral("tab/home"));

    StoreService::_Request_Pulic_Header header;
    Utils::getSystemInfo(header);
    // Derived from the expected platform, so the User-Agent text and both child flags are checked
    // against the header instead of against further columns.
    const bool child = platform == QLatin1String("youngster");
    QCOMPARE(header.platform, platform);
    QCOMPARE(header.user_agent.os, platform);
    QCOMPARE(header.user_agent.youth_sys, child ? QStringLiteral("true") : QStringLiteral("false"));
    QCOMPARE(Utils::getIsChildrenGuard(), child);
    QCOMPARE(Utils::getBIsYoungster(), child);
}

void TestIdentity::region_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QByteArray>("timeZone");
    QTest::addColumn<bool>("overridesOn");
    QTest::addColumn<QString>("overrideRegion");
    QTest::addColumn<QString>("region");

    const QByteArray berlin("Europe/Berlin");
    QTest::newRow("china") << QStringLiteral("China") << berlin << false << QString() << QStringLiteral("CN");
    QTest::newRow("hong kong") << QStringLiteral("Hong Kong") << berlin << false << QString() << QStringLiteral("CN");
    QTest::newRow("macau") << QStringLiteral("Macau") << berlin << false << QString() << QStringLiteral("CN");
    // Country names are matched with regard to case: "Hong Kong" gives CN, "hong kong" gives
    // OTHER.
    QTest::newRow("hong kong lower case") << QStringLiteral("hong kong") << berlin << false << QString()
                                          << QStringLiteral("OTHER");
    // A known country settles the matter. Germany gives OTHER although the zone, Asia/Shanghai,
    // would give CN by itself.
    QTest::newRow("germany") << QStringLiteral("Germany") << QByteArray("Asia/Shanghai") << false << QString()
                             << QStringLiteral("OTHER");
    QTest::newRow("no country, shanghai") << QString() << QByteArray("Asia/Shanghai") << false << QString()
                                          << QStringLiteral("CN");
    QTest::newRow("no country, taipei") << QString() << QByteArray("Asia/Taipei") << false << QString()
                                        << QStringLiteral("CN");
    QTest::newRow("no country, berlin") << QString() << berlin << false << QString() << QStringLiteral("OTHER");
    QTest::newRow("override on") << QStringLiteral("China") << berlin << true << QStringLiteral("JP")
                                 << QStringLiteral("JP");
    QTest::newRow("override off") << QStringLiteral("China") << berlin << false << QStringLiteral("JP")
                                  << QStringLiteral("CN");
    // An empty override that is switched on counts as none, so China still gives CN.
    QTest::newRow("empty override") << QStringLiteral("China") << berlin << true << QString() << QStringLiteral("CN");
}

void TestIdentity::region()
{
    QFETCH(QString, country);
    QFETCH(QByteArray, timeZone);
    QFETCH(bool, overridesOn);
    QFETCH(QString, overrideRegion);
    QFETCH(QString, region);
    const QTimeZone zone(timeZone);
    // A system without the full zone database yields an invalid zone, which says nothing about the
    // region code, so the row is skipped.
    if (!zone.isValid())
        QSKIP("the time zone database lacks the zone");
    Utils::setTimeZoneSource([zone]() { return zone; });
    setCountry(country);
    setOverride(&StoreService::_Request_Pulic_Header::region, overrideRegion, overridesOn);
    MessageCapture capture;
    QCOMPARE(Utils::systemRegion(), region);
    // The zone is consulted when neither a country nor an override has answered, and the info
    // message must then appear exactly once. In the other rows it must be absent.
    const bool fromZone = country.isEmpty() && overrideRegion.isEmpty();
    QCOMPARE(capture.count(QtInfoMsg, kCategory, QStringLiteral("get system region from timezone")), fromZone ? 1 : 0);
    // init() does not set the zone source, so it is put back here.
    Utils::setTimeZoneSource([]() { return QTimeZone("Europe/Berlin"); });
}

void TestIdentity::wayland_data()
{
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QString>("overrideValue");
    QTest::addColumn<bool>("wayland");

    QTest::newRow("x11") << QByteArray("x11") << QByteArray() << QString() << false;
    QTest::newRow("wayland session") << QByteArray("wayland") << QByteArray() << QString() << true;
    // The session type is compared with regard to case, but the display name is not: "Wayland" as
    // a type is refused, while "WAYLAND-1" as a display is accepted below.
    QTest::newRow("capital W is not wayland") << QByteArray("Wayland") << QByteArray() << QString() << false;
    QTest::newRow("display wayland-0") << QByteArray("x11") << QByteArray("wayland-0") << QString() << true;
    QTest::newRow("display WAYLAND-1") << QByteArray() << QByteArray("WAYLAND-1") << QString() << true;
    QTest::newRow("override 1") << QByteArray("x11") << QByteArray() << QStringLiteral("1") << true;
    // An override of "0" is an answer and not an empty value, so it turns off what the session
    // type would report.
    QTest::newRow("override 0") << QByteArray("wayland") << QByteArray() << QStringLiteral("0") << false;
}

void TestIdentity::wayland()
{
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QString, overrideValue);
    QFETCH(bool, wayland);
    const QByteArray oldType = qgetenv("XDG_SESSION_TYPE");
    const QByteArray oldDisplay = qgetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", sessionType);
    qputenv("WAYLAND_DISPLAY", display);
    setOverride(&StoreService::_Request_Pulic_Header::iswayland, overrideValue);
    // The answer is kept and compared after the environment is back, since a failing comparison
    // returns at once and would leave the changed variables to later tests.
    const bool answer = Utils::isWayland();
    qputenv("XDG_SESSION_TYPE", oldType);
    qputenv("WAYLAND_DISPLAY", oldDisplay);
    QCOMPARE(answer, wayland);
}

void TestIdentity::osBuild_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("warning");

    QTest::newRow("english build key") << osVersion("Home") << QStringLiteral("21000.101") << QString();
    // Without an en_US key the plain key is used. The zh_CN value x must not be picked.
    QTest::newRow("plain key only") << QByteArray("[Version]\nOsBuild=21000.100\nOsBuild[zh_CN]=x\n")
                                    << QStringLiteral("21000.100") << QString();
    // A readable file without the key gives an empty build and no warning; warnings are kept for
    // files that cannot be opened or parsed.
    QTest::newRow("no build key") << QByteArray("[Version]\nMajorVersion=25\n") << QString() << QString();
    QTest::newRow("key in another group") << QByteArray("[Other]\nOsBuild=1\n") << QString() << QString();
    // The expected message names /etc/os-version and not the staged path below the temporary
    // directory.
    QTest::newRow("missing file") << QByteArray() << QString()
                                  << QStringLiteral("DDesktopEntry /etc/os-version Status Error: AccessError");
    QTest::newRow("not a key file") << QByteArray("OsBuild 1\n") << QString()
                                    << QStringLiteral("DDesktopEntry /etc/os-version Status Error: FormatError");
}

void TestIdentity::osBuild()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, build);
    QFETCH(QString, warning);
    if (content.isEmpty())
        QFile::remove(m_dir.filePath(QStringLiteral("root/etc/os-version")));
    else
        writeFile(QStringLiteral("root/etc/os-version"), content);
    MessageCapture capture;
    QCOMPARE(Utils::systemOsBuild(), build);
    const QStringList warnings = capture.texts(QtWarningMsg, kCategory);
    // The whole list is compared, so a second warning or an unexpected text fails the row too.
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});

    // Runs for every row, so the override has to win over a missing or broken file as well as over
    // a good one.
    setOverride(&StoreService::_Request_Pulic_Header::os_build, QStringLiteral("forced"));
    QCOMPARE(Utils::systemOsBuild(), QStringLiteral("forced"));
}

void TestIdentity::editionForActive_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("edition");

    const auto file = [](const QByteArray &system, const QByteArray &product, const QByteArray &edition,
                         const QByteArray &sp) {
        QByteArray text = "[Version]\nSystemName=" + system + "\nProductType=" + product + "\nEditionName=" + edition
            + "\n";
        // Leaves the SpVersion line out altogether when sp is empty, which is how the row without
        // a service pack differs from the rest.
        if (!sp.isEmpty())
            text += "SpVersion=" + sp + "\n";
        return text;
    };
    QTest::newRow("no service pack") << file("Other", "Desktop", "Home", "") << 2;
    QTest::newRow("sp3 answers the edition") << file("Orvane", "Desktop", "Home", "SP3") << 2;
    // The Home edition gives three answers here: 2 with SP3 or no service pack, 3 with SP2 on
    // Orvane, and 1 with SP2 on another system.
    QTest::newRow("sp2 on orvane counts as community") << file("Orvane", "Desktop", "Home", "SP2") << 3;
    QTest::newRow("sp1 community edition") << file("Other", "Desktop", "Community", "SP1") << 3;
    QTest::newRow("not a number, military line") << file("Other", "Desktop", "Military", "SPx") << 4;
    QTest::newRow("sp2 professional") << file("Other", "Desktop", "Professional", "SP2") << 1;
    QTest::newRow("sp2 home desktop") << file("Other", "Desktop", "Home", "SP2") << 1;
    QTest::newRow("sp2 education") << file("Other", "Desktop", "Education", "SP2") << 10;
}

void TestIdentity::editionForActive()
{
    QFETCH(QByteArray, content);
    QFETCH(int, edition);
    writeFile(QStringLiteral("root/etc/os-version"), content);
    QCOMPARE(Utils::getSystemEditionForActive(), edition);
}

void TestIdentity::architecture_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("arch");
    QTest::addColumn<bool>("hangs");

    QTest::newRow("usual") << QByteArray("echo arm64") << QStringLiteral("arm64") << false;
    QTest::newRow("white space trimmed") << QByteArray("printf '  loong64 \\n\\n'") << QStringLiteral("loong64") << false;
    // The script prints ok only when it gets exactly one argument and that argument is
    // --print-architecture. Otherwise it prints nothing and the row fails.
    QTest::newRow("argument passed alone") << QByteArray("[ \"$#\" = 1 ] && [ \"$1\" = --print-architecture ] && echo ok")
                                           << QStringLiteral("ok") << false;
    // Output from a tool that did not end well is thrown away: amd64 is printed, yet the expected
    // result is empty. The next row checks the same for death by signal.
    QTest::newRow("fails") << QByteArray("echo amd64; exit 1") << QString() << false;
    QTest::newRow("crashes") << QByteArray("echo amd64; kill -SEGV $$") << QString() << false;
    // exec replaces the shell with cat, so the process ended at the limit is the one doing the
    // work and no child is left running.
    QTest::newRow("hangs") << QByteArray("exec /bin/cat /dev/zero > /dev/null") << QString() << true;
}

void TestIdentity::architecture()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, arch);
    QFETCH(bool, hangs);
    useDpkg(script);
    // Only the hanging tool meets a short limit; the others keep the usual one.
    if (hangs)
        Utils::setExternalToolTimeoutMs(300);
    // The endings are running totals, so the test compares the values before and after the call
    // instead of expecting absolute numbers.
    const ToolRunner::Endings before = ToolRunner::endings();
    QCOMPARE(Utils::systemArch(), arch);
    // The hanging tool was ended at its limit; the others ended by themselves.
    const ToolRunner::Endings after = ToolRunner::endings();
    QCOMPARE(after.timedOut - before.timedOut, hangs ? 1 : 0);
    if (hangs)
        QCOMPARE(after.lastLimitMs, 300);

    // A tool that cannot be started gives an empty architecture. The override below must still
    // answer while the tool is missing.
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, m_dir.filePath(QStringLiteral("no-such-dpkg")));
    QCOMPARE(Utils::systemArch(), QString());
    setOverride(&StoreService::_Request_Pulic_Header::arch, QStringLiteral("sw64"));
    QCOMPARE(Utils::systemArch(), QStringLiteral("sw64"));
}

void TestIdentity::noSecretAboveDebug()
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    storer->setBoardInfo(BoardInfo(QStringLiteral(R"({"board_name": "MB", "board_serial": "BOARD-SN-77"})")));
    storer->setHardDriveSN(kSerial);
    writeFile(QStringLiteral("root/etc/os-version"), osVersion("Community"));
    // The test run switches debug off through the environment, which beats filter rules.
    static QLoggingCategory::CategoryFilter previous = nullptr;
    // installFilter() takes a plain function pointer, so the lambda cannot capture and the
    // previous filter has to be static. Qt also runs the new filter over existing categories
    // before the call returns, when previous is still null; hence the check inside.
    previous = QLoggingCategory::installFilter([](QLoggingCategory *category) {
        if (previous)
            previous(category);
        if (QLatin1String(category->categoryName()) == QLatin1String("com.orvane.ware-loft.client"))
            category->setEnabled(QtDebugMsg, true);
    });
    MessageCapture capture;
    // Carries two env parts. Both have to be cut from the returned page, and together they may
    // cause one warning, not two.
    QCOMPARE(Utils::getUrlFromOutWebParam(QLatin1String(Utils::kClientLinkPrefix)
                                          + QStringLiteral("tab/a&env={\"region\":\"JP\"}&env={\"arch\":\"x\"}")),
             QStringLiteral("tab/a"));
    StoreService::_Request_Pulic_Header header;
    Utils::getSystemInfo(header);
    // The old filter returns before the first check on the header, so a failure below cannot leave
    // debug output on for later tests.
    QLoggingCategory::installFilter(previous);

    QCOMPARE(header.mac, kMachineId);
    QCOMPARE(capture.texts(QtWarningMsg, kCategory).size(), 1); // the overrides' one warning
    // Proves that debug messages were really captured; without it the loop below could pass with
    // nothing to look at.
    QCOMPARE(capture.count(QtDebugMsg, kCategory, QStringLiteral("Head info")), 1);
    // The machine id is forbidden at every level, debug included. The two serial numbers are
    // tolerated in debug messages but not in any other type.
    for (const MessageCapture::Message &message : capture.messages()) {
        QVERIFY2(!message.text.contains(kMachineId), qPrintable(message.text));
        if (message.type != QtDebugMsg) {
            QVERIFY2(!message.text.contains(kSerial), qPrintable(message.text));
            QVERIFY2(!message.text.contains(QLatin1String("BOARD-SN-77")), qPrintable(message.text));
        }
    }
}

// Creates a core application without a GUI, so no display is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestIdentity)
#include "tst_identity.moc"
