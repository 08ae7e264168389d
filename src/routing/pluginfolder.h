#pragma once

#include <QString>
#include <QStringList>

// Which files of a plug-in folder may be loaded into the client. A plug-in
// runs with the user's rights, so only files that the folder's owner (root
// for the system folder) owns and that nobody else can change are taken.
namespace PluginFolder {

// The absolute paths of the folder's plug-in files in name order: entries
// matching "*.so" (any case) that are readable files or links to them, not
// hidden, owned by `owner` and not writable by group or others. A file that
// fails the ownership check is skipped with a warning; an empty list when
// the folder does not exist.
QStringList pluginFiles(const QString &folder, uint owner);

} // namespace PluginFolder
