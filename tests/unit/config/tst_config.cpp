/*
 * Checks where page copies, cache folders and window settings land on disk and how three small
 * text files are read. initTestCase points the user's folders and the staged system root into one
 * temporary folder before any path is asked for, and the later cases depend on that. The file
 * cases share a pattern: a row's content is written to the place the reader looks at, then the
 * reader is called; empty content means that no file is written. After each case cleanup removes
 * the staged root and the login file, so a "no file" row finds nothing from the row before.
 */
#include "common/systempaths.h"
#include "common/utils.h"
#include "config/utils_config.h"
#include "config/config.h"
#include "config/configmanager.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Configuration files, cache folders and the confinement of page copies.
class TestConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pageCopyStaysInside_data();
    void pageCopyStaysInside();
    void distinctNamesStayDistinct();
    void servicesFile_data();
    void servicesFile();
    void openUrlDebug_data();
    void openUrlDebug();
    void loginFile_data();
    void loginFile();
    void cacheFoldersAndIniFile();

private:
    void writeFile(const QString &path, const QByteArray &content);
    QString configDir() const;

    QTemporaryDir m_dir;
};

// Creates the missing folders, then writes the file, which is closed on return and so complete
// when the reader opens it. A failed QVERIFY leaves this helper alone; the calling test goes on
// and is reported as failed.
void TestConfig::writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Depends on XDG_CONFIG_HOME and on the organisation and application names, so it gives the
// temporary folder only after initTestCase has set all three.
QString TestConfig::configDir() const
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

void TestConfig::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("home/config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("home/data")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("orvane-home-wareloft-client"));
    SystemPaths::setStagedRoot(m_dir.filePath(QStringLiteral("root")));
    // Stops the run if the redirection did not take: later cases write below this folder and
    // delete from it, which must not happen in the real one.
    QVERIFY(configDir().startsWith(m_dir.path()));
}

// Page copies and the settings file are left alone here; they go with the temporary folder at the
// end.
void TestConfig::cleanup()
{
    QDir(m_dir.filePath(QStringLiteral("root"))).removeRecursively();
    QFile::remove(configDir() + QStringLiteral("/wareloft-login-0618.conf"));
}

// A name is refused when one of its levels is empty, "." or "..", or when it holds a NUL. Other
// awkward characters are escaped instead, and the language folder is escaped as one single level.
void TestConfig::pageCopyStaysInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("subDir");
    // below the config folder; empty: only checked for confinement; "-": refused
    QTest::addColumn<QString>("relative");

    QTest::newRow("navigation copy") << QStringLiteral("pages") << QString() << QStringLiteral("pages.json");
    QTest::newRow("language folder") << QStringLiteral("home") << QStringLiteral("zh_CN")
                                     << QStringLiteral("zh_CN/home.json");
    QTest::newRow("tab page in a folder") << QStringLiteral("tab/update") << QStringLiteral("zh_CN")
                                          << QStringLiteral("zh_CN/tab/update.json");
    QTest::newRow("parent name") << QStringLiteral("../x") << QString() << QStringLiteral("-");
    QTest::newRow("parent level") << QStringLiteral("tab/../../x") << QStringLiteral("zh_CN") << QStringLiteral("-");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("zh_CN") << QStringLiteral("-");
    QTest::newRow("dot level") << QStringLiteral("tab/./x") << QString() << QStringLiteral("-");
    QTest::newRow("absolute name") << QStringLiteral("/etc/passwd") << QString() << QStringLiteral("-");
    QTest::newRow("empty level") << QStringLiteral("tab//x") << QString() << QStringLiteral("-");
    // A leading dot is written as %2E, so the copy is no hidden file; dots further on stay as they
    // are.
    QTest::newRow("hidden level") << QStringLiteral("tab/.x") << QString() << QStringLiteral("tab/%2Ex.json");
    // The whole text is one folder name: its first dot becomes %2E and its slash %2F, so "../.."
    // ends up as "%2E.%2F.." and climbs nowhere.
    QTest::newRow("parent language") << QStringLiteral("pages") << QStringLiteral("../..")
                                     << QStringLiteral("%2E.%2F../pages.json");
    QTest::newRow("dot language") << QStringLiteral("pages") << QStringLiteral(".")
                                  << QStringLiteral("%2E/pages.json");
    QTest::newRow("nul byte") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QString()
                              << QStringLiteral("-");
    QTest::newRow("parent part before a query") << QStringLiteral("tab/..?type=1") << QStringLiteral("zh_CN")
                                                << QStringLiteral("-");
    // Slashes divide levels behind the question mark as well, so this name has the levels
    // "searchApp?keyword=x", ".." and "y", and the middle one refuses it.
    QTest::newRow("parent level in a query") << QStringLiteral("searchApp?keyword=x/../y") << QString()
                                             << QStringLiteral("-");
    // The percent sign is itself escaped to %25, which keeps a name that already looks escaped
    // apart from one that was escaped here.
    QTest::newRow("escaped slash kept apart") << QStringLiteral("a%2Fb") << QString() << QStringLiteral("a%252Fb.json");
    QTest::newRow("long name") << QString(300, QLatin1Char('a')) << QString() << QString();
    // Both parts grow beyond a file name's limit: 120 percent signs become 360 characters when
    // escaped, and 300 characters of three UTF-8 bytes make 900 bytes. The cut result is checked
    // for its limits, not its spelling.
    QTest::newRow("long escaped name") << QString(120, QLatin1Char('%')) << QString(300, QChar(0x4e2d)) << QString();
}

