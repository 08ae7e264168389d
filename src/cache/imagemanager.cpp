#include "cache/imagemanager.h"

#include <QNetworkAccessManager>

ImageManager::ImageManager(QObject *parent)
    : QObject(parent)
    , m_downloadManager(new QNetworkAccessManager)
{
    m_cacheWork.setMaxThreadCount(1);
}

ImageManager::~ImageManager()
{
    CSingleton<ImageManager>::forget(this);
    delete m_downloadManager;
    m_downloadManager = nullptr;
    // Queued cache work is dropped; the task that runs may still use the index.
    m_cacheWork.clear();
    m_cacheWork.waitForDone();
    m_cacheIndex.clear();
    m_cacheIndex.squeeze();
}

QString ImageManager::cachedFile(const QString &url) const
{
    return m_cacheIndex.value(url);
}

void ImageManager::addCachedFile(const QString &url, const QString &filePath)
{
    m_cacheIndex.insert(url, filePath);
}
