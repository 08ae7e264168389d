/*
 * Checks how installed packages become the records of a list: which packages appear, which are
 * kept back, and where each field comes from. Both the Utils functions and InstalledListBuild run
 * against staged inputs: a fixture root with dpkg files, AppStream metadata, dconfig settings and
 * a shell script standing in for qn-cli. The shared store carries sizes, shelf records, hidden
 * entries and claimed commands from one call to the next, so init() empties and reloads it before
 * every test and data row. Tests that redirect a process-wide setting put it back before they end.
 */
#include "common/csingleton.h"
#include "common/packagefacts.h"
#include "common/systempaths.h"
#include "common/utils.h"
#include "dbus/installedlistbuild.h"
#include "dbus/utils_daemonlink.h"
#include "dbus/dbusmessagestorer.h"
#include "hubfixtures.h"
#include "messagecapture.h"

#include <rvk/core/dconfig.h>

#include <QFile>
#include <QFileInfo>
#include "fixturefiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace HubFixtures;

using namespace FixtureFiles;
using LocalList = QList<StoreService::_LocalAppBriefInfo>;

namespace {

// PACKAGES_FIXTURES has to be a string literal, since it is joined with the slash at compile time.
QString fixture(const QString &name)
{
    return QStringLiteral(PACKAGES_FIXTURES "/") + name;
}


// The modes 1 and 2 differ from each other and from the -1 and 0 that a package without a shelf
// record gets, so a test can tell from the numbers alone whether this record was used. The texts
// are derived from the name: "QApp" gives "QApp from the catalogue" and an icon address ending in
// QApp.png.
StoreService::_AppBriefInfo shelfRecord(const QString &key, const QString &name)
{
    StoreService::_AppBriefInfo app;
    app.package_name = key;
    app.name = name;
    app.brief_info = name + QStringLiteral(" from the catalogue");
    app.icon_url = QStringLiteral("https://example.org/") + name + QStringLiteral(".png");
    app.package_mode = 1;
    app.pkgInstallMode = 2;
    return app;
}

} // namespace

class TestInstalledLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void packageKeys_data();
    void packageKeys();
    void dpkgListFile_data();
    void dpkgListFile();
    void debInstallTime();
    void quillonInstallTime_data();
    void quillonInstallTime();
    void compulsory_data();
    void compulsory();
    void compulsoryEmptyPool();
    void compulsoryFollowsTheMetadata_data();
    void compulsoryFollowsTheMetadata();
    void withoutTheAppStreamLibrary();

    void entryRecordFields();
    void sameCommandFirstPackageWins();
    void hiddenEntries();
    void builtInPackages_data();
    void builtInPackages();
    void packagesWithoutDesktop();
    void sizeTexts_data();
    void sizeTexts();

    void oneBuildReadsAppStreamOnce();
    void oneBuildReadsTheStoreAtItsStart();
    void callersRecordReplacesTheShelf_data();
    void callersRecordReplacesTheShelf();
    void qnCliRunsOncePerBuild_data();
    void qnCliRunsOncePerBuild();

private:
    QString program(const QString &name);
    QString desktop(const QString &name, const QByteArray &body);
    void setQnCliAnswer(const QString &fixtureFile, int exitCode);
    // How often qn-cli ran since the last call.
    int qnCliRuns();

    // One directory serves the whole run, unlike the store, which is emptied per row. Files
    // written by one test are still there for the next, so a test that needs a path to be absent
    // must pick a name no other test writes.
    QTemporaryDir m_dir;
};

void TestInstalledLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qunsetenv("XDG_CURRENT_DESKTOP"); // the compulsory test then asks for "TLX"
    // Points caches that follow the XDG convention into the temporary directory, away from the
    // home directory of whoever runs the test.
    qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
    SystemPaths::setStagedRoot(fixture(QStringLiteral("root")));
    Utils::setAppStreamDataDir(fixture(QStringLiteral("appstream")));
    const QString qnCli = m_dir.filePath(QStringLiteral("tools/qn-cli"));
    // The script answers only the call "--json list" and exits with 9 on other arguments, before
    // anything is logged, so a wrong call does not count as a run. It then appends one line to the
    // file in QN_RUNS, if that is set, prints the chosen fixture, writes to stderr and ends with
    // QN_EXIT, or 0 when unset.
    QVERIFY(writeFile(qnCli,
                      "#!/bin/sh\n[ \"$1 $2\" = \"--json list\" ] || exit 9\n"
                      "[ -n \"$QN_RUNS\" ] && echo run >> \"$QN_RUNS\"\n"
                      "cat \"$QN_FIXTURE\"\necho \"$QN_STDERR\" >&2\nexit \"${QN_EXIT:-0}\"\n",
                      kExecutable));
    Utils::setExternalToolProgram(Utils::ExternalTool::QnCli, qnCli);
    // The descriptions come from the fixtures, while the data directory lies in the temporary
    // directory, so that stored values do not end up in the source tree.
    Rvk::Core::DConfig::setMetaDirectory(fixture(QStringLiteral("dconfig")));
    Rvk::Core::DConfig::setDataDirectory(m_dir.filePath(QStringLiteral("dconfig-data")));
    Utils::setTabId(QStringLiteral("https://store.example/detail"));
}

