#pragma once

// Runs the DConfig writer (dconfigwriter.cpp) as another process would write.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace WriterProcess {

// Writes `jsonValue` to `key` of the configuration under the data folder
// `dataDir`; returns the writer's exit code, -1 when it did not run to its end.
// Blocks without running the event loop, so that no notice of the write is
// handled before this returns.
inline int write(const QString &dataDir, const QString &appId, const QString &name, const QString &subpath,
                 const QString &key, const QString &jsonValue)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(WARELOFT_DCONFIG_WRITER),
                 {QStringLiteral(WARELOFT_DCONFIG_META_DIR), dataDir, appId, name, subpath, key, jsonValue});
    if (!writer.waitForFinished(30000) || writer.exitStatus() != QProcess::NormalExit)
        return -1;
    return writer.exitCode();
}

} // namespace WriterProcess
