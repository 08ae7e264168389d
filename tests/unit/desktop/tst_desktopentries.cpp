/*
 * Exercises the desktop file reader DDesktopEntry and the Utils functions around it: whether an
 * entry is shown, whether its program can run, which object path and package belong to a file, and
 * how a pre-uninstall hook is run. Input comes from fixture files and from files written into one
 * temporary folder, where small shell scripts also take the place of dpkg and xdg-mime. Tool
 * programs, their time limit and the default locale are process-wide, so they are put back by
 * cleanup or by the case itself. Hook cases first report the desktop file for a package to
 * DBussMessageStorer, since a hook of an unreported file is refused.
 */
#include "common/csingleton.h"
#include "common/toolrunner.h"
#include "common/utils.h"
#include "dbus/utils_daemonlink.h"
#include "dbus/dbusmessagestorer.h"

#include <rvk/core/ddesktopentry.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include "fixturefiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using Rvk::Core::DDesktopEntry;
using namespace FixtureFiles;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(DESKTOP_FIXTURES "/") + name;
}


// True once the process has no /proc entry or is a zombie, that is, ended but not yet collected by
// its parent. Zombies have to count: after its parent is killed, a child may stay one until the
// process that adopts it collects it.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold blanks or a ")", so the last one
    // is searched for. In "42 (a b) Z 1" it is at index 7, and the state letter follows two places
    // later, at index 9.
    const int close = line.lastIndexOf(')');
    // An empty read gives -1 and counts as still there, so a polling caller simply asks again.
    return close > 0 && line.mid(close + 2, 1) == "Z";
}

} // namespace

class TestDesktopEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void readerStatus_data();
    void readerStatus();
    void readerValues();
    void localizedKeys_data();
    void localizedKeys();
    void unescapeRules_data();
    void unescapeRules();

    void needToShow_data();
    void needToShow();
    void executable_data();
    void executable();
    void executableGeneratedTargets();
    void currentExecInfo_data();
    void currentExecInfo();
    void fileInfo();
    void execAndHookKeys();

    void objectPath_data();
    void objectPath();

    void htmlDesktop();
    void packageByFileName_data();
    void packageByFileName();
    void toolTimeLimit();

    void preUninstallHook();
    void preUninstallRefusedAndMissing();
    void preUninstallKilledAtLimit();

private:
    QString writeTool(const QString &name, const QByteArray &script);
    QString writeDesktop(const QString &relative, const QByteArray &body);

    // Not emptied between the cases, so file names must not clash across them.
    QTemporaryDir m_dir;
    // Holds one program with the execute permission and one without; needToShow puts the folder on
    // PATH.
    QString m_bin;
};

void TestDesktopEntries::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = m_dir.filePath(QStringLiteral("bin"));
    // The hook cases copy scripts into this folder with QFile::copy, which does not create
    // folders.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tools"))));
    QVERIFY(writeFile(m_bin + QStringLiteral("/present-tool"), "#!/bin/sh\n", kExecutable));
    QVERIFY(writeFile(m_bin + QStringLiteral("/plain-tool"), "#!/bin/sh\n", kPlain));
}

void TestDesktopEntries::cleanup()
{
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, QString());
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgMime, QString());
    Utils::setExternalToolTimeoutMs(5000);
}

// Takes the script without its "#!" line and returns the path to the executable file, or an empty
// string when it could not be written.
QString TestDesktopEntries::writeTool(const QString &name, const QByteArray &script)
{
    const QString path = m_dir.filePath(QStringLiteral("tools/") + name);
    if (!writeFile(path, "#!/bin/sh\n" + script, kExecutable))
        return {};
    return path;
}

// Supplies the group header and the Type, so `body` holds only further key lines, each with its
// own line break. Returns an empty string when the file could not be written.
QString TestDesktopEntries::writeDesktop(const QString &relative, const QByteArray &body)
{
    const QString path = m_dir.filePath(relative);
    if (!writeFile(path, "[Desktop Entry]\nType=Application\n" + body, kPlain))
        return {};
    return path;
}