// A refusal is an empty path. For the others it checks the confinement level by level and finally
// creates the file, because only the file system can tell whether it takes the name.
void TestConfig::pageCopyStaysInside()
{
    QFETCH(QString, name);
    QFETCH(QString, subDir);
    QFETCH(QString, relative);
    const QString base = configDir();
    const QString path = ConfigManager::getPageJsonPath(name, subDir);
    if (relative == QLatin1String("-")) {
        QVERIFY2(path.isEmpty(), qPrintable(path));
        return;
    }
    QVERIFY2(path.startsWith(base + QLatin1Char('/')), qPrintable(path));
    const QString inside = path.mid(base.size() + 1);
    QVERIFY(!inside.contains(QChar(0)));
    for (const QString &part : inside.split(QLatin1Char('/'))) {
        // The size is taken in bytes, as file systems count it. The 5 leaves room for ".json",
        // which is added after the name was cut to its maximum.
        QVERIFY2(part.toUtf8().size() <= ConfigManager::kMaxComponentLength + 5, qPrintable(part));
        QVERIFY(!part.startsWith(QLatin1Char('.')));
    }
    if (!relative.isEmpty())
        QCOMPARE(inside, relative);
    // The language folder is made; deeper levels are the writer's to make.
    if (!subDir.isEmpty())
        QVERIFY(QDir(base + QLatin1Char('/') + inside.section(QLatin1Char('/'), 0, 0)).exists());
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
}

// Two page names sharing one file would overwrite each other's copy. The paths go into a set, so
// any clash, or a second refused name with its empty path, makes it smaller than the list of nine.
void TestConfig::distinctNamesStayDistinct()
{
    const QString longName(300, QLatin1Char('x'));
    // A short name spelled exactly as the long one's cut form.
    const QString cutForm = ConfigManager::encodePathComponent(longName);
    // Makes sure that the long name really was cut, as otherwise the entry copying its cut form
    // would test nothing. Another entry differs from the long name in its 300th character alone,
    // so the cut form has to reflect the part that was cut off.
    QVERIFY(cutForm.contains(QLatin1Char('~')));
    const QStringList names{QStringLiteral("a/b"), QStringLiteral("a%2Fb"), QStringLiteral("a%252Fb"), QStringLiteral("a_b"),
                            longName, QString(299, QLatin1Char('x')) + QLatin1Char('y'), cutForm,
                            QStringLiteral("a~b"), QStringLiteral("a%7Eb")};
    QSet<QString> paths;
    for (const QString &name : names)
        paths.insert(ConfigManager::getPageJsonPath(name, QString()));
    QCOMPARE(paths.size(), names.size());
    // The tilde marks cut names, so one in an ordinary name is escaped; that is what stops a short
    // name from posing as a cut one.
    QCOMPARE(ConfigManager::encodePathComponent(QStringLiteral("a~b")), QStringLiteral("a%7Eb"));
}

// The first line that is neither blank nor a comment is the address, trimmed of spaces; the "x"
// after it is ignored. A file of comments counts as opened and still yields the default address,
// so the two results are independent.
void TestConfig::servicesFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("address");

    const QString fallback = QString::fromLatin1(Config::kDefaultServerAddress);
    QTest::newRow("comment, blank, address") << QByteArray("# test server\n\n   https://test.example/api  \nx\n")
                                             << true << QStringLiteral("https://test.example/api");
    QTest::newRow("indented comment") << QByteArray("   # no\nhttps://b.example\n") << true
                                      << QStringLiteral("https://b.example");
    QTest::newRow("only comments") << QByteArray("# a\n#b\n") << true << fallback;
    QTest::newRow("no file") << QByteArray() << false << fallback;
}

