#pragma once

#include "common/csingleton.h"
#include "services/webclientbase.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

class HttpDownloadManager;

// The process-wide picture cache. A screen asks for the picture at an address
// in a size; the cache answers from its file in the picture folder, or has the
// download pool fetch it and answers when the file is stored. Every answer is
// one sigDownloadImageFinished, which each interested receiver filters by
// address and size. The cache works on a thread of its own; only the cached-
// file test also runs on the caller's thread.
//
// Files are named by getKeyString, so a later run finds them again: the
// folder is listed when the cache starts. A stored file that no longer reads
// as a picture is deleted and downloaded again. While a picture downloads, a
// second request for it waits for the same download.
//
// Server data may name only http(s) addresses and resources (":/"); a local
// file is asked for with loadLocalImage.
//
// One instance through CSingleton<ImageManager>::getInstace(), over
// Config::getImageResourceDownloadPath() and the pool's own instance; tests
// make their own over a folder and a pool of their choosing. Deleting the
// cache stops its thread, then deletes its pool.
class ImageManager : public WebClientBase
{
    Q_OBJECT
public:
    struct CacheData
    {
        QString url;  // empty for a file found at start
        QString key;  // the file's name
        QString path; // the file; empty while its download runs
    };

    // A cache over the files of `directory` that downloads through `pool`,
    // which it owns from now on.
    ImageManager(const QString &directory, HttpDownloadManager *pool, QObject *parent = nullptr);
    ~ImageManager() override;

    // Any thread; returns at once. An http or https address is answered
    // from the cache or downloaded; a resource address is read and answered
    // (a null picture when it does not read); an empty address gets no
    // answer, any other one is refused with a null picture and an empty path.
    void downloadImageUrl(QString url, const QSize &size);
    // Any thread; returns at once. The picture of a local file, answered with
    // the path as address and path (a null picture when it does not read).
    void loadLocalImage(QString path, const QSize &size);

    // Whether a stored file holds the picture; its entry goes to `data`. An
    // entry whose file has gone is forgotten. Any thread.
    bool isLocalCache(QString url, QSize size, ImageManager::CacheData &data);
    // Whether a download of the picture runs. Any thread.
    bool isDownloading(QString url, const QSize &size, ImageManager::CacheData &data);

    // The file name of a picture: "<width>_<height>_<hash of the address>"
    // and the suffix of the address's path when it has a short one, as in
    // "64_64_2c26b46b…e7ae.png". Different addresses give different names,
    // and no name is longer than 100 characters.
    static QString getKeyString(QString url, const QSize &size);

    QString pictureDirectory() const;
    HttpDownloadManager *downloadManager() const;

Q_SIGNALS:
    // On the cache's thread. `path` is the file read; a null picture tells
    // that the address could not be read.
    void sigDownloadImageFinished(QString url, QSize iSize, QString path, QImage iPixmap);

private Q_SLOTS:
    void downloadImageUrlEx(QString url, QSize iSize);
    void loadLocalImages();
    void saveImageData(bool success, QString url, QSize iSize, QString info);
    void forgetDownload(QString url, QSize iSize);

private:
    friend class CSingleton<ImageManager>;
    ImageManager();

    void start();
    void readLocalFile(const QString &path, const QSize &size);
    // The stored picture of the entry, when its file reads; a file that does
    // not read is deleted and its entry forgotten.
    bool answerFromFile(const QString &url, const QSize &size, const CacheData &entry);

    QHash<QString, CacheData> m_cache; // by key; guarded by m_cacheLock
    const QString m_directory;
    mutable QMutex m_cacheLock;
    HttpDownloadManager *m_pool = nullptr; // owned
};