// Qt Test calls this before each data row too, not just once per test function. The AppStream
// directory is set again here because a failed check returns early and may have skipped the
// restoring line of the previous test. Loading has to follow clearAllData(), and the two
// comparisons make sure the built-in lists hold exactly the one entry each that later rows rely
// on.
void TestInstalledLists::init()
{
    Utils::setAppStreamDataDir(fixture(QStringLiteral("appstream")));
    store()->clearAllData();
    store()->loadCompulsoryAppIdList();
    QCOMPARE(store()->getCompulsoryAppIdList(), QStringList{QStringLiteral("listed-compulsory.desktop")});
    store()->loadPreInstalledAppList();
    // The map is keyed by the bare name, without a mode, yet it has to match the package key
    // preapp:1 in the tests below.
    QCOMPARE(store()->getPreInstalledAppPackgeMap().keys(), QStringList{QStringLiteral("preapp")});
}

void TestInstalledLists::cleanupTestCase()
{
    SystemPaths::setStagedRoot(QString());
    Utils::setTabId(QString());
}

// An entry whose program cannot be resolved is treated as hidden (see hiddenEntries), so entries
// that should be listed need a real executable behind Exec. The same name gives the same path each
// time, which lets several entries share one command. An empty string means the file could not be
// written.
QString TestInstalledLists::program(const QString &name)
{
    const QString path = m_dir.filePath(QStringLiteral("bin/") + name);
    if (!QFileInfo::exists(path) && !writeFile(path, "#!/bin/sh\n", kExecutable))
        return {};
    return path;
}

// Written afresh on each call, so tests and rows can reuse a file name with another body, as
// builtInPackages does with pre.desktop. The group header and type are supplied here; the body
// starts with the next key and must end its own lines.
QString TestInstalledLists::desktop(const QString &name, const QByteArray &body)
{
    const QString path = m_dir.filePath(QStringLiteral("applications/") + name);
    if (!writeFile(path, "[Desktop Entry]\nType=Application\n" + body, kPlain))
        return {};
    return path;
}

// The values travel through the environment, which the script inherits when it is started, so this
// has to run before the call under test. The fixture is printed even with a non-zero exit code,
// and stderr is written even with 0: failure must therefore be recognised by the exit code and not
// by missing output or by text on stderr.
void TestInstalledLists::setQnCliAnswer(const QString &fixtureFile, int exitCode)
{
    qputenv("QN_FIXTURE", fixture(QStringLiteral("qn-cli/") + fixtureFile).toLocal8Bit());
    qputenv("QN_EXIT", QByteArray::number(exitCode));
    qputenv("QN_STDERR", "qn-cli: fixture failure");
}

// Reading also resets: the log is deleted, so each call counts from the one before. The first call
// sets QN_RUNS as well, and runs before that are not logged, which is why a test calls this once
// and drops the answer before it starts counting. No log file means 0 runs.
int TestInstalledLists::qnCliRuns()
{
    const QString log = m_dir.filePath(QStringLiteral("qn-cli-runs"));
    qputenv("QN_RUNS", log.toLocal8Bit());
    QFile file(log);
    int runs = 0;
    if (file.open(QIODevice::ReadOnly))
        runs = int(file.readAll().count('\n'));
    // QFile closes the file before removing it; the script's next append creates it anew.
    file.remove();
    return runs;
}

// The name ends at the first colon and the mode begins after the last one, so lib:amd64:2 gives
// "lib" and 2. Without a colon the mode defaults to 1, but a colon followed by nothing or by
// something that is not a number gives 0.
void TestInstalledLists::packageKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("deb") << "foo:1" << "foo" << 1;
    QTest::newRow("quillon") << "org.example.app:2" << "org.example.app" << 2;
    QTest::newRow("no colon") << "foo" << "foo" << 1;
    QTest::newRow("ends in colon") << "foo:" << "foo" << 0;
    QTest::newRow("two colons, last part counts") << "lib:amd64:2" << "lib" << 2;
    QTest::newRow("not a number") << "foo:x" << "foo" << 0;
}

void TestInstalledLists::packageKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(int, mode);
    QCOMPARE(Utils::ensurePackageName(key), name);
    QCOMPARE(Utils::getPkgModeByPackageName(key), mode);
}

// An empty file name stands for "no list found". The name has to match as a whole and literally:
// baz must not pick up baz.bar.list, fo must not pick up foo.list, and f* must not act as a
// pattern. An architecture after a colon is the one addition allowed, as in bar:amd64.list.
void TestInstalledLists::dpkgListFile_data()
{
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("file");
    QTest::newRow("own list, not foo.bar's") << "foo" << "foo.list";
    QTest::newRow("with architecture") << "bar" << "bar:amd64.list";
    QTest::newRow("another package's list only") << "baz" << "";
    QTest::newRow("dotted name") << "baz.bar" << "baz.bar.list";
    QTest::newRow("dotted name, plain before arch") << "foo.bar" << "foo.bar.list";
    QTest::newRow("prefix of a name") << "fo" << "";
    QTest::newRow("pattern characters are literal") << "g++" << "g++.list";
    QTest::newRow("wildcard is literal") << "f*" << "";
    QTest::newRow("empty name") << "" << "";
}

void TestInstalledLists::dpkgListFile()
{
    QFETCH(QString, package);
    QFETCH(QString, file);
    const QString found = Utils::dpkgListFileOf(package);
    // The file name of an empty path is empty too, so the rows without a match need no branch of
    // their own.
    QCOMPARE(QFileInfo(found).fileName(), file);
}