void TestDesktopEntries::readerStatus_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("good") << fixture(QStringLiteral("plain.desktop")) << int(DDesktopEntry::NoError);
    QTest::newRow("missing") << fixture(QStringLiteral("no-such.desktop")) << int(DDesktopEntry::AccessError);
    // A directory exists but cannot be read as a file, so it counts as an access error like a
    // missing file, not as a format error.
    QTest::newRow("directory") << QStringLiteral(DESKTOP_FIXTURES) << int(DDesktopEntry::AccessError);
    QTest::newRow("not a key file") << fixture(QStringLiteral("broken.desktop")) << int(DDesktopEntry::FormatError);
}

void TestDesktopEntries::readerStatus()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const DDesktopEntry entry(path);
    QCOMPARE(int(entry.status()), status);
    // A file that could not be read or parsed must not leave some of its keys behind.
    if (status != DDesktopEntry::NoError)
        QVERIFY(entry.keys().isEmpty());
}

void TestDesktopEntries::readerValues()
{
    const DDesktopEntry entry(fixture(QStringLiteral("localized.desktop")));
    // A translation is a key of its own, listed with its locale in brackets.
    QVERIFY(entry.keys().contains(QStringLiteral("Name[de_CH]")));
    QVERIFY(entry.contains(QStringLiteral("Icon")));
    QVERIFY(!entry.contains(QStringLiteral("icon")));
    QCOMPARE(entry.stringValue(QStringLiteral("Missing"), QStringLiteral("Desktop Entry"), QStringLiteral("dflt")),
             QStringLiteral("dflt"));
    // Raw value: escapes are left for the caller's rule.
    QCOMPARE(entry.stringValue(QStringLiteral("Keywords")), QStringLiteral("a\\;b;c;"));
    // In the raw text a\;b;c; the escaped semicolon belongs to its item and the other two end one.
    // That gives "a;b" and "c", with no empty item after the last.
    QCOMPARE(entry.stringListValue(QStringLiteral("Keywords")),
             QStringList({QStringLiteral("a;b"), QStringLiteral("c")}));

    // The reader is not bound to the "Desktop Entry" group: another one is read by naming it, and
    // a bracketed key can be asked for by its full name.
    const DDesktopEntry os(fixture(QStringLiteral("os-version")));
    QCOMPARE(os.allGroups(), QStringList{QStringLiteral("Version")});
    QCOMPARE(os.stringValue(QStringLiteral("OsBuild[en_US]"), QStringLiteral("Version")),
             QStringLiteral("11014.100 en"));
}

// The name is searched from the most exact key to the plain one: de_CH has its own, de_DE falls
// back to the one for de, and fr_FR and C end at the untranslated key.
void TestDesktopEntries::localizedKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("comment");
    const QString viewer = QStringLiteral("localized.desktop");
    QTest::newRow("exact country") << viewer << "de_CH" << "Luegi" << "Luegi" << "Zeigt Bilder";
    QTest::newRow("language fallback") << viewer << "de_DE" << "Betrachter" << "Betrachter" << "Zeigt Bilder";
    QTest::newRow("untranslated") << viewer << "fr_FR" << "Viewer" << "Viewer" << "Shows pictures";
    QTest::newRow("C locale") << viewer << "C" << "Viewer" << "Viewer" << "Shows pictures";
    const QString tlx = QStringLiteral("tlx-vendor.desktop");
    // For this file the two names part: name() stays tlx-files, while tlxDisplayName() gives the
    // generic name, translated where possible.
    QTest::newRow("desktop's own app shows generic name") << tlx << "de_DE" << "tlx-files" << "Dateimanager" << "";
    QTest::newRow("desktop's own app, untranslated") << tlx << "en_US" << "tlx-files" << "File Manager" << "";
}

void TestDesktopEntries::localizedKeys()
{
    QFETCH(QString, file);
    QFETCH(QString, locale);
    QFETCH(QString, name);
    QFETCH(QString, displayName);
    QFETCH(QString, comment);
    // A default-built QLocale takes on the current default, so this keeps it for the end of the
    // case.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    const DDesktopEntry entry(fixture(file));
    QCOMPARE(entry.name(), name);
    QCOMPARE(entry.tlxDisplayName(), displayName);
    QCOMPARE(entry.comment(), comment);
    // A locale given by the caller wins over the default: the viewer answers "Betrachter" in the
    // fr_FR row too.
    QCOMPARE(entry.localizedValue(QStringLiteral("Name"), QStringLiteral("de")),
             file == QLatin1String("localized.desktop") ? QStringLiteral("Betrachter") : name);
    QLocale::setDefault(saved);
}

