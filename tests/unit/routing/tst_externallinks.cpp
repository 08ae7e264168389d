/*
 * Sends external links through UrlManager and watches the places where they can come out: the
 * desktop's opener, replaced by UrlRecorder, the LaunchApp call on the session bus, received by
 * StandinControl, and the signal that offers missing apps. initTestCase() builds the surroundings
 * once in a temporary directory: a browser, scripts in place of xdg-mime and dpkg, and packages
 * entered in the store as installed. init() then makes a new host and router for each data row and
 * empties the records, and cleanup() takes them down again.
 */
#include "common/csingleton.h"
#include "common/storeservice.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "fixturefiles.h"
#include "routing/pagecontrolwidget.h"
#include "routing/urlmanager.h"
#include "standincontrol.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace FixtureFiles;

namespace {

// The bus name StandinControl is set up for; the launches of installed browsers are expected
// there.
const QString kSessionManager = QStringLiteral("com.orvane.SessionManager");

// Stands in for the desktop's opener of web addresses.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by its name, given as a string in initTestCase(), so renaming it
    // would still compile but links would no longer be recorded.
    void open(const QUrl &url) { urls.append(url); }
};

// Only the package name is filled in, as the tests tell apps apart by nothing else.
StoreService::AppBriefInfo app(const QString &packageName)
{
    StoreService::AppBriefInfo info;
    info.package_name = packageName;
    return info;
}

// Keeps the order of the names, which matters when one of several installed apps has to be chosen.
QList<StoreService::AppBriefInfo> apps(const QStringList &packageNames)
{
    QList<StoreService::AppBriefInfo> list;
    for (const QString &name : packageNames)
        list.append(app(name));
    return list;
}

QStringList packageNames(const QList<StoreService::AppBriefInfo> &list)
{
    QStringList names;
    for (const StoreService::AppBriefInfo &info : list)
        names.append(info.package_name);
    return names;
}

} // namespace

// External links: the desktop's opener, the browsers a link relies on, and
// the links that are refused.
class TestExternalLinks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void withoutReliantAppsTheDesktopOpens_data();
    void withoutReliantAppsTheDesktopOpens();
    void externalLinkOfAPageRequest();
    void missingReliantAppsAreOffered_data();
    void missingReliantAppsAreOffered();
    void installedReliantBrowserIsLaunched_data();
    void installedReliantBrowserIsLaunched();
    void unsafeLinksAreRefused_data();
    void unsafeLinksAreRefused();

private:
    void openBrowserUrl(const QUrl &url, const QList<StoreService::AppBriefInfo> &reliant, bool fullScreen);
    QString writeDesktop(const QString &relative, const QByteArray &exec);

    QTemporaryDir m_dir;
    QString m_bin;
    // Log of the dpkg script, one line for each path it was asked about. The file does not exist
    // until the first question.
    QString m_dpkgAsked;
    // Path of the default browser's desktop entry. It stays the same for the whole run, while the
    // file itself is written anew by each launch row.
    QString m_browserEntry;
    QString m_otherEntry;
    std::unique_ptr<StandinControl> m_startManager;
    std::unique_ptr<EnvGuard> m_env;
    std::unique_ptr<PageControlWidget> m_host;
    std::unique_ptr<UrlManager> m_router;
    UrlRecorder m_recorder;
};