void TestConfig::servicesFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opened);
    QFETCH(QString, address);
    if (!content.isEmpty())
        writeFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kServicesConfigFile)), content);
    QString read;
    QCOMPARE(Utils::checkServicesConfigFile(read), opened);
    // The address is asked for separately from the check above and has to differ from row to row,
    // so it must follow the file and not a value kept from an earlier call.
    QCOMPARE(Config::getServerAddress(), address);
}

// Some line, trimmed, must be exactly "true" in small letters. An earlier "false" does not end the
// search, while "TRUE" and "true please" do not count.
void TestConfig::openUrlDebug_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("on");

    QTest::newRow("true") << QByteArray("true\n") << true;
    QTest::newRow("spaces around") << QByteArray("  true  ") << true;
    QTest::newRow("later line") << QByteArray("false\n\ntrue\n") << true;
    QTest::newRow("capitals") << QByteArray("TRUE\n") << false;
    QTest::newRow("part of a line") << QByteArray("true please\n") << false;
    QTest::newRow("no file") << QByteArray() << false;
}

void TestConfig::openUrlDebug()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, on);
    if (!content.isEmpty())
        writeFile(SystemPaths::resolve(QString::fromLatin1(SystemPaths::kOpenUrlDebugFile)), content);
    QCOMPARE(Utils::checkOpenUrlDebug(), on);
}

// Blank lines are skipped: the first filled line is the client id, the second the comma-separated
// scopes, and a third has to exist for the file to be used. In "blank second line" the scopes are
// therefore ",x,", which splits into an empty entry, "x" and another empty entry.
void TestConfig::loginFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QStringList>("scopes");

    QTest::newRow("three lines") << QByteArray("  ab12cd \nbase,user\nthird\n") << true << QStringLiteral("ab12cd")
                                 << QStringList{QStringLiteral("base"), QStringLiteral("user")};
    QTest::newRow("two lines") << QByteArray("ab12\nbase\n") << false << QStringLiteral("ab12")
                               << QStringList{QStringLiteral("base")};
    QTest::newRow("blank second line") << QByteArray("ab12\n\n,x,\nthird\nfourth\n") << true
                                       << QStringLiteral("ab12")
                                       << QStringList{QString(), QStringLiteral("x"), QString()};
    QTest::newRow("no file") << QByteArray() << false << QString() << QStringList();
}

void TestConfig::loginFile()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, used);
    QFETCH(QString, clientId);
    QFETCH(QStringList, scopes);
    if (!content.isEmpty())
        writeFile(configDir() + QStringLiteral("/wareloft-login-0618.conf"), content);
    LoginConfig config;
    QCOMPARE(Utils::checkLoginConfigFile(config), used);
    // The fields are compared for unused files too: with two lines the result is false although id
    // and scopes are already filled in, so callers must go by the result.
    QCOMPARE(config.clientId, clientId);
    QCOMPARE(config.scopes, scopes);
}

// The folder getters create what they name, so a folder deleted while the program runs is back at
// the next call.
void TestConfig::cacheFoldersAndIniFile()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(Config::getImageResourceDownloadPath(), data + QStringLiteral("/image"));
    QCOMPARE(Config::getEmojiResourcesPath(), data + QStringLiteral("/emoji"));
    QVERIFY(QDir(data + QStringLiteral("/image")).removeRecursively());
    QVERIFY(QFileInfo(Config::getImageResourceDownloadPath()).isDir()); // created again

    QCOMPARE(ConfigManager::getWinInfoConfigPath(), configDir() + QStringLiteral("/wareloft-config.conf"));
    QSettings *settings = ConfigManager::getInstance()->getSettings();
    QCOMPARE(ConfigManager::getInstance(), ConfigManager::getInstance());
    settings->setValue(QStringLiteral("window_info/window_width"), 1280);
    // Writes the value out before a second QSettings reads the path, which shows that the shared
    // settings object uses the very file getWinInfoConfigPath() names.
    settings->sync();
    QSettings reread(ConfigManager::getWinInfoConfigPath(), QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("window_info/window_width")).toInt(), 1280);
}

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