// The same raw text goes through three rules: the general one, the one that also turns \; into a
// semicolon, and the Exec rule, which also removes the second layer of escapes inside double
// quotes. The literals double each backslash, so "a\\sb" stands for a\sb.
void TestDesktopEntries::unescapeRules_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("withSemicolons");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "a b" << "a b" << "a b" << "a b";
    QTest::newRow("whitespace escapes") << "a\\sb\\tc\\nd\\re" << "a b\tc\nd\re" << "a b\tc\nd\re" << "a b\tc\nd\re";
    QTest::newRow("backslash") << "a\\\\b" << "a\\b" << "a\\b" << "a\\b";
    QTest::newRow("semicolon") << "a\\;b" << "a\\;b" << "a;b" << "a;b";
    QTest::newRow("unknown escape kept") << "a\\qb" << "a\\qb" << "a\\qb" << "a\\qb";
    QTest::newRow("trailing backslash") << "a\\" << "a\\" << "a\\" << "a\\";
    // The file holds \\$HOME, with two backslashes. The general rule leaves \$HOME, and the Exec
    // rule takes away the second backslash as well, because the text is inside double quotes. The
    // outer quotes and the field code stay.
    QTest::newRow("quoted exec escapes") << "\"a \\\\\"b\\\\\" \\\\$HOME \\\\`x\\\\`\" %U"
                                         << "\"a \\\"b\\\" \\$HOME \\`x\\`\" %U"
                                         << "\"a \\\"b\\\" \\$HOME \\`x\\`\" %U"
                                         << "\"a \"b\" $HOME `x`\" %U";
    // Without quotes the second step does not apply: a\\$b keeps one backslash under all three
    // rules.
    QTest::newRow("unquoted backslash stays") << "a\\\\$b" << "a\\$b" << "a\\$b" << "a\\$b";
}

void TestDesktopEntries::unescapeRules()
{
    QFETCH(QString, raw);
    QFETCH(QString, general);
    QFETCH(QString, withSemicolons);
    QFETCH(QString, exec);
    QCOMPARE(DDesktopEntry::unescape(raw), general);
    QCOMPARE(DDesktopEntry::unescape(raw, true), withSemicolons);
    QCOMPARE(DDesktopEntry::unescapeExec(raw), exec);
}

void TestDesktopEntries::needToShow_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("desktop"); // "<unset>" leaves XDG_CURRENT_DESKTOP unset
    QTest::addColumn<bool>("shown");
    const QByteArray unset("<unset>");
    QTest::newRow("plain") << "plain.desktop" << unset << true;
    QTest::newRow("missing file") << "no-such.desktop" << unset << false;
    QTest::newRow("broken file") << "broken.desktop" << unset << false;
    QTest::newRow("type link") << "link.desktop" << unset << false;
    QTest::newRow("no type") << "notype.desktop" << unset << false;
    QTest::newRow("NoDisplay=true") << "nodisplay-true.desktop" << unset << false;
    // Only the exact text "true" hides an entry; "True" is treated as not set.
    QTest::newRow("NoDisplay=True does not hide") << "nodisplay-True.desktop" << unset << true;
    QTest::newRow("Hidden=true") << "hidden.desktop" << unset << false;
    QTest::newRow("OnlyShowIn match") << "onlyshowin-a.desktop" << QByteArray("A") << true;
    // The variable is compared as one text and not split at its colons, so "A:B" does not match
    // the item "A".
    QTest::newRow("OnlyShowIn whole value compared") << "onlyshowin-a.desktop" << QByteArray("A:B") << false;
    QTest::newRow("OnlyShowIn case-sensitive") << "onlyshowin-a.desktop" << QByteArray("a") << false;
    QTest::newRow("OnlyShowIn unset desktop") << "onlyshowin-a.desktop" << unset << false;
    // An unset variable is compared as an empty text, which equals an empty list item. The row
    // above has no such item and stays hidden.
    QTest::newRow("OnlyShowIn empty item, unset desktop") << "onlyshowin-empty-item.desktop" << unset << true;
    QTest::newRow("NotShowIn match") << "notshowin-b.desktop" << QByteArray("C") << false;
    QTest::newRow("NotShowIn other") << "notshowin-b.desktop" << QByteArray("A") << true;
    QTest::newRow("TryExec on PATH") << "tryexec-path.desktop" << unset << true;
    QTest::newRow("TryExec quoted, spaces") << "tryexec-quoted.desktop" << unset << true;
    QTest::newRow("TryExec not executable") << "tryexec-not-executable.desktop" << unset << false;
    QTest::newRow("TryExec missing") << "tryexec-missing.desktop" << unset << false;
    QTest::newRow("TryExec absolute") << "tryexec-absolute.desktop" << unset << true;
    QTest::newRow("TryExec directory") << "tryexec-directory.desktop" << unset << false;
}

