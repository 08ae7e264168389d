#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QRunnable>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class QEventLoop;
class RequestHeaders;
class WebRequestRunner;

enum UploadFilesTaskType {
    UploadFeedbackPicture = 0,
    UploadLogArchive = 1,
    UploadWishListPicture = 2,
};

enum UploadFilesTaskStatus {
    UploadSucceeded = 0,
    UploadFailed = 1,
    UploadInProgress = 2, // carried by every progress signal
};

// The input of one upload.
struct UploadFilesTask
{
    QList<QString> files; // the first names the task in its signals
    UploadFilesTaskType type = UploadFeedbackPicture;
    QString serverAddress;
    // The manager's header set, shared by its tasks: filled by the first
    // task that sends, on its pool thread.
    std::shared_ptr<RequestHeaders> headers;
};

// How a task may run: the time limits and the archiver. Copied into each task.
struct UploadFilesSettings
{
    int timeoutMs = 60000;           // the address request and the upload, each
    QString archiver = QStringLiteral("/bin/tar");
    int archiverTimeoutMs = 120000;
};

// What the pool and a running task share, so that the GUI thread can stop a
// task without touching it (the pool deletes a task when it ends): the
// cancelled flag, and the wait the task's thread runs now, to which the stop
// is posted.
class UploadTaskControl
{
public:
    // Any thread. Ends the wait in progress, or the next one at once, and
    // stops the archiver within its check interval.
    void cancel();
    bool isCancelled() const;
    // The task's thread: the wait that a cancel ends from now on (null: none).
    void setWait(QEventLoop *loop);

private:
    std::atomic<bool> m_cancelled{false};
    mutable QMutex m_mutex;
    QEventLoop *m_wait = nullptr; // guarded by m_mutex; lives on the task's thread
};

// One upload on a thread of the pool: asks the store server for an upload
// address and a file key, then sends the picture, or a tar.gz archive of the
// log files, to that address with a PUT that carries no header of its own.
// Each task that gets past its start reports exactly one sigUploadFinished,
// unless it is cancelled, after which it reports nothing.
//
// Upload addresses are capabilities: only https ones are taken (http to a
// loopback address only, for a local stand-in), and their query never
// reaches the log. The archive goes in the user's configuration folder and
// is removed whatever comes of it.
class CWareloftUploadFilesTask : public QObject, public QRunnable
{
    Q_OBJECT
public:
    CWareloftUploadFilesTask(const UploadFilesTask &task, const UploadFilesSettings &settings,
                             std::shared_ptr<UploadTaskControl> control, QObject *parent = nullptr);
    ~CWareloftUploadFilesTask() override;

    void setReplyCount(quint64 id);
    void run() override;

    // Whether an upload address may be used: https, or http to a loopback host.
    static bool isAcceptedUploadAddress(const QUrl &url);
    // The archive's name below `folder`: a new UUID with braces, ".tar.gz".
    static QString archivePath(const QString &folder);
    // The archiver's arguments: the files follow "--", so none is an option.
    static QStringList archiverArguments(const QString &archive, const QList<QString> &files);

Q_SIGNALS:
    void sigUploadFinished(UploadFilesTaskStatus status, QString filePath, QString file_key, qulonglong ireplyCount);
    void sigUploadProgress(UploadFilesTaskStatus status, QString filePath, qlonglong currentByteSize, qlonglong total);

private:
    // Each waits on the task's thread; false when the task was cancelled meanwhile.
    bool getFilesUploadAddress(UploadFilesTaskType type);
    void parseUploadAddress(const QByteArray &body);
    void uploadImage();
    void uploadLog();
    // The PUT of `bytes` to the upload address; nullopt when cancelled.
    std::optional<bool> put(const QByteArray &bytes, bool withProgress);
    void finish(UploadFilesTaskStatus status, const QString &filePath, const QString &fileKey);
    QString firstPath() const;

    const UploadFilesTask m_task;
    const UploadFilesSettings m_settings;
    const std::shared_ptr<UploadTaskControl> m_control;
    quint64 m_id = 0;
    QUrl m_uploadUrl;
    QString m_fileKey;
    // Made on the task's thread by run(), gone when it returns.
    QEventLoop *m_loop = nullptr;
    WebRequestRunner *m_runner = nullptr;
};

Q_DECLARE_METATYPE(UploadFilesTaskStatus)
