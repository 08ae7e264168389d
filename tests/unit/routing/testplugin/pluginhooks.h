#pragma once

// What the test page plug-in (testpageplugin.cpp) wrote into the
// application's "pluginHooks" property, one "<file> <hook>" per call.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace PluginHooks {

// The hooks since the last call, oldest first.
inline QStringList takeHooks()
{
    QCoreApplication *app = QCoreApplication::instance();
    const QStringList hooks = app->property("pluginHooks").toStringList();
    app->setProperty("pluginHooks", QStringList());
    return hooks;
}

inline QStringList initialised(const QString &file)
{
    return {file + QLatin1String(" preInitialize"), file + QLatin1String(" initialize"),
            file + QLatin1String(" postInitialize")};
}

inline QStringList quitAndDeleted(const QString &file)
{
    return {file + QLatin1String(" preQuit"), file + QLatin1String(" quit"), file + QLatin1String(" postQuit"),
            file + QLatin1String(" destroyed")};
}

} // namespace PluginHooks