void TestDesktopEntries::needToShow()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, desktop);
    QFETCH(bool, shown);
    EnvGuard env;
    if (desktop == "<unset>")
        env.unset("XDG_CURRENT_DESKTOP");
    else
        env.set("XDG_CURRENT_DESKTOP", desktop);
    // The search path splits into a missing folder, an empty element and m_bin. The search has to
    // pass over the first two and still find the programs in the third.
    env.set("PATH", (QStringLiteral("/nonexistent-dir::") + m_bin).toLocal8Bit());
    QCOMPARE(Utils::isDesktopNeedToShow(fixture(file)), shown);
}

void TestDesktopEntries::executable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program with field code") << "plain.desktop" << true;
    QTest::newRow("env prefix") << "exec-env.desktop" << true;
    QTest::newRow("field code glued to program") << "exec-fieldcode-glued.desktop" << true;
    QTest::newRow("empty Exec") << "exec-empty.desktop" << false;
    QTest::newRow("no Exec") << "exec-missing.desktop" << false;
    QTest::newRow("missing file") << "no-such.desktop" << false;
    // Directories usually carry the execute permission, so testing that alone would let this row
    // through.
    QTest::newRow("directory as program") << "exec-directory.desktop" << false;
    QTest::newRow("/opt program missing") << "exec-opt-missing.desktop" << false;
    QTest::newRow("quoted program missing") << "exec-quoted-missing.desktop" << false;
    QTest::newRow("unknown program") << "exec-unknown.desktop" << false;
    QTest::newRow("xdg-open launcher") << "exec-xdg-open.desktop" << true;
    QTest::newRow("qn-cli launcher") << "exec-qn-cli.desktop" << true;
    QTest::newRow("quoted program with arguments") << "localized.desktop" << true;
}

void TestDesktopEntries::executable()
{
    QFETCH(QString, file);
    QFETCH(bool, executable);
    QCOMPARE(Utils::desktopIsExecutable(fixture(file)), executable);
}

// These Exec lines contain the temporary folder's path, known only at run time, so they cannot be
// fixtures.
void TestDesktopEntries::executableGeneratedTargets()
{
    const QString spaced = m_dir.filePath(QStringLiteral("My Apps/run"));
    QVERIFY(writeFile(spaced, "#!/bin/sh\n", kExecutable));
    const QString plain = m_dir.filePath(QStringLiteral("My Apps/plain"));
    QVERIFY(writeFile(plain, "#!/bin/sh\n", kPlain));

    const QString quoted = writeDesktop(QStringLiteral("gen/quoted.desktop"),
                                        "Exec=\"" + spaced.toUtf8() + "\" %F\n");
    QVERIFY(Utils::desktopIsExecutable(quoted));
    // The blank inside the quoted path survives, while the one before the argument is dropped, so
    // the result ends in "run%F".
    QCOMPARE(Utils::getCurrentExecInfo(Utils::getDesktopExecInfo(quoted)), spaced + QStringLiteral("%F"));

    const QString notExecutable = writeDesktop(QStringLiteral("gen/plain.desktop"),
                                               "Exec=\"" + plain.toUtf8() + "\"\n");
    QVERIFY(!Utils::desktopIsExecutable(notExecutable));
    // A file without the execute permission resolves to an empty text, just as a missing program
    // does.
    QCOMPARE(Utils::getCurrentExecInfo(Utils::getDesktopExecInfo(notExecutable)), QString());

    const QString absolute = writeDesktop(QStringLiteral("gen/absolute.desktop"),
                                          "Exec=" + m_bin.toUtf8() + "/present-tool %u\n");
    QVERIFY(Utils::desktopIsExecutable(absolute));
}