void TestInstalledLists::debInstallTime()
{
    const QString list = fixture(QStringLiteral("root/var/lib/dpkg/info/foo.list"));
    const QDateTime born = QFileInfo(list).birthTime();
    // Not every file system records a birth time. Where it is missing the expected answer is a
    // null time, not some other time stamp of the file.
    QCOMPARE(Utils::getPackageInstallTime(QStringLiteral("foo:1")), born.isValid() ? born : QDateTime());
    QVERIFY(Utils::getPackageInstallTime(QStringLiteral("baz:1")).isNull());
    // foo.list exists, so these two nulls come from the mode: "foo:" reads as 0 and "foo:7" as 7,
    // and neither is a mode with an install time.
    QVERIFY(Utils::getPackageInstallTime(QStringLiteral("foo:")).isNull());
    QVERIFY(Utils::getPackageInstallTime(QStringLiteral("foo:7")).isNull());
    // The same key was answered a moment ago, so a null here shows that the answer depends on the
    // current root and is not remembered from the previous one.
    SystemPaths::setStagedRoot(m_dir.filePath(QStringLiteral("no-root")));
    QVERIFY(Utils::getPackageInstallTime(QStringLiteral("foo:1")).isNull());
    // init() does not set the staged root, so it has to be put back here for the tests that
    // follow.
    SystemPaths::setStagedRoot(fixture(QStringLiteral("root")));
}

// Two kinds of "no time" are kept apart. An app that is listed but has a missing or non-integer
// time gets second 0 of the epoch, which is a valid time; an app that is not listed, a value out
// of range and a failed or unparsable answer give a null time. A row with a warning text also
// requires that warning.
void TestInstalledLists::quillonInstallTime_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("warning");
    const QString list = QStringLiteral("list.json");
    QTest::newRow("first app of that id") << list << 0 << "qapp:2"
                                          << QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC) << "";
    QTest::newRow("no install time") << list << 0 << "notime:2" << QDateTime::fromSecsSinceEpoch(0, Qt::UTC) << "";
    QTest::newRow("not an integer") << list << 0 << "fraction:2" << QDateTime::fromSecsSinceEpoch(0, Qt::UTC) << "";
    QTest::newRow("out of range") << list << 0 << "huge:2" << QDateTime() << "Invalid install time format for package: huge:2";
    QTest::newRow("not listed") << list << 0 << "absent:2" << QDateTime() << "";
    QTest::newRow("not an array") << "object.json" << 0 << "qapp:2" << QDateTime() << "Parse qn-cli list output error:";
    QTest::newRow("not json") << "garbage.txt" << 0 << "qapp:2" << QDateTime() << "Parse qn-cli list output error:";
    QTest::newRow("tool fails") << list << 3 << "qapp:2" << QDateTime() << "qn-cli list error: qn-cli: fixture failure";
}

void TestInstalledLists::quillonInstallTime()
{
    QFETCH(QString, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, key);
    QFETCH(QDateTime, time);
    QFETCH(QString, warning);
    setQnCliAnswer(answer, exitCode);
    // The expectation must be registered before the call, and the test fails if the message does
    // not come. The pattern is escaped but not anchored, so the row's text may be just the
    // beginning of the message, with parser details after it.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    const QDateTime found = Utils::getPackageInstallTime(key);
    // Nullness is compared first because second 0 of the epoch is not null: a wrong mix of "time
    // unknown" and "no answer" fails here with a clear message.
    QCOMPARE(found.isNull(), time.isNull());
    if (!time.isNull())
        QCOMPARE(found, time);
}

void TestInstalledLists::compulsory_data()
{
    QTest::addColumn<QString>("desktopFile");
    QTest::addColumn<bool>("compulsory");
    QTest::newRow("compulsory for this desktop") << "core.desktop" << true;
    // A component may be compulsory and still not count, because the mark names another desktop
    // than the "TLX" asked for here.
    QTest::newRow("compulsory for another desktop") << "other.desktop" << false;
    QTest::newRow("ordinary component") << "plain.desktop" << false;
    QTest::newRow("no component") << "unknown.desktop" << false;
}

void TestInstalledLists::compulsory()
{
    QFETCH(QString, desktopFile);
    QFETCH(bool, compulsory);
    QCOMPARE(Utils::appIsCompolsoryForDesktop(desktopFile), compulsory);
}

// The metadata directory exists and has an xml folder, but without a single component in it. That
// must give a plain "no", even for core.desktop, which is compulsory in the fixtures.
void TestInstalledLists::compulsoryEmptyPool()
{
    const QString empty = m_dir.filePath(QStringLiteral("appstream-empty/xml"));
    QVERIFY(QDir().mkpath(empty));
    // Passes the parent of the xml folder, since absolutePath() drops the last part of the path.
    Utils::setAppStreamDataDir(QFileInfo(empty).absolutePath());
    // The answer is kept and checked only after the directory is restored, because a failing
    // QVERIFY returns from the function at once.
    const bool answer = Utils::appIsCompolsoryForDesktop(QStringLiteral("core.desktop"));
    Utils::setAppStreamDataDir(fixture(QStringLiteral("appstream")));
    QVERIFY(!answer);
}

void TestInstalledLists::compulsoryFollowsTheMetadata_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("file rewritten in place") << "rewrite";
    QTest::newRow("file replaced") << "replace";
    QTest::newRow("file added") << "add";
    QTest::newRow("file removed") << "remove";
}

