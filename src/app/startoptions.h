#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The command line of the client: help, version, "-b/--background",
// "--from <source>" and the positional "url". Help, version and an unknown
// option end the process as Qt does (an unknown one with exit code 1).
struct StartOptions
{
    bool background = false;
    bool hasSource = false;
    QString source;
    QStringList positional;

    // The start address: what the first positional argument's link names,
    // empty for anything else. Sets the identity overrides of its "env="
    // parts.
    QString startAddress() const;

    static StartOptions parse(const QCoreApplication &app);
};
