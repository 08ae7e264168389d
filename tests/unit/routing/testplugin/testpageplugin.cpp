// A page plug-in for the router's tests, built once per name. It writes
// every hook it receives into the application's "pluginHooks" property as
// "<file> <hook>", so that a test sees the calls in the order they came.
#include "routing/pageitem.h"
#include "routing/pageiteminterface.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {

void record(const char *hook)
{
    QCoreApplication *app = QCoreApplication::instance();
    QStringList hooks = app->property("pluginHooks").toStringList();
    hooks.append(QStringLiteral(TEST_PLUGIN_FILE " ") + QLatin1String(hook));
    app->setProperty("pluginHooks", hooks);
}

class TestPluginPage : public PageItem
{
public:
    TestPluginPage() { setObjectName(QStringLiteral(TEST_PLUGIN_FILE "-page")); }
};

} // namespace

class TestPagePlugin : public QObject, public PageItemInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PageItemInterface_iid)
    Q_INTERFACES(PageItemInterface)

public:
    ~TestPagePlugin() override { record("destroyed"); }

    QString name() override { return QStringLiteral(TEST_PLUGIN_NAME); }
    QString title() override { return QStringLiteral(TEST_PLUGIN_NAME " title"); }
#ifdef TEST_PLUGIN_ICON
    QString icon() const override { return QStringLiteral(TEST_PLUGIN_ICON); }
#endif
    void preInitialize(void *reserved) override
    {
        record(reserved ? "preInitialize with data" : "preInitialize");
    }
    void initialize() override { record("initialize"); }
    void postInitialize(void *reserved) override
    {
        record(reserved ? "postInitialize with data" : "postInitialize");
    }
    void preQuit() override { record("preQuit"); }
    void quit() override { record("quit"); }
    void postQuit() override { record("postQuit"); }
    PageItem *createPageItem() override
    {
        record("createPageItem");
        return new TestPluginPage;
    }
};

#include "testpageplugin.moc"
