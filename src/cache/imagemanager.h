#pragma once

#include "common/csingleton.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

class QNetworkAccessManager;

// The picture cache manager: downloads pictures, keeps them in the disk cache
// and remembers where each one lies. One instance, created without a parent
// through CSingleton<ImageManager>::getInstace() on the GUI thread.
//
// Deleting it deletes its picture download manager, stops the cache's work
// (waiting for the task that runs) and releases the cache index; from then on
// CSingleton<ImageManager>::getInstace() returns null.
class ImageManager : public QObject
{
    Q_OBJECT
public:
    ~ImageManager() override;

    // The download manager of the pictures; owned by the cache manager.
    QNetworkAccessManager *downloadManager() const { return m_downloadManager; }

    // Where the picture of `url` lies in the cache; empty when not cached.
    QString cachedFile(const QString &url) const;
    void addCachedFile(const QString &url, const QString &filePath);

private:
    friend class CSingleton<ImageManager>;
    explicit ImageManager(QObject *parent = nullptr);

    QNetworkAccessManager *m_downloadManager = nullptr;
    QThreadPool m_cacheWork;             // reads and writes of the disk cache
    QHash<QString, QString> m_cacheIndex; // picture address -> cached file
};
