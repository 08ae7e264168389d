/*
 * Holds the single environment that sessionEnvironment() hands out. It starts as the system's,
 * built on first use, and VSMSetSessionEnvironment assigns over it in place, so a reference
 * obtained earlier stays valid and shows the new members.
 */
#include "plugin/sessionenvironment.h"

#include <pwd.h>
#include <unistd.h>

namespace {

SessionEnvironment &current()
{
    static SessionEnvironment environment = SessionEnvironment::system();
    return environment;
}

} // namespace

SessionEnvironment SessionEnvironment::system()
{
    SessionEnvironment environment;
    environment.processLogin = []() {
        const char *login = getlogin();
        return login ? QString::fromLocal8Bit(login) : QString();
    };
    environment.realUserId = []() { return uint(getuid()); };
    environment.userName = [](uint uid) {
        // The entry lives in storage that getpwuid() reuses, so the name is copied out at once; an
        // unknown user id gives an empty string.
        const passwd *entry = getpwuid(uid_t(uid));
        return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
    };
    environment.now = []() { return QDateTime::currentDateTime(); };
    environment.translationsDir = QStringLiteral("/usr/share/orvane-home-wareloft-client/translations");
    return environment;
}

const SessionEnvironment &sessionEnvironment()
{
    return current();
}

extern "C" __attribute__((visibility("default"))) void VSMSetSessionEnvironment(const SessionEnvironment *environment)
{
    // Starts from the system's members, not those in force: installing only a clock after an
    // earlier call replaced userName brings the system's userName back.
    SessionEnvironment next = SessionEnvironment::system();
    if (environment) {
        if (environment->processLogin)
            next.processLogin = environment->processLogin;
        if (environment->realUserId)
            next.realUserId = environment->realUserId;
        if (environment->userName)
            next.userName = environment->userName;
        if (environment->now)
            next.now = environment->now;
        if (!environment->translationsDir.isEmpty())
            next.translationsDir = environment->translationsDir;
    }
    current() = next;
}