// Returns the path of the new entry, or an empty string if it could not be written, which the
// callers check. The exec text goes into the file unchanged, field codes such as %U included.
QString TestExternalLinks::writeDesktop(const QString &relative, const QByteArray &exec)
{
    const QString path = m_dir.filePath(relative);
    if (!writeFile(path, "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec + "\n", kPlain))
        return {};
    return path;
}

void TestExternalLinks::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bin = m_dir.filePath(QStringLiteral("bin"));
    m_dpkgAsked = m_dir.filePath(QStringLiteral("dpkg-asked"));
    const QString browser = m_bin + QStringLiteral("/webby-browser");
    QVERIFY(writeFile(browser, "#!/bin/sh\n", kExecutable));
    // A link to the browser, as a system's alternatives would make it.
    QVERIFY(QFile::link(browser, m_bin + QStringLiteral("/www-browser")));
    const QString xdgMime = m_dir.filePath(QStringLiteral("tools/xdg-mime"));
    // Answers only the question for the default handler of text/html, with webby.desktop. Any
    // other arguments end with status 2, so a changed call shows up as a failure.
    QVERIFY(writeFile(xdgMime,
                      "#!/bin/sh\n[ \"$1 $2 $3\" = \"query default text/html\" ] || exit 2\necho webby.desktop\n",
                      kExecutable));
    const QString dpkg = m_dir.filePath(QStringLiteral("tools/dpkg"));
    // Accepts only -S with one path, logs the path and then answers. It knows the real path of the
    // browser alone: asked about the www-browser link it fails with status 1, as dpkg does for a
    // path that no package owns.
    QVERIFY(writeFile(dpkg,
                      "#!/bin/sh\n[ \"$1\" = \"-S\" ] && [ $# -eq 2 ] || exit 2\n"
                      "echo \"$2\" >> \"" + m_dpkgAsked.toUtf8() + "\"\n"
                      "case \"$2\" in\n"
                      "\"" + browser.toUtf8() + "\") echo \"webby: $2\" ;;\n"
                      "*) echo \"dpkg-query: no path found matching pattern $2\" >&2; exit 1 ;;\n"
                      "esac\n",
                      kExecutable));
    Utils::setExternalToolProgram(Utils::ExternalTool::XdgMime, xdgMime);
    Utils::setExternalToolProgram(Utils::ExternalTool::Dpkg, dpkg);
    // Only the path is set here, because the store needs it below; the file is not there yet.
    m_browserEntry = m_dir.filePath(QStringLiteral("data/applications/webby.desktop"));
    m_otherEntry = writeDesktop(QStringLiteral("other/applications/other.desktop"), "other %U");
    QVERIFY(!m_otherEntry.isEmpty());

    // Makes webby and other count as installed, each with a version and a desktop entry. The names
    // beginning with absent, used in the tests, are never entered and so count as missing.
    DBussMessageStorer *store = CSingleton<DBussMessageStorer>::getInstace();
    store->addLocalPackageVersionMapItem(QStringLiteral("webby"), QStringLiteral("1.0"));
    store->addLocalPackageVersionMapItem(QStringLiteral("other"), QStringLiteral("2.0"));
    store->addLocalPackageVersionMapItem(QStringLiteral("bare"), QStringLiteral("3.0"));
    store->addLocalPackageDesktopMap(QStringLiteral("webby"), {m_browserEntry});
    store->addLocalPackageDesktopMap(QStringLiteral("other"), {m_otherEntry});

    // From here on, QDesktopServices::openUrl() hands http and https addresses to the recorder
    // instead of starting a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_recorder, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_recorder, "open");
    m_startManager = std::make_unique<StandinControl>(kSessionManager, QDBusConnection::sessionBus());
}

void TestExternalLinks::init()
{
    QVERIFY2(m_startManager->reset(), qPrintable(m_startManager->lastError()));
    m_recorder.urls.clear();
    // Removed for each row, so that a missing log proves dpkg was not asked in that row.
    QFile::remove(m_dpkgAsked);
    m_env = std::make_unique<EnvGuard>();
    // webby.desktop is looked up below data/applications. The system directories are pointed at a
    // path that is not created here, so the desktop entries of the machine running the test have
    // no influence.
    m_env->set("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    m_env->set("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("data-none")).toLocal8Bit());
    m_host = std::make_unique<PageControlWidget>();
    m_router = std::make_unique<UrlManager>();
    m_router->setMainWidget(m_host.get());
    // Until this call the router only holds a request as its newest one; the tests here need it to
    // act at once.
    m_router->setCanCreate();
}

// The router was given a plain pointer to the host, so it goes first. Removing the browser's entry
// keeps one row's Exec line from reaching the next.
void TestExternalLinks::cleanup()
{
    m_router.reset();
    m_host.reset();
    m_env.reset();
    QFile::remove(m_browserEntry);
}

void TestExternalLinks::openBrowserUrl(const QUrl &url, const QList<StoreService::AppBriefInfo> &reliant,
                                       bool fullScreen)
{
    // Reached by name, as its callers reach it.
    QVERIFY(QMetaObject::invokeMethod(m_router.get(), "slog_openBrowserUrl", Qt::DirectConnection,
                                      Q_ARG(QUrl, url), Q_ARG(QList<StoreService::_AppBriefInfo>, reliant),
                                      Q_ARG(bool, fullScreen)));
}