// Changes the metadata between two questions in the same process, and the second answer must
// follow the files. Each row flips the answer: "remove" starts as compulsory and ends as not, the
// other three go the opposite way.
void TestInstalledLists::compulsoryFollowsTheMetadata()
{
    QFETCH(QString, change);
    // For "moving" this yields the id org.example.moving and the launchable moving.desktop; the
    // questions below use the latter name. TLX matches the desktop that is assumed while
    // XDG_CURRENT_DESKTOP is unset.
    const auto component = [](const QByteArray &desktopFile, bool compulsory) {
        return "<components version=\"0.14\" origin=\"t\"><component type=\"desktop-application\"><id>org.example."
               + desktopFile + "</id><name>N</name><summary>S</summary><launchable type=\"desktop-id\">" + desktopFile
               + ".desktop</launchable>"
               + (compulsory ? QByteArray("<compulsory_for_desktop>TLX</compulsory_for_desktop>") : QByteArray())
               + "</component></components>\n";
    };
    // A fresh directory per row, so that files left by one kind of change cannot influence the
    // next.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("xml/first.xml"));
    const QString second = dir.filePath(QStringLiteral("xml/second.xml"));
    QVERIFY(writeFile(first, component("moving", change == QLatin1String("remove"))));
    // The second file keeps the metadata from becoming empty once the first is removed, so this
    // row tests a lost component and not the empty pool covered by compulsoryEmptyPool.
    if (change == QLatin1String("remove"))
        QVERIFY(writeFile(second, component("staying", true)));
    Utils::setAppStreamDataDir(dir.path());
    const bool before = change == QLatin1String("remove");
    QCOMPARE(Utils::appIsCompolsoryForDesktop(QStringLiteral("moving.desktop")), before);
    // The index and the single question must agree, as a list build and a direct call would
    // otherwise judge the same entry differently.
    QCOMPARE(PackageFacts::compulsoryIndex().value(QStringLiteral("moving.desktop")), before);

    if (change == QLatin1String("rewrite")) {
        // Truncating keeps the same file and directory entry and changes just the contents. The
        // QFile is local to this branch: its destructor closes and flushes it before the question
        // is asked again.
        QFile file(first);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(component("moving", true));
    } else if (change == QLatin1String("replace")) {
        // The new file is prepared outside the xml folder and then moved in under the old name.
        // QFile::rename() does not overwrite an existing file, hence the removal in between.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("new.xml")), component("moving", true)));
        QVERIFY(QFile::remove(first));
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("new.xml")), first));
    } else if (change == QLatin1String("add")) {
        // The first file describes the same component without the mark; it goes away so that the
        // added file is the one source for "moving".
        QVERIFY(QFile::remove(first));
        QVERIFY(writeFile(second, component("moving", true)));
    } else {
        QVERIFY(QFile::remove(first));
    }
    const bool after = !before;
    QCOMPARE(Utils::appIsCompolsoryForDesktop(QStringLiteral("moving.desktop")), after);
    Utils::setAppStreamDataDir(fixture(QStringLiteral("appstream")));
    // Going back to the fixtures must be noticed as well, or later tests would be answered from
    // the temporary directory.
    QVERIFY(Utils::appIsCompolsoryForDesktop(QStringLiteral("core.desktop")));
}

void TestInstalledLists::withoutTheAppStreamLibrary()
{
    // Said once; then nothing is compulsory, for a build as for a question.
    const QString path = desktop(QStringLiteral("core.desktop"), "Name=Core\nExec=" + program("core").toUtf8() + "\n");
    QMap<QString, QStringList> input{{QStringLiteral("core:1"), {path}}};
    // Has to exist before the library name is changed, so that the warning is caught whenever it
    // is given.
    MessageCapture capture;
    PackageFacts::setAppStreamLibrary("libwareloft-no-such-appstream.so.0");
    const bool asked = Utils::appIsCompolsoryForDesktop(QStringLiteral("core.desktop"));
    // The three flags are, in order: leave out built-in packages, include packages without desktop
    // files, and keep built-in packages that are on the shelf. With the first one set, core:1
    // would normally be left out; it is listed here because nothing counts as compulsory without
    // the library.
    const auto listed = Utils::getNeedtoShowAppPackageNameList(input, true, false, false);
    // An empty name brings back the default library, which the last line of the test confirms. As
    // elsewhere, this comes before the checks, since a failing one would return without restoring
    // it.
    PackageFacts::setAppStreamLibrary({});
    QVERIFY(!asked);
    QCOMPARE(listed.keys(), QStringList{QStringLiteral("core:1")});
    QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"),
                           QStringLiteral("libwareloft-no-such-appstream.so.0 unavailable, no application counts as compulsory")),
             1);
    QVERIFY(Utils::appIsCompolsoryForDesktop(QStringLiteral("core.desktop")));
}