// The program is resolved to its full path, quotes are removed and the arguments are appended
// without blanks: "sh --a %U" gives /usr/bin/sh--a%U. The result can be compared or checked for
// being empty, but not run as a command. The rows need sh and env in /usr/bin on the test machine.
void TestDesktopEntries::currentExecInfo_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("program and arguments joined") << "sh --a %U" << "/usr/bin/sh--a%U";
    QTest::newRow("env prefix") << "env VAR=1 prog" << "/usr/bin/envVAR=1prog";
    QTest::newRow("extra spaces dropped") << "  sh   -c" << "/usr/bin/sh-c";
    QTest::newRow("quoted absolute program") << "\"/usr/bin/env\" -i" << "/usr/bin/env-i";
    // The blank inside the quotes belongs to the argument and stays; those between arguments go.
    // Hence "-c x" and "y" become "-c xy".
    QTest::newRow("quoted argument is one argument") << "sh \"-c x\" y" << "/usr/bin/sh-c xy";
    QTest::newRow("empty") << "" << "";
    // An empty quoted program is no program, and the following argument must not move into its
    // place.
    QTest::newRow("only quotes") << "\"\" arg" << "";
    QTest::newRow("unknown program") << "no-such-prog-xyz --a" << "";
    QTest::newRow("directory") << "/usr/share" << "";
    // A launcher line comes back unchanged, blanks and field code included, unlike the rows above.
    QTest::newRow("launcher kept") << "qn-cli run x %U" << "qn-cli run x %U";
    QTest::newRow("tavrel launcher kept") << "/usr/bin/tavrel-launch.sh x" << "/usr/bin/tavrel-launch.sh x";
}

void TestDesktopEntries::currentExecInfo()
{
    QFETCH(QString, exec);
    QFETCH(QString, resolved);
    QCOMPARE(Utils::getCurrentExecInfo(exec), resolved);
}

void TestDesktopEntries::fileInfo()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const QString path = fixture(QStringLiteral("localized.desktop"));
    const LocalAppInfo info = Utils::getDesktopFileInfo(path);
    // Put back before the checks, because a failing check leaves the function at once.
    QLocale::setDefault(saved);
    QCOMPARE(info.desktopFilePath, path);
    QCOMPARE(info.displayName, QStringLiteral("Betrachter"));
    QCOMPARE(info.comment, QStringLiteral("Zeigt Bilder"));
    QCOMPARE(info.icon, QStringLiteral("viewer"));
    // The Exec value is kept with its escapes undone and its field code still in place.
    QCOMPARE(info.execLine, QStringLiteral("\"/usr/bin/env\" --title \"A \"B\"\" %f"));
    QVERIFY(info.needToShow);
    // Some file systems record no creation time; the date is then expected to be empty.
    const QDateTime born = QFileInfo(path).birthTime();
    QCOMPARE(info.installDate, born.isValid() ? born.toString(QStringLiteral("yyyy-MM-dd")) : QString());

    const LocalAppInfo missing = Utils::getDesktopFileInfo(fixture(QStringLiteral("no-such.desktop")));
    // An unreadable file gives an empty record that is not shown; callers can tell it by the empty
    // desktopFilePath.
    QVERIFY(missing.desktopFilePath.isEmpty() && missing.execLine.isEmpty() && !missing.needToShow);
    // ignoreMessage has to come before the call that logs, and it also fails the case when the
    // message does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("broken.desktop Status Error: FormatError")));
    const LocalAppInfo broken = Utils::getDesktopFileInfo(fixture(QStringLiteral("broken.desktop")));
    QVERIFY(broken.desktopFilePath.isEmpty() && !broken.needToShow);
    QCOMPARE(Utils::getInstallDate(fixture(QStringLiteral("no-such.desktop")), QString()), QString());
}

void TestDesktopEntries::execAndHookKeys()
{
    QCOMPARE(Utils::getDesktopPreUninstall(fixture(QStringLiteral("localized.desktop"))),
             QStringLiteral("/usr/bin/true --clean"));
    // The hook key is optional: without it the text is empty, and runDesktopPreUninstall reports
    // NoHook for the same file.
    QCOMPARE(Utils::getDesktopPreUninstall(fixture(QStringLiteral("plain.desktop"))), QString());
    // Keys are compared case-sensitively.
    QCOMPARE(Utils::getDesktopExecInfo(fixture(QStringLiteral("lowercase-keys.desktop"))), QString());
    QCOMPARE(Utils::getDesktopPreUninstall(fixture(QStringLiteral("lowercase-keys.desktop"))), QString());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("no-such.desktop Status Error: AccessError")));
    QCOMPARE(Utils::getDesktopExecInfo(fixture(QStringLiteral("no-such.desktop"))), QString());
}