void TestExternalLinks::withoutReliantAppsTheDesktopOpens_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("https") << "https://example.org/game?id=7" << false;
    QTest::newRow("http in full screen") << "http://example.org/" << true;
}

// With no reliant apps the full screen flag changes nothing: both rows expect the address, once
// and unaltered, at the desktop's opener.
void TestExternalLinks::withoutReliantAppsTheDesktopOpens()
{
    QFETCH(QString, link);
    QFETCH(bool, fullScreen);
    QSignalSpy offered(m_router.get(), &UrlManager::sig_openUrlFeaturedApplicationWidget);
    openBrowserUrl(QUrl(link), {}, fullScreen);
    QCOMPARE(m_recorder.urls, QList<QUrl>{QUrl(link)});
    QCOMPARE(offered.count(), 0);
}

void TestExternalLinks::externalLinkOfAPageRequest()
{
    StoreService::WebGameInfo info;
    // The spaces around the address must be gone by the time the recorder gets it.
    info.uri = QStringLiteral("  https://example.org/banner  ");
    // An installed reliant app is named on purpose: for a page request the link is still expected
    // at the desktop's opener.
    info.reliant_apps = apps({QStringLiteral("webby")});
    QSignalSpy changed(m_router.get(), &UrlManager::sig_pageChanged);
    QVERIFY(m_router->createPage(QStringLiteral("https://example.org/banner"), PageNotKept, nullptr, false, info));
    QCOMPARE(m_recorder.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/banner"))});
    // No page and no history entry.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_router->getCurrentUrl(), QString());
}

// In a window the address follows "--", which by convention ends the options, so it cannot be read
// as one. In full screen it is part of the --app= argument.
void TestExternalLinks::missingReliantAppsAreOffered_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QStringList>("parameters");
    QTest::newRow("window") << "https://example.org/play" << false
                            << QStringList{"--", "https://example.org/play"};
    QTest::newRow("full screen") << "https://example.org/play" << true
                                 << QStringList{"--start-fullscreen", "--app=https://example.org/play"};
    // The space becomes %20, so the address stays in one piece as an argument.
    QTest::newRow("encoded as one argument") << "https://example.org/a b" << false
                                             << QStringList{"--", "https://example.org/a%20b"};
}

void TestExternalLinks::missingReliantAppsAreOffered()
{
    QFETCH(QString, link);
    QFETCH(bool, fullScreen);
    QFETCH(QStringList, parameters);
    const QStringList reliant{QStringLiteral("absent-one"), QStringLiteral("absent-two")};
    QSignalSpy offered(m_router.get(), &UrlManager::sig_openUrlFeaturedApplicationWidget);
    openBrowserUrl(QUrl(link, QUrl::TolerantMode), apps(reliant), fullScreen);
    // Waits for the signal, which may come only after the event loop has run.
    QTRY_COMPARE(offered.count(), 1);
    // None of the two apps is installed, so the whole list is offered in its order, together with
    // the parameters for a later start.
    QCOMPARE(packageNames(offered.first().at(0).value<QList<StoreService::AppBriefInfo>>()), reliant);
    QCOMPARE(offered.first().at(1).toStringList(), parameters);
    QVERIFY(m_recorder.urls.isEmpty());
}

// The default browser is traced from its Exec line to a program, and from there through dpkg to a
// package. If that package is among the reliant apps it is launched, otherwise an installed one
// from the list.
void TestExternalLinks::installedReliantBrowserIsLaunched_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QStringList>("reliant");
    QTest::addColumn<QString>("launched"); // "browser" or "other"
    QTest::addColumn<QString>("asked");    // the path dpkg is asked about first
    const QString browser = m_bin + QStringLiteral("/webby-browser");
    // webby is chosen as the default browser, although other is installed too and stands before it
    // in the list.
    QTest::newRow("field code after the program") << (browser.toUtf8() + " %U") << QStringList{"absent", "other", "webby"}
                                                  << "browser" << browser;
    // The name has no directory, so it has to be found on PATH first: dpkg is asked about the full
    // path.
    QTest::newRow("bare name found on PATH") << QByteArray("webby-browser --new-window %u") << QStringList{"webby"}
                                             << "browser" << browser;
    // dpkg does not know the link, so the launch of webby shows that the program behind the link
    // is tried as well.
    QTest::newRow("link to the program") << (m_bin.toUtf8() + "/www-browser %U") << QStringList{"webby"}
                                         << "browser" << (m_bin + QStringLiteral("/www-browser"));
    // dpkg names webby as the owner, but webby is not in the list. absent is not installed, which
    // leaves other.
    QTest::newRow("not among them") << (browser.toUtf8() + " %U") << QStringList{"absent", "other"} << "other"
                                    << browser;
    // With no program found there is no path to ask dpkg about, hence the empty last column. Both
    // apps are installed, and the first in the list is launched.
    QTest::newRow("default browser not found") << QByteArray("no-such-browser %U") << QStringList{"other", "webby"}
                                               << "other" << QString();
}

