#include "services/cwareloftuploadfilesmanager.h"

CWareloftUploadFilesManager::CWareloftUploadFilesManager(QObject *parent)
    : QObject(parent)
{
}

CWareloftUploadFilesManager::~CWareloftUploadFilesManager()
{
    CSingleton<CWareloftUploadFilesManager>::forget(this);
    m_picturePool.waitForDone();
    m_logPool.waitForDone();
}

void CWareloftUploadFilesManager::clearThreadPool()
{
    m_picturePool.clear();
    m_logPool.clear();
}

QThreadPool *CWareloftUploadFilesManager::picturePool()
{
    return &m_picturePool;
}

QThreadPool *CWareloftUploadFilesManager::logPool()
{
    return &m_logPool;
}
