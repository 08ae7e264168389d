#pragma once

#include "common/csingleton.h"

#include <QObject>
#include <QThreadPool>

// The upload pool of pictures and log archives: two thread pools, one for
// each. Reached through CSingleton<CWareloftUploadFilesManager>::getInstace()
// (no parent); deleted by the application at quit, which first drops the
// uploads that have not started. Deleting it waits for the running ones.
class CWareloftUploadFilesManager : public QObject
{
    Q_OBJECT
public:
    explicit CWareloftUploadFilesManager(QObject *parent = nullptr);
    ~CWareloftUploadFilesManager() override;

    // Removes the tasks that have not started from both pools.
    void clearThreadPool();

    QThreadPool *picturePool();
    QThreadPool *logPool();

private:
    QThreadPool m_picturePool;
    QThreadPool m_logPool;
};
