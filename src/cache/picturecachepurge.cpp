/*
 * Deletes symbolic links and aged files from one folder, taking each file's age from cachedSince.
 */
#include "cache/picturecachepurge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QDateTime PictureCachePurge::cachedSince(const QDateTime &birth, const QDateTime &modified)
{
    return birth.isValid() ? birth : modified;
}

QDateTime PictureCachePurge::cachedSince(const QFileInfo &file)
{
    return cachedSince(file.fileTime(QFileDevice::FileBirthTime), file.fileTime(QFileDevice::FileModificationTime));
}

int PictureCachePurge::purge(const QString &folder, const QDateTime &now)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return 0;
    int removed = 0;
    for (const QFileInfo &entry : dir.entryInfoList()) {
        bool remove = false;
        // Tested first because isFile() follows a link and would judge its target.
        if (entry.isSymLink()) {
            remove = true;
        } else if (entry.isFile()) {
            const QDateTime since = cachedSince(entry);
            // daysTo counts changes of date, not spans of 24 hours: from 1 March 23:59 to 31 March
            // 00:01 is 30.
            remove = since.isValid() && since.daysTo(now) >= kMaxAgeDays;
        }
        if (remove && QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}
