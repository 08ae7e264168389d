#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// What the plug-in asks of the system it runs in: the login look-ups, the
// clock of the one-notice-a-day rule and the folder of the client's
// translations. The system's own unless a host (a test) installs others with
// VSMSetSessionEnvironment before VSMRegister.
struct SessionEnvironment
{
    std::function<QString()> processLogin;   // getlogin()
    std::function<uint()> realUserId;        // getuid()
    std::function<QString(uint)> userName;   // the password entry's name of a user id
    std::function<QDateTime()> now;          // local time
    QString translationsDir;

    static SessionEnvironment system();
};

// The environment in force, on the host's thread.
const SessionEnvironment &sessionEnvironment();

// Installs `environment` (a copy is kept; null restores the system's). Its
// members left empty keep the system's.
extern "C" void VSMSetSessionEnvironment(const SessionEnvironment *environment);