// The object name is the path below the applications folder without ".desktop", in which special
// bytes become an underscore and two hex digits. A dot is 0x2e, so org.example.App gives
// org_2eexample_2eApp.
void TestDesktopEntries::objectPath_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("objectPath");
    const QString base = QStringLiteral("/org/kelvaro/ApplicationManager1/");
    QTest::newRow("dots") << "share/applications/org.example.App.desktop" << base + "org_2eexample_2eApp";
    // The folder separator first becomes a dash, kde-foo, and the dash, 0x2d, is then escaped.
    QTest::newRow("subfolder joined with dash") << "share/applications/kde/foo.desktop" << base + "kde_2dfoo";
    // An underscore, 0x5f, is escaped too, or it could be mistaken for the start of an escape. It
    // happens in one pass: the underscore of _2d is not escaped again.
    QTest::newRow("underscore escaped once") << "share/applications/a-b_c.desktop" << base + "a_2db_5fc";
    // Escaping works on UTF-8 bytes, not on characters: the accented letter has two bytes, c3 and
    // a9, and gives two escapes.
    QTest::newRow("utf-8 bytes") << QStringLiteral("share/applications/caf\u00e9.desktop") << base + "caf_c3_a9";
    QTest::newRow("tab") << "share/applications/a\tb.desktop" << base + "a_09b";
    QTest::newRow("not below applications") << "share/other/x.desktop" << "";
    QTest::newRow("applications last part") << "share/applications" << "";
}

void TestDesktopEntries::objectPath()
{
    QFETCH(QString, relative);
    QFETCH(QString, objectPath);
    const QString path = m_dir.filePath(relative);
    // The row that ends in "applications" is about the folder itself, so a directory is made
    // instead of a file, and a warning is expected for it.
    if (!relative.endsWith(QLatin1String("applications")))
        QVERIFY(writeFile(path, "[Desktop Entry]\n", kPlain));
    else
        QVERIFY(QDir().mkpath(path));
    if (relative.endsWith(QLatin1String("applications")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unsupported file type")));
    // Blanks in front and a line break behind are added on purpose; they have to be trimmed before
    // the path is used.
    QCOMPARE(Utils::parseDBusObjectPathFromDesktopFilePath(QStringLiteral("  ") + path + QStringLiteral("\n")),
             objectPath);
}

void TestDesktopEntries::htmlDesktop()
{
    EnvGuard env;
    const QString home = m_dir.filePath(QStringLiteral("data-home"));
    const QString system = m_dir.filePath(QStringLiteral("data-sys"));
    env.set("XDG_DATA_HOME", home.toLocal8Bit());
    // The first folder of the list is never created, so the search has to go on to the second.
    env.set("XDG_DATA_DIRS", (m_dir.filePath(QStringLiteral("data-none")) + QLatin1Char(':') + system).toLocal8Bit());
    QVERIFY(writeFile(system + QStringLiteral("/applications/browser.desktop"), "[Desktop Entry]\n", kPlain));
    const QString answer = m_dir.filePath(QStringLiteral("xdg-answer"));
    // Accepts only the exact query for text/html and then prints the answer file. The steps below
    // change the answer by rewriting that file, without a new script.
    const QString tool = writeTool(QStringLiteral("xdg-mime"),
                                   "[ \"$1 $2 $3\" = \"query default text/html\" ] || exit 2\n"
                                   "cat \"" + answer.toUtf8() + "\"\n");
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgMime, tool);

    // The empty first line and the blanks around the name are skipped, and the first name wins
    // over other.desktop.
    QVERIFY(writeFile(answer, "\n  browser.desktop \nother.desktop\n", kPlain));
    QCOMPARE(Utils::getHtmlDesktop(), system + QStringLiteral("/applications/browser.desktop"));
    // The user's own folder comes first.
    QVERIFY(writeFile(home + QStringLiteral("/applications/browser.desktop"), "[Desktop Entry]\n", kPlain));
    QCOMPARE(Utils::getHtmlDesktop(), home + QStringLiteral("/applications/browser.desktop"));
    // The name alone is not enough: without a desktop file of that name in the data folders the
    // result is empty, as it is for an empty answer or a missing tool.
    QVERIFY(writeFile(answer, "gone.desktop\n", kPlain));
    QCOMPARE(Utils::getHtmlDesktop(), QString());
    QVERIFY(writeFile(answer, "", kPlain));
    QCOMPARE(Utils::getHtmlDesktop(), QString());
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgMime, m_dir.filePath(QStringLiteral("tools/absent")));
    QCOMPARE(Utils::getHtmlDesktop(), QString());
}