// Follows two packages through one call: viewer:1 has a size but no shelf record, shelf:1 has a
// shelf record. Comparing the two shows which fields come from the desktop entry and which from
// the store.
void TestInstalledLists::entryRecordFields()
{
    const QString path = desktop(QStringLiteral("viewer.desktop"),
                                 "Name=Viewer\nComment=Shows pictures\nIcon=viewer-icon\nExec=" + program("viewer").toUtf8()
                                     + " %f\n");
    // Sizes are stored as text and turned into a number when the record is made.
    store()->addLocalPackageSizeMapItem(QStringLiteral("viewer:1"), QStringLiteral("2048"));
    store()->addOnTheShelvesAppMapItem(QStringLiteral("shelf:1"), shelfRecord(QStringLiteral("shelf:1"), QStringLiteral("Shelf")));
    const QString shelfPath = desktop(QStringLiteral("shelf.desktop"), "Name=Shelf\nExec=" + program("shelf").toUtf8() + "\n");
    QMap<QString, QStringList> input{{QStringLiteral("viewer:1"), {path}}, {QStringLiteral("shelf:1"), {shelfPath}}};

    const auto result = Utils::getNeedtoShowAppPackageNameList(input, false, false, false);
    // Keys come out sorted, so "shelf:1" precedes "viewer:1" although it was inserted second.
    QCOMPARE(result.keys(), QStringList({QStringLiteral("shelf:1"), QStringLiteral("viewer:1")}));
    QCOMPARE(result.value(QStringLiteral("viewer:1")).size(), 1);
    const StoreService::_LocalAppBriefInfo record = result.value(QStringLiteral("viewer:1")).first();
    QCOMPARE(record.package_name, QStringLiteral("viewer:1"));
    QCOMPARE(record.uri, QStringLiteral("https://store.example/detail/apppkg/viewer:1"));
    QCOMPARE(record.name, QStringLiteral("Viewer"));
    QCOMPARE(record.brief_info, QStringLiteral("Shows pictures"));
    QCOMPARE(record.iconName, QStringLiteral("viewer-icon"));
    QCOMPARE(record.installedSize, qint64(2048));
    // The desktop key is the package key followed by the path in brackets. It tells apart several
    // entries of one package; without a readable file the brackets stay empty.
    QCOMPARE(record.desktopKey, QStringLiteral("viewer:1[") + path + QStringLiteral("]"));
    // The values for a package that is not on the shelf: -1 here and 0 for the install mode,
    // compared with 1 and 2 for the shelf package below.
    QCOMPARE(record.package_mode, -1);
    QCOMPARE(record.pkgInstallMode, 0);
    const QDateTime born = QFileInfo(path).birthTime();
    QCOMPARE(record.installTime.isNull(), !born.isValid());
    if (born.isValid())
        QCOMPARE(record.installTime.date(), born.date());

    const StoreService::_LocalAppBriefInfo shelf = result.value(QStringLiteral("shelf:1")).first();
    QCOMPARE(shelf.package_mode, 1);
    QCOMPARE(shelf.pkgInstallMode, 2);
    QCOMPARE(shelf.name, QStringLiteral("Shelf")); // from the desktop entry, not the catalogue
    // Commands are keyed with the blanks taken out but the field code left in, so "viewer %f" is
    // looked up as "viewer%f".
    QCOMPARE(store()->getExecInfoMap().value(program("viewer") + QStringLiteral("%f")),
             QStringList{QStringLiteral("viewer:1")});
}

// Three entries in two packages share one command, and just one of them may be listed. Packages
// are visited in key order, so alpha:1 comes before zeta:1 despite being inserted later, and
// within alpha:1 the first path in its list wins, which gives A1.
void TestInstalledLists::sameCommandFirstPackageWins()
{
    const QByteArray exec = "Exec=" + program("shared").toUtf8() + " --x\n";
    const QString a1 = desktop(QStringLiteral("a1.desktop"), "Name=A1\n" + exec);
    const QString a2 = desktop(QStringLiteral("a2.desktop"), "Name=A2\n" + exec);
    const QString b = desktop(QStringLiteral("b.desktop"), "Name=B\n" + exec);
    QMap<QString, QStringList> input{{QStringLiteral("zeta:1"), {b}}, {QStringLiteral("alpha:1"), {a1, a2}}};

    const auto result = Utils::getNeedtoShowAppPackageNameList(input, false, false, false);
    QCOMPARE(result.keys(), QStringList{QStringLiteral("alpha:1")});
    QCOMPARE(result.value(QStringLiteral("alpha:1")).size(), 1);
    QCOMPARE(result.value(QStringLiteral("alpha:1")).first().name, QStringLiteral("A1"));
    // Entries that lose a shared command are dropped, not filed among the hidden ones.
    QVERIFY(store()->getNoNeedToShowAppMap().isEmpty());
    // The losers are still noted under the command, once per entry: alpha:1 appears twice, for a1
    // and a2, and then zeta:1.
    QCOMPARE(store()->getExecInfoMap().value(program("shared") + QStringLiteral("--x")),
             QStringList({QStringLiteral("alpha:1"), QStringLiteral("alpha:1"), QStringLiteral("zeta:1")}));

    // The claim lasts until the map is emptied.
    QMap<QString, QStringList> again{{QStringLiteral("zeta:1"), {b}}};
    // zeta:1 is now alone in the input but still loses, because alpha:1 stands first under the
    // command in the store from the earlier call.
    QVERIFY(Utils::getNeedtoShowAppPackageNameList(again, false, false, false).isEmpty());
    store()->clearExecInfoMap();
    QCOMPARE(Utils::getNeedtoShowAppPackageNameList(again, false, false, false).keys(),
             QStringList{QStringLiteral("zeta:1")});
}

// Covers three ways for an entry to be hidden: NoDisplay, a program that cannot be resolved and a
// file that does not exist. Such entries are not listed but are kept in the store's map of hidden
// records.
void TestInstalledLists::hiddenEntries()
{
    const QString noDisplay = desktop(QStringLiteral("nd.desktop"),
                                      "Name=ND\nNoDisplay=true\nExec=" + program("nd").toUtf8() + "\n");
    const QString unresolved = desktop(QStringLiteral("gone.desktop"), "Name=Gone\nExec=no-such-program-xyz %U\n");
    const QString missing = m_dir.filePath(QStringLiteral("applications/missing.desktop"));
    // nd:1 names the same file twice and must end up with one record. The two files of gone:1 give
    // different desktop keys, one with the path and one with empty brackets, so both are kept.
    QMap<QString, QStringList> input{{QStringLiteral("nd:1"), {noDisplay, noDisplay}},
                                     {QStringLiteral("gone:1"), {unresolved, missing}}};

    QVERIFY(Utils::getNeedtoShowAppPackageNameList(input, false, false, false).isEmpty());
    // Run twice: a record already kept is not kept again.
    QVERIFY(Utils::getNeedtoShowAppPackageNameList(input, false, false, false).isEmpty());
    const auto hidden = store()->getNoNeedToShowAppMap();
    QCOMPARE(hidden.keys(), QStringList({QStringLiteral("gone:1"), QStringLiteral("nd:1")}));
    QCOMPARE(hidden.value(QStringLiteral("nd:1")).size(), 1);
    QCOMPARE(hidden.value(QStringLiteral("nd:1")).first().desktopKey, QStringLiteral("nd:1[") + noDisplay + "]");
    const LocalList gone = hidden.value(QStringLiteral("gone:1"));
    QCOMPARE(gone.size(), 2);
    QCOMPARE(gone.at(0).name, QStringLiteral("Gone"));
    QCOMPARE(gone.at(1).desktopKey, QStringLiteral("gone:1[]")); // the unreadable file
}

