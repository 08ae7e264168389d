/*
 * Loads the plug-ins of one folder once, keeps them in m_plugins under the name each reports, and
 * takes them through their start and quit hooks. setPluginFolder() counts only before the first
 * loadPlugins(), and unloadPlugins() leaves m_pluginsLoaded set, so a later load does nothing.
 */
#include "routing/urlmanager.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "routing/pageiteminterface.h"
#include "routing/pluginfolder.h"

#include <QPluginLoader>

#include <utility>

void UrlManager::loadPlugins()
{
    // Reloading would delete root objects whose pages may still be shown.
    if (m_pluginsLoaded)
        return;
    // Set before the loop, so a hook that calls loadPlugins() again returns at once.
    m_pluginsLoaded = true;
    const QString folder = m_pluginFolder.isEmpty() ? SystemPaths::resolve(QString::fromLatin1(SystemPaths::kPluginDir))
                                                    : m_pluginFolder;
    const QStringList files = PluginFolder::pluginFiles(folder, m_pluginOwner);
    for (const QString &file : files) {
        QPluginLoader loader(file);
        QObject *root = loader.instance();
        PageItemInterface *plugin = qobject_cast<PageItemInterface *>(root);
        // The cast gives null both for a file that yields no root object and for a root of another
        // type; only the second is unloaded.
        if (!plugin) {
            if (root)
                loader.unload();
            continue;
        }
        const QString name = plugin->name();
        if (m_plugins.contains(name)) {
            qCWarning(logMain) << "Plug-in skipped: the name" << name << "is taken already:" << file;
            loader.unload();
            continue;
        }
        // Inserted before the hooks run, so they can find the plug-in through getPluginMap().
        m_plugins.insert(name, plugin);
        plugin->preInitialize(nullptr);
        plugin->initialize();
        plugin->postInitialize(nullptr);
    }
}

void UrlManager::unloadPlugins()
{
    // Emptied first, so that no hook finds a plug-in that is being quit.
    const PluginMap plugins = std::exchange(m_plugins, PluginMap());
    for (PageItemInterface *plugin : plugins) {
        plugin->preQuit();
        plugin->quit();
        plugin->postQuit();
        delete plugin;
    }
}

UrlManager::PluginMap UrlManager::getPluginMap() const
{
    return m_plugins;
}

void UrlManager::setPluginFolder(const QString &folder, uint owner)
{
    m_pluginFolder = folder;
    m_pluginOwner = owner;
}
