/*
 * Lists a folder's plug-in files and drops, with a warning, those that fail the owner or
 * permission test.
 */
#include "routing/pluginfolder.h"

#include "common/logging.h"

#include <QDir>
#include <QFileInfo>

namespace PluginFolder {

QStringList pluginFiles(const QString &folder, uint owner)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList files;
    const QFileInfoList entries = dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
    // The tests look at the link's target, while the path returned is that of the entry itself.
    for (const QFileInfo &entry : entries) {
        // A link is judged by the file it leads to, which is what is loaded.
        const QFileInfo target(entry.canonicalFilePath());
        // Mode 0644 passes this test; 0664 fails it through the group bit and 0646 through the bit
        // for others.
        const bool othersMayWrite = target.permission(QFileDevice::WriteGroup) || target.permission(QFileDevice::WriteOther);
        if (target.ownerId() != owner) {
            qCWarning(logMain) << "Plug-in skipped: not owned by user" << owner << ":" << entry.absoluteFilePath();
            continue;
        }
        if (othersMayWrite) {
            qCWarning(logMain) << "Plug-in skipped: writable by group or others:" << entry.absoluteFilePath();
            continue;
        }
        files.append(entry.absoluteFilePath());
    }
    return files;
}

} // namespace PluginFolder