// Three sources make a package built-in: the pre-installed list, the AppStream mark and the list
// of compulsory ids. A built-in package is listed only if it is on the shelf and the caller asks
// to keep such packages; one of the two is not enough. A NoDisplay entry of a built-in package is
// not recorded as hidden either, in contrast to the ordinary one in the last row.
void TestInstalledLists::builtInPackages_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("noDisplay");
    QTest::addColumn<bool>("onShelf");
    QTest::addColumn<bool>("keepOnShelf");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("recordedHidden");
    QTest::newRow("pre-installed") << "preapp:1" << "pre.desktop" << false << false << false << false << false;
    QTest::newRow("pre-installed on shelf, kept") << "preapp:1" << "pre.desktop" << false << true << true << true << false;
    QTest::newRow("pre-installed on shelf, not kept") << "preapp:1" << "pre.desktop" << false << true << false << false << false;
    QTest::newRow("pre-installed kept, not on shelf") << "preapp:1" << "pre.desktop" << false << false << true << false << false;
    QTest::newRow("pre-installed hidden entry not recorded") << "preapp:1" << "pre.desktop" << true << false << false << false << false;
    QTest::newRow("AppStream compulsory") << "core:1" << "core.desktop" << false << false << false << false << false;
    // Matched by the desktop file name, which is the one id that init() finds in the loaded list.
    QTest::newRow("compulsory id list") << "listed:1" << "listed-compulsory.desktop" << false << false << false << false << false;
    QTest::newRow("compulsory elsewhere only") << "other:1" << "other.desktop" << false << false << false << true << false;
    QTest::newRow("ordinary hidden entry recorded") << "plain:1" << "plain.desktop" << true << false << false << false << true;
}

void TestInstalledLists::builtInPackages()
{
    QFETCH(QString, key);
    QFETCH(QString, fileName);
    QFETCH(bool, noDisplay);
    QFETCH(bool, onShelf);
    QFETCH(bool, keepOnShelf);
    QFETCH(bool, listed);
    QFETCH(bool, recordedHidden);
    if (onShelf)
        store()->addOnTheShelvesAppMapItem(key, shelfRecord(key, QStringLiteral("X")));
    // The program is named after the desktop file, so the command is this entry's own and no
    // shared command can affect the outcome.
    const QString path = desktop(fileName, QByteArray("Name=X\n") + (noDisplay ? "NoDisplay=true\n" : "") + "Exec="
                                               + program(fileName).toUtf8() + "\n");
    QMap<QString, QStringList> input{{key, {path}}};
    const auto result = Utils::getNeedtoShowAppPackageNameList(input, true, false, keepOnShelf);
    QCOMPARE(result.contains(key), listed);
    QCOMPARE(store()->getNoNeedToShowAppMap().contains(key), recordedHidden);

    // Without hideBuiltIn every shown entry is listed.
    store()->clearExecInfoMap();
    // With the first flag off, being built-in no longer matters and NoDisplay alone decides.
    QCOMPARE(Utils::getNeedtoShowAppPackageNameList(input, false, false, false).contains(key), !noDisplay);
}

// Packages without desktop files appear only when the second flag is set. Their texts and modes
// can then come only from the shelf: qapp:2 has a record there, lonely:1 has none and stays blank.
void TestInstalledLists::packagesWithoutDesktop()
{
    store()->addOnTheShelvesAppMapItem(QStringLiteral("qapp:2"), shelfRecord(QStringLiteral("qapp:2"), QStringLiteral("QApp")));
    store()->addLocalPackageSizeMapItem(QStringLiteral("lonely:1"), QStringLiteral("77"));
    // Needed because the install time of qapp:2, a key with mode 2, is taken from the tool's
    // answer.
    setQnCliAnswer(QStringLiteral("list.json"), 0);
    QMap<QString, QStringList> input{{QStringLiteral("lonely:1"), {}},
                                     {QStringLiteral("qapp:2"), {}},
                                     {QStringLiteral("preapp:1"), {}}};

    QVERIFY(Utils::getNeedtoShowAppPackageNameList(input, false, false, false).isEmpty());
    const auto all = Utils::getNeedtoShowAppPackageNameList(input, false, true, false);
    QCOMPARE(all.keys(), QStringList({QStringLiteral("lonely:1"), QStringLiteral("preapp:1"), QStringLiteral("qapp:2")}));
    const StoreService::_LocalAppBriefInfo lonely = all.value(QStringLiteral("lonely:1")).first();
    QCOMPARE(lonely.desktopKey, QStringLiteral("lonely:1[]"));
    QVERIFY(lonely.name.isEmpty() && lonely.brief_info.isEmpty() && lonely.icon_url.isEmpty());
    // lonely:1 has no dpkg list in the staged root, so no install time can be derived.
    QVERIFY(lonely.installTime.isNull());
    QCOMPARE(lonely.package_mode, -1);
    QCOMPARE(lonely.pkgInstallMode, 0);
    QCOMPARE(lonely.installedSize, qint64(77));
    QCOMPARE(lonely.uri, QStringLiteral("https://store.example/detail/apppkg/lonely:1"));

    const StoreService::_LocalAppBriefInfo qapp = all.value(QStringLiteral("qapp:2")).first();
    QCOMPARE(qapp.name, QStringLiteral("QApp"));
    QCOMPARE(qapp.brief_info, QStringLiteral("QApp from the catalogue"));
    QCOMPARE(qapp.icon_url, QStringLiteral("https://example.org/QApp.png"));
    QCOMPARE(qapp.package_mode, 1);
    QCOMPARE(qapp.pkgInstallMode, 2);
    QCOMPARE(qapp.installTime, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));

    // The built-in rule works on the package name too: preapp:1 drops out although it has no
    // desktop file to judge by.
    const auto withoutBuiltIn = Utils::getNeedtoShowAppPackageNameList(input, true, true, false);
    QCOMPARE(withoutBuiltIn.keys(), QStringList({QStringLiteral("lonely:1"), QStringLiteral("qapp:2")}));
}

