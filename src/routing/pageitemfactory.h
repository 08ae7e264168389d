#pragma once

#include "routing/pageitem.h"

class PageItemInterface;

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The page registry: page key ("tab", "app", "record", ...) to the function
// that makes a page of that kind. The built-in pages register themselves while
// static data is initialised, before main(); the router asks for a page
// whenever it has to make one. GUI thread only, apart from the registrations.
class PageItemFactory : public QObject
{
    Q_OBJECT

public:
    // Returns a new page built with the given parent.
    using Creator = PageItem *(*)(QWidget *parent);
    // Loaded page plug-ins by name (UrlManager::getPluginMap()).
    using PluginMap = QMap<QString, PageItemInterface *>;

    // The one registry of the process, made on the first call (which may be
    // a registration during static initialisation); null once it has been
    // destroyed at exit.
    static PageItemFactory *instance();

    // Puts the creator under the key (compared exactly, case-sensitively); a
    // second registration of a key replaces the first.
    void registerPage(const QString &key, Creator creator);

public Q_SLOTS:
    // A new page for the page key, already wired to report its loading to
    // the router (UrlManager::slotLoadComplete, once per report); null when
    // nothing serves the key. A key without a built-in creator is asked of
    // the router's plug-in of that name. The page is deleted with
    // deleteLater() when its last owner lets it go, so a page released inside
    // one of its own signals lives until control is back in the event loop.
    QSharedPointer<PageItem> create(QString iType, QWidget *iParent = nullptr);

public:
    // The same with the plug-ins given; a plug-in's page is made without a
    // parent (the page host takes it).
    QSharedPointer<PageItem> create(const QString &key, QWidget *parent, const PluginMap &plugins);

private:
    PageItemFactory() = default;
    ~PageItemFactory() override;
};