void TestExternalLinks::installedReliantBrowserIsLaunched()
{
    QFETCH(QByteArray, exec);
    QFETCH(QStringList, reliant);
    QFETCH(QString, launched);
    QFETCH(QString, asked);
    QVERIFY(!writeDesktop(QStringLiteral("data/applications/webby.desktop"), exec).isEmpty());
    // The browser's directory comes first, so that the row with the bare name finds the program
    // made by initTestCase().
    m_env->set("PATH", (m_bin + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    QSignalSpy offered(m_router.get(), &UrlManager::sig_openUrlFeaturedApplicationWidget);
    const QUrl url(QStringLiteral("https://example.org/play"));
    openBrowserUrl(url, apps(reliant), true);

    // The launch arrives over the session bus, so it has to be waited for before the calls are
    // read.
    QVERIFY(m_startManager->waitForCall(QStringLiteral("LaunchApp")));
    const QList<StandinCall> calls = m_startManager->calls();
    QCOMPARE(calls.size(), 1);
    const QString entry = launched == QLatin1String("browser") ? m_browserEntry : m_otherEntry;
    // The router was called with full screen on, so these are the same parameters as in the full
    // screen row of missingReliantAppsAreOffered_data().
    const QStringList parameters{QStringLiteral("--start-fullscreen"), QStringLiteral("--app=") + url.toString()};
    QCOMPARE(calls.first().args, (QVariantList{entry, 0, parameters}));
    QCOMPARE(offered.count(), 0);
    QVERIFY(m_recorder.urls.isEmpty());
    QFile answers(m_dpkgAsked);
    if (asked.isEmpty()) {
        QVERIFY(!answers.exists());
        return;
    }
    QVERIFY(answers.open(QIODevice::ReadOnly));
    // Only the first line is compared, because a link may lead to a second question about the
    // program behind it.
    QCOMPARE(QString::fromUtf8(answers.readLine()).trimmed(), asked);
}

void TestExternalLinks::unsafeLinksAreRefused_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("leading dash") << "-new-window";
    QTest::newRow("option with an address") << "--app=https://example.org/";
    // The scheme is an accepted one, but three slashes leave the host empty.
    QTest::newRow("no host") << "https:///path";
    QTest::newRow("other scheme") << "ftp://example.org/file";
    QTest::newRow("script") << "javascript:alert(1)";
    // Looks like a host with a page, but without a scheme it is a relative address whose text is
    // all path.
    QTest::newRow("relative") << "example.org/page";
}

// Tries each link in three ways: without reliant apps, with a missing one, which would otherwise
// lead to an offer, and as part of a page request.
void TestExternalLinks::unsafeLinksAreRefused()
{
    QFETCH(QString, link);
    QSignalSpy offered(m_router.get(), &UrlManager::sig_openUrlFeaturedApplicationWidget);
    const QUrl url(link, QUrl::TolerantMode);
    openBrowserUrl(url, {}, false);
    openBrowserUrl(url, apps({QStringLiteral("absent")}), true);

    StoreService::WebGameInfo info;
    info.uri = link;
    // The address tab/banner is an ordinary one, so the false result is due to the link in
    // info.uri.
    QVERIFY(!m_router->createPage(QStringLiteral("tab/banner"), PageNotKept, nullptr, false, info));

    // Each refusal is made before anything is started or emitted.
    QVERIFY(m_recorder.urls.isEmpty());
    QCOMPARE(offered.count(), 0);
}

// Both classes with Q_OBJECT are defined in this source file, so the moc output has to be included
// after them.
QTEST_MAIN(TestExternalLinks)
#include "tst_externallinks.moc"