// 3000000000 is above 2147483647, the largest signed 32-bit value, so a narrower conversion on the
// way would show up. Text must be numeric as a whole: "12abc" gives 0, not 12.
void TestInstalledLists::sizeTexts_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<qint64>("installedSize");
    QTest::newRow("number") << "4096" << qint64(4096);
    QTest::newRow("past 32 bits") << "3000000000" << qint64(3000000000LL);
    QTest::newRow("not a number") << "12abc" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
}

void TestInstalledLists::sizeTexts()
{
    QFETCH(QString, size);
    QFETCH(qint64, installedSize);
    store()->addLocalPackageSizeMapItem(QStringLiteral("sized:1"), size);
    QMap<QString, QStringList> input{{QStringLiteral("sized:1"), {}}};
    const auto result = Utils::getNeedtoShowAppPackageNameList(input, false, true, false);
    QCOMPARE(result.value(QStringLiteral("sized:1")).first().installedSize, installedSize);
}

void TestInstalledLists::oneBuildReadsAppStreamOnce()
{
    // Two packages whose entries AppStream marks compulsory, asked about
    // one after the other; the metadata disappears in between.
    const QString first = desktop(QStringLiteral("core.desktop"), "Name=Core\nExec=" + program("core").toUtf8() + "\n");
    // Same file name in another folder: AppStream is asked by file name, so this entry counts as
    // compulsory as well. It runs a program of its own, so it cannot be dropped for sharing the
    // first one's command.
    const QString secondDir = m_dir.filePath(QStringLiteral("second/applications"));
    QVERIFY(writeFile(secondDir + QStringLiteral("/core.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Core 2\nExec=" + program("core2").toUtf8() + "\n", kPlain));
    QMap<QString, QStringList> firstInput{{QStringLiteral("core:1"), {first}}};
    QMap<QString, QStringList> secondInput{{QStringLiteral("coretwo:1"), {secondDir + QStringLiteral("/core.desktop")}}};
    const QString empty = m_dir.filePath(QStringLiteral("appstream-none/xml"));
    QVERIFY(QDir().mkpath(empty));

    InstalledListBuild build;
    QVERIFY(build.needToShow(firstInput, true, false, false).isEmpty());
    Utils::setAppStreamDataDir(QFileInfo(empty).absolutePath());
    // The old build has to be asked before the new one. A listed entry claims its command in the
    // store, so after the new build's listing an empty answer here could come from that claim
    // instead of from the build's own index.
    const auto again = build.needToShow(secondInput, true, false, false);
    const auto fresh = InstalledListBuild().needToShow(secondInput, true, false, false);
    Utils::setAppStreamDataDir(fixture(QStringLiteral("appstream")));
    QVERIFY(again.isEmpty());                             // the build's own index
    QCOMPARE(fresh.keys(), QStringList{QStringLiteral("coretwo:1")}); // a new build reads again
}

// A build works from the store's contents at the moment it is constructed. The size changes from
// 10 to 20 and a shelf record is added afterwards, and the finished record must show neither.
void TestInstalledLists::oneBuildReadsTheStoreAtItsStart()
{
    store()->addLocalPackageSizeMapItem(QStringLiteral("lonely:1"), QStringLiteral("10"));
    InstalledListBuild build;
    store()->addLocalPackageSizeMapItem(QStringLiteral("lonely:1"), QStringLiteral("20"));
    store()->addOnTheShelvesAppMapItem(QStringLiteral("lonely:1"), shelfRecord(QStringLiteral("lonely:1"), QStringLiteral("Late")));
    QMap<QString, QStringList> input{{QStringLiteral("lonely:1"), {}}};
    const StoreService::_LocalAppBriefInfo record = build.needToShow(input, false, true, false).value(QStringLiteral("lonely:1")).first();
    QCOMPARE(record.installedSize, qint64(10));
    QVERIFY(record.name.isEmpty()); // not on the shelf when the build began
    QCOMPARE(record.package_mode, -1);
}

void TestInstalledLists::callersRecordReplacesTheShelf_data()
{
    QTest::addColumn<bool>("inStore");     // the store has its own record of the package
    QTest::addColumn<bool>("withDesktop"); // the package has a desktop entry
    QTest::newRow("entry, store record replaced") << true << true;
    QTest::newRow("entry, no store record") << false << true;
    QTest::newRow("no desktop, store record replaced") << true << false;
    QTest::newRow("no desktop, no store record") << false << false;
}

// A caller can hand a build a newer shelf record than the store has. It must take effect whether
// or not the store knows the package, and in both places where the shelf matters: keeping a
// pre-installed entry and filling in a package without desktop files.
void TestInstalledLists::callersRecordReplacesTheShelf()
{
    QFETCH(bool, inStore);
    QFETCH(bool, withDesktop);
    // A pre-installed entry is kept only while on the shelf; a package without
    // desktop files takes its texts from the shelf.
    const QString key = withDesktop ? QStringLiteral("preapp:1") : QStringLiteral("catalogued:1");
    if (inStore)
        store()->addOnTheShelvesAppMapItem(key, shelfRecord(key, QStringLiteral("Stored")));
    StoreService::_AppBriefInfo latest = shelfRecord(key, QStringLiteral("Latest"));
    // 3 and 4 differ from the 1 and 2 in the stored record, so the result reveals which of the two
    // was used.
    latest.package_mode = 3;
    latest.pkgInstallMode = 4;
    QMap<QString, QStringList> input{
        {key, withDesktop ? QStringList{desktop(QStringLiteral("pre.desktop"), "Name=Pre\nExec=" + program("pre").toUtf8() + "\n")}
                          : QStringList()}};

    InstalledListBuild build;
    // Must be set before needToShow(). In the row with an entry but no store record, this call is
    // all that puts preapp:1 on the shelf, and without it the package would be left out as
    // built-in.
    build.setOnShelfRecord(key, latest);
    // With a desktop entry the built-in rule is switched on; without one, packages lacking desktop
    // files are let in instead. Keeping shelf packages is on in both cases.
    const auto result = build.needToShow(input, withDesktop, !withDesktop, true);
    QCOMPARE(result.keys(), QStringList{key});
    const StoreService::_LocalAppBriefInfo record = result.value(key).first();
    QCOMPARE(record.package_mode, 3);
    QCOMPARE(record.pkgInstallMode, 4);
    // The modes always follow the caller's record here, but the name does so only without a
    // desktop entry; otherwise the entry's own name is used.
    QCOMPARE(record.name, withDesktop ? QStringLiteral("Pre") : QStringLiteral("Latest"));
    // The store itself is left as it was.
    QCOMPARE(store()->getOnTheShelvesAppMap().contains(key), inStore);
}

// An empty warning marks the row where the tool succeeds; the test derives its expected times from
// that. In the two failing rows all times must be null.
void TestInstalledLists::qnCliRunsOncePerBuild_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("warning");
    QTest::newRow("listed") << QStringLiteral("list.json") << 0 << QString();
    QTest::newRow("tool fails, warned once") << QStringLiteral("list.json") << 3 << QStringLiteral("qn-cli list error:");
    QTest::newRow("bad output, warned once") << QStringLiteral("garbage.txt") << 0
                                             << QStringLiteral("Parse qn-cli list output error:");
}

