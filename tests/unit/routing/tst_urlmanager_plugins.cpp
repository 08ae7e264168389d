/*
 * Runs UrlManager against real plug-in libraries copied into a fresh temporary folder, and checks
 * which ones load, in what order their hooks run and which page an address opens afterwards. init
 * builds folder, host and router for each test, install puts a built library in under a chosen
 * file name, and loadPlugins then picks it up. The libraries write their calls to one shared hook
 * log, and takeHooks returns that log and empties it. A test therefore calls takeHooks once to
 * drop the entries of its preparation and again to compare those of the step it checks.
 */
#include "messagecapture.h"
#include "routing/pagecontrolwidget.h"
#include "routing/pageitemfactory.h"
#include "routing/pageiteminterface.h"
#include "routing/urlmanager.h"
#include "testplugin/pluginhooks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace PluginHooks;

namespace {

// Stands in for the built-in generic card page.
class FakeTabPage : public PageItem
{
public:
    explicit FakeTabPage(QWidget *parent)
        : PageItem(parent)
    {
        // currentPage reports object names, so this name is how a test recognises the fallback
        // page.
        setObjectName(QStringLiteral("tab-page"));
    }
    QString getParam() override { return m_param; }
    // Keeps its own copy for getParam and still passes the value on to the base class.
    void setParam(const QString &param) override
    {
        m_param = param;
        PageItem::setParam(param);
    }

private:
    QString m_param;
};

PageItem *makeFakeTab(QWidget *parent)
{
    return new FakeTabPage(parent);
}

// Counts by level and logging category as well as by text, so unrelated output does not change the
// result.
int warnings(const MessageCapture &messages, const QString &part)
{
    return messages.count(QtWarningMsg, QStringLiteral("com.orvane.ware-loft.client"), part);
}

} // namespace

class TestUrlManagerPlugins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void loadsInNameOrderAndServesTheirAddresses();
    void furtherNavigationRepliesKeepThePlugins();
    void unloadingQuitsInNameOrder();
    void secondPluginOfANameIsSkipped();
    void pluginFiles_data();
    void pluginFiles();
    void missingFolderLoadsNothing();
    void addressWithoutPluginOpensTheCardPage();

private:
    // Copies the built plug-in <file>.so into the folder as `as`, with the
    // given permissions.
    void install(const QString &file, const QString &as, QFile::Permissions permissions = {});
    bool open(const QString &address);
    QString currentPage() const;

    // Members are destroyed in reverse order, so router, host and folder go in the same sequence
    // that cleanup spells out.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<PageControlWidget> m_host;
    std::unique_ptr<UrlManager> m_router;
};

void TestUrlManagerPlugins::initTestCase()
{
    // The factory is a process-wide instance, so one registration serves every test. "tab" is the
    // class name the router falls back to when no plug-in answers an address.
    PageItemFactory::instance()->registerPage(QStringLiteral("tab"), &makeFakeTab);
}

void TestUrlManagerPlugins::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_host = std::make_unique<PageControlWidget>();
    m_router = std::make_unique<UrlManager>();
    // The second argument is the owner the files must have. Copies made by install belong to the
    // user running the test, hence getuid. Folder and owner have to be set before loadPlugins.
    m_router->setPluginFolder(m_folder->path(), ::getuid());
    m_router->setMainWidget(m_host.get());
    // Until this call createPage holds requests back and returns false, which would fail each
    // QVERIFY on open.
    m_router->setCanCreate();
    takeHooks();
}

void TestUrlManagerPlugins::cleanup()
{
    // The plug-ins quit while router and host still exist; the host goes after the router.
    m_router->unloadPlugins();
    m_router.reset();
    m_host.reset();
    // No event loop runs between the steps here, so objects released with deleteLater are
    // destroyed now, before the folder is removed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
    // Drops the quit and destruction entries that the unloading has just logged, so they cannot
    // show up in the next test.
    takeHooks();
}

void TestUrlManagerPlugins::install(const QString &file, const QString &as, QFile::Permissions permissions)
{
    const QString target = m_folder->filePath(as);
    // A name such as "sub.so/b.so" needs its subfolder first.
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    QVERIFY(QFile::copy(QStringLiteral(TEST_PLUGIN_BUILD_DIR "/%1.so").arg(file), target));
    // An empty flag set stands for the default, which gives group and others no write access, as
    // such files are refused. Permissions are set after the copy because QFile::copy brings along
    // those of the source file.
    if (!permissions)
        permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(target, permissions));
}

