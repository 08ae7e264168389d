/*
 * Keeps a map from page keys to creator functions and turns a key into a shared page that reports
 * its loading to the router. Registrations fill the map first; create() then looks a key up there,
 * falls back to the plug-ins and wraps the result.
 */
#include "routing/pageitemfactory.h"

#include "routing/pageiteminterface.h"
#include "routing/urlmanager.h"

#include <QMap>

namespace {

// Reached through a function so that a page file initialised before this one
// still finds the map constructed.
QMap<QString, PageItemFactory::Creator> &creators()
{
    static QMap<QString, PageItemFactory::Creator> map;
    return map;
}

// Set when the instance is destroyed at exit; trivially initialised.
bool s_factoryEnded = false;

} // namespace

PageItemFactory *PageItemFactory::instance()
{
    static PageItemFactory factory;
    return s_factoryEnded ? nullptr : &factory;
}

PageItemFactory::~PageItemFactory()
{
    s_factoryEnded = true;
}

void PageItemFactory::registerPage(const QString &key, Creator creator)
{
    creators().insert(key, creator);
}

QSharedPointer<PageItem> PageItemFactory::create(QString iType, QWidget *iParent)
{
    UrlManager *router = UrlManager::instance();
    return create(iType, iParent, router ? router->getPluginMap() : PluginMap());
}

QSharedPointer<PageItem> PageItemFactory::create(const QString &key, QWidget *parent, const PluginMap &plugins)
{
    PageItem *page = nullptr;
    // A built-in creator wins over a plug-in of the same name, because the plug-ins are asked only
    // when the map has no entry.
    if (const Creator creator = creators().value(key, nullptr))
        page = creator(parent);
    else if (PageItemInterface *plugin = plugins.value(key, nullptr))
        page = plugin->createPageItem();
    if (!page)
        return {};
    QSharedPointer<PageItem> owned(page, &QObject::deleteLater);
    if (UrlManager *router = UrlManager::instance()) {
        // Unique, because UrlManager::createPageObj() makes the same connection; a second one
        // would deliver each report twice.
        connect(page, &PageItem::sigLoadComplete, router, &UrlManager::slotLoadComplete,
                static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::UniqueConnection));
    }
    return owned;
}
