/*
 * Turns picture requests into answers from a table of files, or into downloads that fill that
 * table. A request is posted to the cache's thread, where downloadImageUrlEx tries the address as
 * a resource, then as a stored file, and last hands it to the pool; the pool's signals lead back
 * to saveImageData or forgetDownload. The table m_cache is shared between threads: an entry with
 * an empty path marks a running download, one with a path a stored file. Pictures are read and
 * signals emitted with m_cacheLock released.
 */
#include "cache/imagemanager.h"

#include "cache/downloadtask.h"
#include "cache/httpdownloadmanager.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "config/config.h"
#include "display/utils_display.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QUrl>

namespace {

bool isWebAddress(const QString &url)
{
    return url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
}

bool isResource(const QString &url)
{
    return url.startsWith(QLatin1String(":/"));
}

// ".png" of ".../a.PNG?x=1"; empty when the path has no short plain suffix.
QString suffixOf(const QString &url)
{
    // Only the end of the path counts, as path() leaves out query and fragment: "/a.tar.gz" gives
    // ".gz", while "/a.jpeg_large" gives nothing because of the underscore.
    static const QRegularExpression suffix(QStringLiteral("\\.([A-Za-z0-9]{1,8})$"));
    const QRegularExpressionMatch match = suffix.match(QUrl(url, QUrl::TolerantMode).path());
    return match.hasMatch() ? QLatin1Char('.') + match.captured(1).toLower() : QString();
}

QImage readPicture(const QString &path)
{
    QImage image;
    // On failure whatever was left in the image is dropped, so callers need to test only for a
    // null picture.
    if (!Utils::getPixFromPath(path, image))
        return QImage();
    return image;
}

} // namespace

ImageManager::ImageManager()
    : ImageManager(Config::getImageResourceDownloadPath(), CSingleton<HttpDownloadManager>::getInstace())
{
}

ImageManager::ImageManager(const QString &directory, HttpDownloadManager *pool, QObject *parent)
    : WebClientBase(QStringLiteral("picture-cache"), parent)
    , m_directory(directory)
    , m_pool(pool)
{
    // The resources are registered once, here, before the cache's thread reads them.
    Utils::initResources();
    start();
}

ImageManager::~ImageManager()
{
    CSingleton<ImageManager>::forget(this);
    // No request may reach the pool while it goes.
    stop();
    // downloadImageUrlEx uses m_pool on the cache's thread without a lock, so the pool may go only
    // after that thread has stopped.
    delete m_pool;
    m_pool = nullptr;
}

void ImageManager::start()
{
    if (m_pool) {
        connect(m_pool, &HttpDownloadManager::sigHttpDownloadFinished, this, &ImageManager::saveImageData);
        connect(m_pool, &HttpDownloadManager::sigHttpDownloadGivenUp, this, &ImageManager::forgetDownload);
    }
    WebClientBase::start();
    // Posted from the constructor, so the listing is queued ahead of the requests that callers
    // post later, and the constructor does not wait for the disk.
    QMetaObject::invokeMethod(this, &ImageManager::loadLocalImages, Qt::QueuedConnection);
}

QString ImageManager::pictureDirectory() const
{
    return m_directory;
}

HttpDownloadManager *ImageManager::downloadManager() const
{
    return m_pool;
}

QString ImageManager::getKeyString(QString url, const QSize &size)
{
    // The hash covers the whole address, query included, so two queries on one path get two files.
    // The longest name has 97 characters: 11 for each side with its sign, 2 underscores, 64 hex
    // digits and 9 for the suffix with its dot.
    const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1_%2_%3%4")
        .arg(size.width())
        .arg(size.height())
        .arg(QString::fromLatin1(hash), suffixOf(url));
}

void ImageManager::downloadImageUrl(QString url, const QSize &size)
{
    QMetaObject::invokeMethod(
        this, [this, url = std::move(url), size] { downloadImageUrlEx(url, size); }, Qt::QueuedConnection);
}

void ImageManager::loadLocalImage(QString path, const QSize &size)
{
    QMetaObject::invokeMethod(
        this, [this, path = std::move(path), size] { readLocalFile(path, size); }, Qt::QueuedConnection);
}

void ImageManager::readLocalFile(const QString &path, const QSize &size)
{
    // Local files bypass m_cache: each request reads the file anew, and one that does not read is
    // left on disk.
    if (path.isEmpty())
        return;
    Q_EMIT sigDownloadImageFinished(path, size, path, readPicture(path));
}