bool TestUrlManagerPlugins::open(const QString &address)
{
    return m_router->createPage(address);
}

// Gives an empty string when the host shows no page, so a comparison fails cleanly instead of
// following a null pointer.
QString TestUrlManagerPlugins::currentPage() const
{
    QWidget *page = m_host->getCurrentPage();
    return page ? page->objectName() : QString();
}

void TestUrlManagerPlugins::loadsInNameOrderAndServesTheirAddresses()
{
    // b is copied in before a, so the order of creation cannot by itself produce the expected a,
    // b.
    install(QStringLiteral("b"), QStringLiteral("b.so"));
    install(QStringLiteral("a"), QStringLiteral("a.so"));

    m_router->loadPlugins();

    QCOMPARE(takeHooks(), initialised(QStringLiteral("a")) + initialised(QStringLiteral("b")));
    const UrlManager::PluginMap plugins = m_router->getPluginMap();
    // The map is keyed by the name a plug-in gives itself, not by its file: a.so appears as
    // "alpha".
    QCOMPARE(plugins.keys(), QStringList({QStringLiteral("alpha"), QStringLiteral("beta")}));
    QCOMPARE(plugins.value(QStringLiteral("alpha"))->title(), QStringLiteral("alpha title"));
    QCOMPARE(plugins.value(QStringLiteral("alpha"))->icon(), QString());
    QCOMPARE(plugins.value(QStringLiteral("beta"))->icon(), QStringLiteral("beta.svg"));

    QVERIFY(open(QStringLiteral("plugin/alpha")));
    QCOMPARE(currentPage(), QStringLiteral("a-page"));
    QVERIFY(open(QStringLiteral("plugin/beta")));
    QCOMPARE(currentPage(), QStringLiteral("b-page"));
    // One page is created per address opened, in the order of opening.
    QCOMPARE(takeHooks(), QStringList({QStringLiteral("a createPageItem"), QStringLiteral("b createPageItem")}));
}

void TestUrlManagerPlugins::furtherNavigationRepliesKeepThePlugins()
{
    install(QStringLiteral("a"), QStringLiteral("a.so"));
    install(QStringLiteral("b"), QStringLiteral("b.so"));
    m_router->loadPlugins();
    const UrlManager::PluginMap first = m_router->getPluginMap();
    QVERIFY(open(QStringLiteral("plugin/alpha")));
    takeHooks();

    // The main window loads on every reply of the left navigation.
    m_router->loadPlugins();
    m_router->loadPlugins();

    // A repeated load leaves no entry at all: nothing is initialised again, quit or destroyed, and
    // the page on show stays.
    QCOMPARE(takeHooks(), QStringList());
    QCOMPARE(m_router->getPluginMap(), first);
    QCOMPARE(currentPage(), QStringLiteral("a-page"));
    QVERIFY(open(QStringLiteral("plugin/beta")));
    QCOMPARE(takeHooks(), QStringList({QStringLiteral("b createPageItem")}));
}

void TestUrlManagerPlugins::unloadingQuitsInNameOrder()
{
    // The file names are crossed on purpose: by file, y.so (beta) would quit first; by plug-in
    // name, alpha does.
    install(QStringLiteral("a"), QStringLiteral("z.so"));
    install(QStringLiteral("b"), QStringLiteral("y.so"));
    m_router->loadPlugins();
    takeHooks();

    m_router->unloadPlugins();

    // By plug-in name (alpha in z.so first), not by file name.
    QCOMPARE(takeHooks(), quitAndDeleted(QStringLiteral("a")) + quitAndDeleted(QStringLiteral("b")));
    QVERIFY(m_router->getPluginMap().isEmpty());
    // After unloading, the name resolves to the fallback class again, so no entry pointing into an
    // unloaded plug-in is left behind.
    QCOMPARE(m_router->getClassName(QStringLiteral("alpha")), QStringLiteral("tab"));
}