// Starting the tool is put off until a time is needed, and its answer then serves the whole build.
// A failure is remembered as well: three packages and two calls must not lead to more than one run
// or one warning.
void TestInstalledLists::qnCliRunsOncePerBuild()
{
    QFETCH(QString, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, warning);
    setQnCliAnswer(answer, exitCode);
    const QStringList keys{QStringLiteral("qapp:2"), QStringLiteral("notime:2"), QStringLiteral("absent:2")};
    QMap<QString, QStringList> input;
    for (const QString &key : keys) {
        store()->addOnTheShelvesAppMapItem(key, shelfRecord(key, key));
        input.insert(key, {});
    }
    // Called for its side effects: it switches the run log on and discards runs left over from
    // before.
    qnCliRuns();
    MessageCapture capture;
    InstalledListBuild build;
    QVERIFY(build.needToShow(input, false, false, false).isEmpty());
    QCOMPARE(qnCliRuns(), 0); // nobody needed a time yet
    // This is the first call that makes records for the packages, so it is the one that starts the
    // tool; the second call has to manage with the answer already held.
    const auto result = build.needToShow(input, false, true, false);
    const auto again = build.needToShow(input, false, true, false);
    QCOMPARE(qnCliRuns(), 1);
    if (!warning.isEmpty())
        QCOMPARE(capture.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"), warning), 1);
    QCOMPARE(result.keys(), QStringList({QStringLiteral("absent:2"), QStringLiteral("notime:2"), QStringLiteral("qapp:2")}));
    const bool listed = warning.isEmpty();
    QCOMPARE(result.value(QStringLiteral("qapp:2")).first().installTime,
             listed ? QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC) : QDateTime());
    // A listed app without a time gets second 0, but when the tool fails that app is unknown too
    // and its time is null.
    QCOMPARE(result.value(QStringLiteral("notime:2")).first().installTime,
             listed ? QDateTime::fromSecsSinceEpoch(0, Qt::UTC) : QDateTime());
    QVERIFY(result.value(QStringLiteral("absent:2")).first().installTime.isNull());
    QCOMPARE(again, result);

    // Alone, each question runs the tool itself.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    Utils::getPackageInstallTime(QStringLiteral("qapp:2"));
    // The build's answer is not shared with direct questions, so this one adds a run of its own.
    QCOMPARE(qnCliRuns(), 1);
    // The key has mode 1, which is answered from the dpkg files, so the tool must not be started
    // for it.
    QVERIFY(Utils::getPackageInstallTime(QStringLiteral("plain:1")).isNull());
    QCOMPARE(qnCliRuns(), 0);
    // Stops the logging, so that later uses of the script do not write to a file nobody counts.
    qunsetenv("QN_RUNS");
}

// The guiless variant creates a QCoreApplication, so the test runs without a display. The class
// with Q_OBJECT is defined in a source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestInstalledLists)
#include "tst_installedlists.moc"
