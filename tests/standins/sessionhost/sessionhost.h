#pragma once

#include "plugin/sessionenvironment.h"

#include <QByteArray>
#include <QLibrary>
#include <QString>

#include <optional>

// Plays the desktop's session service manager for the session plug-in: loads
// the shared object into this process, calls its entry points on the calling
// (event-loop) thread and unloads it. What the plug-in asks of the system
// (login look-ups, clock, translations folder) is injected before each
// registration; the edition comes from a staged os-version file.
class SessionHost
{
public:
    explicit SessionHost(const QString &pluginFile = QString());
    ~SessionHost();
    SessionHost(const SessionHost &) = delete;
    SessionHost &operator=(const SessionHost &) = delete;

    static QString defaultPluginFile();

    bool load();
    bool isLoaded() const;
    QString errorString() const;

    // Handed to the plug-in before each VSMRegister; members left empty keep the system's.
    void setEnvironment(const SessionEnvironment &environment);
    // Writes an os-version file for `edition` ("Community", "Home", ...)
    // into `dir` and points the edition look-up at it.
    static bool stageOsVersion(const QString &dir, const QString &edition);

    // VSMRegister with the connection name (none: a null pointer).
    int registerPlugin(const std::optional<QByteArray> &connectionName = std::nullopt);
    // VSMUnRegister, then the deletions it scheduled, as the host's loop would run them.
    int unregisterPlugin();
    // Unregisters first when registered.
    bool unload();

private:
    QLibrary m_library;
    SessionEnvironment m_environment;
    bool m_registered = false;
};