void TestUrlManagerPlugins::secondPluginOfANameIsSkipped()
{
    install(QStringLiteral("a"), QStringLiteral("a.so"));
    // c.so carries the name "alpha" as well. a.so sorts first and keeps the name.
    install(QStringLiteral("c"), QStringLiteral("c.so"));
    MessageCapture messages;

    m_router->loadPlugins();

    // The second root object is deleted, never initialised.
    QCOMPARE(takeHooks(), initialised(QStringLiteral("a")) << QStringLiteral("c destroyed"));
    QVERIFY(warnings(messages, QStringLiteral("is taken already")) == 1);
    QVERIFY(open(QStringLiteral("plugin/alpha")));
    QCOMPARE(currentPage(), QStringLiteral("a-page"));
    takeHooks();
    m_router->unloadPlugins();
    // No entry for c here: its object was already destroyed during loading.
    QCOMPARE(takeHooks(), quitAndDeleted(QStringLiteral("a")));
}

// "loaded" and "warned" are separate columns because there are two ways to be passed over: a
// plug-in file with unsuitable permissions gives a warning, while a name that does not count as a
// plug-in file is ignored silently.
void TestUrlManagerPlugins::pluginFiles_data()
{
    QTest::addColumn<QString>("as");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("warned");

    const int owner = int(QFile::ReadOwner | QFile::WriteOwner);
    const int safe = owner | int(QFile::ReadGroup | QFile::ReadOther);
    QTest::newRow("owned and safe") << "b.so" << safe << true << false;
    QTest::newRow("upper-case suffix") << "B.SO" << safe << true << false;
    QTest::newRow("writable by the group") << "b.so" << (safe | int(QFile::WriteGroup)) << false << true;
    QTest::newRow("writable by others") << "b.so" << (safe | int(QFile::WriteOther)) << false << true;
    QTest::newRow("hidden") << ".b.so" << safe << false << false;
    QTest::newRow("other suffix") << "b.so.1" << safe << false << false;
    // The folder's own name ends in .so too, so this row covers both a directory that looks like a
    // plug-in and a search that must not descend.
    QTest::newRow("in a subfolder") << "sub.so/b.so" << safe << false << false;
}

void TestUrlManagerPlugins::pluginFiles()
{
    QFETCH(QString, as);
    QFETCH(int, permissions);
    QFETCH(bool, loaded);
    QFETCH(bool, warned);

    install(QStringLiteral("b"), as, QFile::Permissions(permissions));
    MessageCapture messages;

    m_router->loadPlugins();

    QCOMPARE(m_router->getPluginMap().contains(QStringLiteral("beta")), loaded);
    // For a refused file the log must be empty, which shows that none of its logged hooks ran.
    QCOMPARE(takeHooks(), loaded ? initialised(QStringLiteral("b")) : QStringList());
    QCOMPARE(warnings(messages, QStringLiteral("Plug-in skipped")), warned ? 1 : 0);
}

void TestUrlManagerPlugins::missingFolderLoadsNothing()
{
    install(QStringLiteral("a"), QStringLiteral("a.so"));
    MessageCapture messages;
    UrlManager router;
    router.setPluginFolder(m_folder->filePath(QStringLiteral("none")), ::getuid());
    router.loadPlugins();
    QVERIFY(router.getPluginMap().isEmpty());
    // A folder that does not exist is a normal case, so no message of any level is expected.
    QCOMPARE(messages.messages().size(), 0);

    // A file of another owner is skipped too.
    UrlManager stranger;
    // The file is still owned by the current user, so asking for the next user id makes it a
    // stranger's file without needing other rights.
    stranger.setPluginFolder(m_folder->path(), ::getuid() + 1);
    stranger.loadPlugins();
    QVERIFY(stranger.getPluginMap().isEmpty());
    QCOMPARE(takeHooks(), QStringList());
}

void TestUrlManagerPlugins::addressWithoutPluginOpensTheCardPage()
{
    install(QStringLiteral("a"), QStringLiteral("a.so"));
    m_router->loadPlugins();
    takeHooks();

    QVERIFY(open(QStringLiteral("plugin/gamma")));

    QCOMPARE(currentPage(), QStringLiteral("tab-page"));
    // The cast is valid because the line before has established that the page is the FakeTabPage.
    // It receives the whole address, prefix included.
    QCOMPARE(static_cast<PageItem *>(m_host->getCurrentPage())->getParam(), QStringLiteral("plugin/gamma"));
    QCOMPARE(takeHooks(), QStringList());
}

QTEST_MAIN(TestUrlManagerPlugins)
#include "tst_urlmanager_plugins.moc"