void TestDesktopEntries::packageByFileName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("package");
    QTest::newRow("plain answer") << "/usr/share/applications/browser.desktop" << "browser";
    // The script answers "libx:amd64: /usr/lib/libx.so" and a second line for another package. The
    // name ends at the first colon, which drops the architecture, and the second line is ignored.
    QTest::newRow("multi-arch answer") << "/usr/lib/libx.so" << "libx";
    QTest::newRow("no package") << "/etc/hostname" << "";
    // The case replaces MARKER with a real path. If this text reached a shell, touch would create
    // that file.
    QTest::newRow("shell text is one argument") << "/x; touch MARKER" << "";
}

void TestDesktopEntries::packageByFileName()
{
    QFETCH(QString, file);
    QFETCH(QString, package);
    const QString marker = m_dir.filePath(QStringLiteral("MARKER"));
    file.replace(QStringLiteral("MARKER"), marker);
    // The script insists on exactly two arguments, so a file name with blanks and a semicolon
    // passes only when it arrives in one piece.
    const QString tool = writeTool(QStringLiteral("dpkg"),
                                   "[ \"$1\" = \"-S\" ] && [ $# -eq 2 ] || exit 2\n"
                                   "case \"$2\" in\n"
                                   "/usr/share/applications/browser.desktop) echo \"browser: $2\" ;;\n"
                                   "/usr/lib/libx.so) echo \"libx:amd64: $2\"; echo \"other: $2\" ;;\n"
                                   "*) echo \"dpkg-query: no path found matching pattern $2\" >&2; exit 1 ;;\n"
                                   "esac\n");
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, tool);
    QCOMPARE(Utils::getPackageByFileName(file), package);
    QVERIFY(!QFileInfo::exists(marker));
}

void TestDesktopEntries::toolTimeLimit()
{
    // exec puts sleep in the place of the shell, so stopping the tool ends the sleeper itself and
    // leaves no child behind.
    const QString tool = writeTool(QStringLiteral("dpkg-hang"), "exec sleep 30\n");
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, tool);
    Utils::setExternalToolTimeoutMs(200);
    // The counters cover the whole process, earlier runs included, so only the difference is
    // checked.
    const ToolRunner::Endings before = ToolRunner::endings();
    QCOMPARE(Utils::getPackageByFileName(QStringLiteral("/x")), QString());
    // Stopped at its own limit, not by the end of its sleep.
    QCOMPARE(ToolRunner::endings().timedOut, before.timedOut + 1);
    QCOMPARE(ToolRunner::endings().lastLimitMs, 200);
}

