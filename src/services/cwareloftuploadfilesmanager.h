#pragma once

#include "common/csingleton.h"
#include "services/cwareloftuploadfilestask.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <memory>

// The upload pool of pictures and log archives: each upload runs as a task
// on one of two thread pools, pictures side by side (one thread fewer than
// the machine's ideal count, at least one), log archives one at a time.
// Reached through CSingleton<CWareloftUploadFilesManager>::getInstace() (no
// parent); deleted by the application at quit, which first drops the
// uploads that have not started. Deleting it cancels the running ones and
// waits for them.
//
// Called on the GUI thread; its signals come there too. After a cancel of a
// path, nothing more is heard of the tasks it stopped.
class CWareloftUploadFilesManager : public QObject
{
    Q_OBJECT
public:
    explicit CWareloftUploadFilesManager(QObject *parent = nullptr);
    ~CWareloftUploadFilesManager() override;

    // Starts an upload of `files` (the first names it in the signals) and
    // returns its id (1 for the first). A type that is none of the three,
    // or an empty list, takes an id and never reports.
    quint64 addUploadFileTask(const QList<QString> &files, const UploadFilesTaskType &type);
    // Stops every upload whose first path is `filePath`, started or not.
    void cancelUploadFile(const QString &filePath);
    // Stops the one upload `id`, started or not; nothing more is heard of it.
    void cancelUploadTask(quint64 id);
    // Removes the tasks that have not started from both pools; they never report.
    void clearThreadPool();

    // How the tasks started from now on run: time limits and the archiver.
    void setSettings(const UploadFilesSettings &settings);
    UploadFilesSettings settings() const;

    QThreadPool *picturePool();
    QThreadPool *logPool();
    // The picture pool's size for a machine of that ideal thread count.
    static int picturePoolSize(int idealThreadCount);

Q_SIGNALS:
    void sigUploadFinished(UploadFilesTaskStatus status, QString filePath, QString file_key, qulonglong ireplycount);
    // The byte counts as the task sent them, 64 bits wide.
    void sigUploadProgress(UploadFilesTaskStatus status, QString filePath, qlonglong currentByteSize, qlonglong total);
    void sigCancelUpload(QString filePath);

private:
    struct Running
    {
        QString firstPath;
        std::shared_ptr<UploadTaskControl> control;
    };

    void onTaskFinished(quint64 id, UploadFilesTaskStatus status, const QString &filePath, const QString &fileKey);

    QThreadPool m_logPool;
    QThreadPool m_picturePool;
    quint64 m_counter = 0;
    const QString m_serverAddress;
    const std::shared_ptr<RequestHeaders> m_headers;
    UploadFilesSettings m_settings;
    QHash<quint64, Running> m_running; // started and not yet reported or cancelled
};
