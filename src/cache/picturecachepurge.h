#pragma once

#include <QDateTime>
#include <QString>

class QFileInfo;

// Removes old pictures from the picture cache folder when the client quits.
namespace PictureCachePurge {

// Pictures this many whole days old, or older, are removed.
inline constexpr int kMaxAgeDays = 30;

// When a picture came into the cache: its birth time, or its last
// modification where the file system keeps no birth time.
QDateTime cachedSince(const QDateTime &birth, const QDateTime &modified);
QDateTime cachedSince(const QFileInfo &file);

// Walks the folder's plain listing (no hidden entries, no sub-folders):
// removes every symbolic link (the link, not its target) and every regular
// file cached kMaxAgeDays or more before `now`; the rest stays. A missing
// folder is skipped; a file that cannot be removed stays. Returns how many
// entries were removed.
int purge(const QString &folder, const QDateTime &now);

} // namespace PictureCachePurge