void TestDesktopEntries::preUninstallHook()
{
    const QString out = m_dir.filePath(QStringLiteral("hook-out"));
    const QString marker = m_dir.filePath(QStringLiteral("hook-marker"));
    const QString script = m_dir.filePath(QStringLiteral("tools/record-args"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("record-args.sh")), script));
    QVERIFY(QFile::setPermissions(script, kExecutable));
    // The line is full of shell syntax: substitution, pipe, redirection and backticks. Started
    // without a shell, all of it is plain argument text and the marker never appears; only the
    // double quotes have a meaning, as they keep words together.
    const QByteArray hook = script.toUtf8() + " " + out.toUtf8() + " \"two words\" \";\" \"$(touch " + marker.toUtf8()
        + ")\" \"|\" cat > " + marker.toUtf8() + " `touch " + marker.toUtf8() + "`";
    const QString desktop = writeDesktop(QStringLiteral("hook/app.desktop"), "X-Orvane-PreUninstall=" + hook + "\n");
    // Without this entry for the package the run would be refused, as
    // preUninstallRefusedAndMissing shows.
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageDesktopMap(QStringLiteral("app:1"), {desktop});

    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("app:1"), desktop), Utils::PreUninstallResult::Finished);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The output path, the hook's first argument, is not among these. The backtick text is
    // unquoted and breaks at its blank into two arguments.
    const QStringList expected{QStringLiteral("two words"), QStringLiteral(";"), QStringLiteral("$(touch ") + marker + ")",
                               QStringLiteral("|"), QStringLiteral("cat"), QStringLiteral(">"), marker,
                               QStringLiteral("`touch"), marker + QStringLiteral("`")};
    QCOMPARE(args.join(QLatin1Char(0x7c)), expected.join(QLatin1Char(0x7c)));
    QVERIFY(!QFileInfo::exists(marker));

    // A hook that runs but ends with a code other than 0 counts as Failed, which is kept apart
    // from one that could not be started.
    const QString failing = writeDesktop(QStringLiteral("hook/fail.desktop"), "X-Orvane-PreUninstall=/bin/sh -c 'exit 3'\n");
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageDesktopMap(QStringLiteral("fail:1"), {failing});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Pre-uninstall hook failed")));
    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("fail:1"), failing), Utils::PreUninstallResult::Failed);
}

void TestDesktopEntries::preUninstallRefusedAndMissing()
{
    const QString marker = m_dir.filePath(QStringLiteral("refused-marker"));
    const QString desktop = writeDesktop(QStringLiteral("hook/other.desktop"),
                                         "X-Orvane-PreUninstall=/usr/bin/touch " + marker.toUtf8() + "\n");
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    // The package is reported with plain.desktop only, so the file passed below is not one of its
    // own. The hook has to be refused before it runs, which the absent marker proves.
    store->addLocalPackageDesktopMap(QStringLiteral("other:1"), {fixture(QStringLiteral("plain.desktop"))});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Pre-uninstall hook refused")));
    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("other:1"), desktop), Utils::PreUninstallResult::NotReported);
    QVERIFY(!QFileInfo::exists(marker));

    // This file does belong to the package but has no hook key, which is a result of its own and
    // not a failure.
    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("other:1"), fixture(QStringLiteral("plain.desktop"))),
             Utils::PreUninstallResult::NoHook);

    const QString absent = writeDesktop(QStringLiteral("hook/absent.desktop"),
                                        "X-Orvane-PreUninstall=/nonexistent/hook --now\n");
    store->addLocalPackageDesktopMap(QStringLiteral("absent:1"), {absent});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not start")));
    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("absent:1"), absent), Utils::PreUninstallResult::NotStarted);
}

void TestDesktopEntries::preUninstallKilledAtLimit()
{
    const QString pidFile = m_dir.filePath(QStringLiteral("hang-pid"));
    const QString script = m_dir.filePath(QStringLiteral("tools/hang"));
    // QFile::copy does not overwrite an existing file, so each copied script needs a name of its
    // own in the tools folder.
    QVERIFY(QFile::copy(fixture(QStringLiteral("hang.sh")), script));
    QVERIFY(QFile::setPermissions(script, kExecutable));
    const QString desktop = writeDesktop(QStringLiteral("hook/hang.desktop"),
                                         "X-Orvane-PreUninstall=" + script.toUtf8() + " " + pidFile.toUtf8() + "\n");
    CSingleton<DBussMessageStorer>::getInstace()->addLocalPackageDesktopMap(QStringLiteral("hang:1"), {desktop});

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("killed after 1000 ms")));
    // The last argument is the time limit in milliseconds, which the expected warning repeats.
    QCOMPARE(Utils::runDesktopPreUninstall(QStringLiteral("hang:1"), desktop, 1000), Utils::PreUninstallResult::TimedOut);
    // The hook's own child goes with it.
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 child = file.readAll().trimmed().toLongLong();
    // An empty or damaged number reads as 0. There is no /proc/0, so without this check
    // processGone would report success without a process having been looked at.
    QVERIFY(child > 0);
    // Killing only the hook would leave its child running. The check is repeated, since the child
    // may take a moment to end.
    QTRY_VERIFY(processGone(child));
}

// Sets up a QCoreApplication only, so the cases run without a display.
QTEST_GUILESS_MAIN(TestDesktopEntries)
#include "tst_desktopentries.moc"
