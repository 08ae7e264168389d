#pragma once

#include <QMetaType>
#include <QSize>
#include <QString>

namespace StoreService {

// One picture download queued with the download pool, passed by value.
struct _DownloadTask
{
    enum State { New = 0, Running = 1, Done = 2, Retrying = 3 };

    int state = New;
    QString url;
    QString fileName;  // ImageManager::getKeyString of the address and size
    QString saveDir;   // empty: the pool's picture folder
    QSize size;        // a side below 1: stored as it came
};
typedef _DownloadTask DownloadTask;

} // namespace StoreService

Q_DECLARE_METATYPE(StoreService::_DownloadTask)