bool ImageManager::isLocalCache(QString url, QSize size, ImageManager::CacheData &data)
{
    const QString key = getKeyString(url, size);
    CacheData entry;
    {
        const QMutexLocker locker(&m_cacheLock);
        const auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd() || it->path.isEmpty())
            return false;
        // Copied so that the disk can be asked without holding the lock; `data` stays untouched
        // unless the file is there.
        entry = *it;
    }
    if (QFileInfo(entry.path).isFile()) {
        data = entry;
        return true;
    }
    // The lock was free during the disk check, so the entry may have been replaced meanwhile.
    // Comparing the path keeps a newer entry, such as the empty path of a download just started.
    const QMutexLocker locker(&m_cacheLock);
    const auto it = m_cache.find(key);
    if (it != m_cache.end() && it->path == entry.path)
        m_cache.erase(it);
    return false;
}

bool ImageManager::isDownloading(QString url, const QSize &size, ImageManager::CacheData &data)
{
    const QMutexLocker locker(&m_cacheLock);
    const auto it = m_cache.constFind(getKeyString(url, size));
    if (it == m_cache.constEnd() || !it->path.isEmpty())
        return false;
    data = *it;
    return true;
}

bool ImageManager::answerFromFile(const QString &url, const QSize &size, const CacheData &entry)
{
    const QImage image = readPicture(entry.path);
    if (!image.isNull()) {
        Q_EMIT sigDownloadImageFinished(url, size, entry.path, image);
        return true;
    }
    {
        // The entry goes before its file, and false sends downloadImageUrlEx on to fetch the
        // picture again.
        const QMutexLocker locker(&m_cacheLock);
        const auto it = m_cache.find(entry.key);
        if (it != m_cache.end() && it->path == entry.path)
            m_cache.erase(it);
    }
    QFile::remove(entry.path);
    return false;
}

void ImageManager::downloadImageUrlEx(QString url, QSize iSize)
{
    if (url.isEmpty())
        return;
    if (isResource(url)) {
        Q_EMIT sigDownloadImageFinished(url, iSize, url, readPicture(url));
        return;
    }
    if (!isWebAddress(url)) {
        qCWarning(logMain()) << "Picture address refused:" << LogText::address(url);
        Q_EMIT sigDownloadImageFinished(url, iSize, QString(), QImage());
        return;
    }
    CacheData entry;
    if (isLocalCache(url, iSize, entry) && answerFromFile(url, iSize, entry))
        return;

    const QString key = getKeyString(url, iSize);
    {
        // Looking up and inserting happen under one lock, so two requests for the same key cannot
        // both start a download. The empty path is what isDownloading looks for.
        const QMutexLocker locker(&m_cacheLock);
        const auto it = m_cache.constFind(key);
        if (it != m_cache.constEnd())
            return; // its download runs and answers this request too
        m_cache.insert(key, CacheData{url, key, QString()});
    }
    if (!m_pool)
        return;
    StoreService::_DownloadTask task;
    task.url = url;
    // saveImageData recognises the finished file by this name inside m_directory.
    task.fileName = key;
    task.size = iSize;
    m_pool->addTask(task);
}

void ImageManager::saveImageData(bool success, QString url, QSize iSize, QString info)
{
    if (!success)
        return; // the pool tries again, or gives up
    const QString key = getKeyString(url, iSize);
    const QImage image = readPicture(info);
    // Only a file named by the key in the cache's own folder may be recorded or deleted here; a
    // picture read from elsewhere is answered but gets no entry.
    const bool ours = QFileInfo(info).absoluteFilePath() == QDir(m_directory).absoluteFilePath(key);
    if (image.isNull()) {
        if (ours) {
            QFile::remove(info);
            // Without this the empty entry would stay, and later requests would wait for a
            // download that has ended.
            forgetDownload(url, iSize);
        }
        return;
    }
    // Recorded before the signal, so a receiver that asks again at once finds the file. The block
    // also frees the lock first: QMutex is not recursive, and a directly connected receiver
    // calling isLocalCache would deadlock.
    if (ours) {
        const QMutexLocker locker(&m_cacheLock);
        m_cache.insert(key, CacheData{url, key, info});
    }
    Q_EMIT sigDownloadImageFinished(url, iSize, info, image);
}

void ImageManager::forgetDownload(QString url, QSize iSize)
{
    const QMutexLocker locker(&m_cacheLock);
    const auto it = m_cache.find(getKeyString(url, iSize));
    // Only the mark of a running download is removed; an entry that already has its file stays.
    if (it != m_cache.end() && it->path.isEmpty())
        m_cache.erase(it);
}

void ImageManager::loadLocalImages()
{
    const QFileInfoList files =
        QDir(m_directory).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    QHash<QString, CacheData> found;
    found.reserve(files.size());
    for (const QFileInfo &file : files)
        found.insert(file.fileName(), CacheData{QString(), file.fileName(), file.absoluteFilePath()});
    const QMutexLocker locker(&m_cacheLock);
    // Downloads asked for meanwhile keep their entries.
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
        found.insert(it.key(), it.value());
    // The swap leaves the old table in `found`, which is declared before the locker and so is
    // freed after the lock is released.
    m_cache.swap(found);
}
