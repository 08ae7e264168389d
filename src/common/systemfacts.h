#pragma once

#include <QString>

// The parts of the system identity that stay the same for the whole run, as
// the system gives them: no start link's override is applied here (a web
// client applies the overrides in force when it is made, see
// Utils::getSystemInfo). Reading them starts "dpkg" and reads files, so the
// process reads them once, beside the GUI thread, and every web client
// reuses that read.
struct SystemFacts
{
    QString arch;             // "dpkg --print-architecture"
    bool wayland = false;     // the session's kind, from the environment
    QString mode;             // the product type's English name
    int edition = 0;          // Rvk::Core::DSysInfo::zelEditionType()
    int editionForActive = 0; // Utils::getSystemEditionForActive()
    QString machineId;
    QString region; // "CN" or "OTHER"
    QString language;
    QString majorVersion;
    QString minorVersion;
    QString osBuild;
    QString channel;
    QString networkMac;

    // Reads them now and waits for "dpkg". Any thread; for one-off callers
    // and tests, since the GUI thread must not wait for a program.
    static SystemFacts read();

    // Starts the process's one read on a thread of the global pool, unless it
    // has started already; never waits. Any thread.
    static void prefetch();
    // The one read's facts, waiting for them (and starting the read first
    // when nothing has). Never on the GUI thread.
    static SystemFacts shared();
};
