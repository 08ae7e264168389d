/*
 * Loads a plug-in library and calls its C entry points by name. The order is load, environment,
 * register, unregister, unload; registering loads on demand and unloading unregisters first, so a
 * caller may skip those steps.
 */
#include "sessionhost.h"

#include <rvk/core/dsysinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>

namespace {

using RegisterFunction = int (*)(const char *, void *);
using UnregisterFunction = int (*)();
using EnvironmentFunction = void (*)(const SessionEnvironment *);

} // namespace

SessionHost::SessionHost(const QString &pluginFile)
    : m_library(pluginFile.isEmpty() ? defaultPluginFile() : pluginFile)
{
}

SessionHost::~SessionHost()
{
    unload();
}

QString SessionHost::defaultPluginFile()
{
    return QStringLiteral(WARELOFT_SESSION_PLUGIN);
}

bool SessionHost::load()
{
    // A repeated call succeeds without loading again.
    return m_library.isLoaded() || m_library.load();
}

bool SessionHost::isLoaded() const
{
    return m_library.isLoaded();
}

QString SessionHost::errorString() const
{
    return m_library.errorString();
}

void SessionHost::setEnvironment(const SessionEnvironment &environment)
{
    m_environment = environment;
}

bool SessionHost::stageOsVersion(const QString &dir, const QString &edition)
{
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QStringLiteral("os-version"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("[Version]\nSystemName=Orvane\nProductType=Desktop\nEditionName=");
    file.write(edition.toUtf8());
    file.write("\nMajorVersion=25\nMinorVersion=1000\n");
    // Closing flushes the text before the look-up is pointed at the file.
    file.close();
    Rvk::Core::DSysInfo::setOsVersionFile(path);
    return true;
}

int SessionHost::registerPlugin(const std::optional<QByteArray> &connectionName)
{
    if (!load())
        return -1;
    auto setEnvironment = reinterpret_cast<EnvironmentFunction>(m_library.resolve("VSMSetSessionEnvironment"));
    auto enter = reinterpret_cast<RegisterFunction>(m_library.resolve("VSMRegister"));
    // Both symbols are needed before either is called, so a plug-in lacking one is left untouched
    // and -1 comes back.
    if (!setEnvironment || !enter)
        return -1;
    setEnvironment(&m_environment);
    // Set whatever the entry point returns, so unload() calls VSMUnRegister even after a failed
    // registration.
    m_registered = true;
    return enter(connectionName ? connectionName->constData() : nullptr, nullptr);
}

int SessionHost::unregisterPlugin()
{
    auto leave = reinterpret_cast<UnregisterFunction>(m_library.resolve("VSMUnRegister"));
    if (!leave)
        return -1;
    const int result = leave();
    m_registered = false;
    // Objects the plug-in passed to deleteLater() must die now, while their destructors' code is
    // still loaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

bool SessionHost::unload()
{
    if (!m_library.isLoaded())
        return true;
    if (m_registered)
        unregisterPlugin();
    return m_library.unload();
}
