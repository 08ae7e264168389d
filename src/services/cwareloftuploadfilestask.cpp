/*
 * Carries one upload from start to end on a pool thread: it asks the store for an address and a
 * key, checks the address, then sends the picture or a freshly made archive there. The network
 * calls are asynchronous, so run() sets up a local event loop and each step waits in it until an
 * answer or a cancel comes. The control links that wait to other threads through an atomic flag
 * and a posted quit. Steps tell a cancel apart from a failure, because a failure is reported
 * through finish() and a cancel ends in silence.
 */
#include "services/cwareloftuploadfilestask.h"

#include "common/logging.h"
#include "common/logtext.h"
#include "common/toolrunner.h"
#include "config/utils_config.h"
#include "services/replyenvelope.h"
#include "services/requestheaders.h"
#include "services/storeaddress.h"
#include "services/webrequestrunner.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

void UploadTaskControl::cancel()
{
    // The flag goes up before the quit is posted. The waits test it after every exec, so a quit
    // that arrived ahead of the flag would send the thread back into a wait that nothing ends.
    m_cancelled = true;
    // Held while posting, so the loop cannot be destroyed in between: run() needs the same lock to
    // withdraw it.
    const QMutexLocker locker(&m_mutex);
    // Only posted: the loop quits on its own thread, or at its next start.
    if (m_wait)
        QMetaObject::invokeMethod(m_wait, &QEventLoop::quit, Qt::QueuedConnection);
}

bool UploadTaskControl::isCancelled() const
{
    return m_cancelled;
}

void UploadTaskControl::setWait(QEventLoop *loop)
{
    const QMutexLocker locker(&m_mutex);
    m_wait = loop;
}

CWareloftUploadFilesTask::CWareloftUploadFilesTask(const UploadFilesTask &task, const UploadFilesSettings &settings,
                                                   std::shared_ptr<UploadTaskControl> control, QObject *parent)
    : QObject(parent)
    , m_task(task)
    , m_settings(settings)
    , m_control(std::move(control))
{
}

CWareloftUploadFilesTask::~CWareloftUploadFilesTask() = default;

void CWareloftUploadFilesTask::setReplyCount(quint64 id)
{
    m_id = id;
}

QString CWareloftUploadFilesTask::firstPath() const
{
    // An empty list gives an empty string here instead of an out-of-range access.
    return m_task.files.value(0);
}

bool CWareloftUploadFilesTask::isAcceptedUploadAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Only a literal IP address parses here; a host name gives a null address and no lookup is
    // made. That is why localhost is compared as text, and why plain http to any other name is
    // refused.
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http")
           && (url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()));
}

QString CWareloftUploadFilesTask::archivePath(const QString &folder)
{
    // A new UUID for each call keeps one archive from overwriting another.
    return folder + u'/' + QUuid::createUuid().toString(QUuid::WithBraces) + u".tar.gz"_s;
}

QStringList CWareloftUploadFilesTask::archiverArguments(const QString &archive, const QList<QString> &files)
{
    // The f stands last in the cluster because it takes the next argument, the archive's path, as
    // its value.
    QStringList arguments{u"-zcvf"_s, archive, u"--"_s};
    arguments.append(files);
    return arguments;
}

// A cancel that lands just after this check is still caught, since the manager drops results of
// ids it no longer holds.
void CWareloftUploadFilesTask::finish(UploadFilesTaskStatus status, const QString &filePath, const QString &fileKey)
{
    // A cancelled task announces nothing.
    if (!m_control->isCancelled())
        Q_EMIT sigUploadFinished(status, filePath, fileKey, m_id);
}

void CWareloftUploadFilesTask::run()
{
    qCDebug(logMain()) << "UploadFilesTask started";
    // Cancelled while still waiting in the pool: nothing has been set up yet, so there is nothing
    // to undo.
    if (m_control->isCancelled())
        return;
    // A pool thread runs no event loop of its own, and network answers need one. Both objects live
    // on this stack and so belong to this thread.
    QEventLoop loop;
    WebRequestRunner runner;
    runner.setTimeoutMs(m_settings.timeoutMs);
    m_loop = &loop;
    m_runner = &runner;
    // A cancel that came before this line found no loop to quit, but its flag is up and the waits
    // below test it before they start.
    m_control->setWait(&loop);

    // False means cancelled, so nothing is reported. True means only that the wait ended with an
    // answer; a failed request shows as an address left empty.
    if (getFilesUploadAddress(m_task.type)) {
        qCDebug(logMain()) << "Get file upload address finished:" << LogText::address(m_uploadUrl);
        if (m_uploadUrl.isEmpty()) {
            qCWarning(logMain()) << "Get file upload address failed";
            finish(UploadFailed, firstPath(), QString());
        } else if (!isAcceptedUploadAddress(m_uploadUrl)) {
            qCWarning(logMain()) << "Upload address refused:" << LogText::address(m_uploadUrl);
            finish(UploadFailed, firstPath(), QString());
        } else if (m_task.type == UploadLogArchive) {
            uploadLog();
        } else {
            uploadImage();
        }
    }

    // Must come before the loop goes out of scope. A cancel in progress finishes its post first,
    // and a later one finds null.
    m_control->setWait(nullptr);
    m_runner = nullptr;
    m_loop = nullptr;
}

bool CWareloftUploadFilesTask::getFilesUploadAddress(UploadFilesTaskType type)
{
    // Only the wish list names its type; the other two send the same query.
    StoreAddress::QueryItems query{{u"upload_num"_s, u"1"_s}};
    if (type == UploadWishListPicture)
        query.append({u"type"_s, u"wishlist"_s});
    const QUrl url = StoreAddress::make(m_task.serverAddress, u"/store-common-report/upload/info"_s, {}, query);
    QNetworkRequest request(url);
    m_task.headers->apply(request, QString(), QUrl(m_task.serverAddress));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (Utils::checkOpenUrlDebug())
        qCDebug(logMain()) << "----------" << LogText::address(url);

    std::optional<WebReply> answer;
    m_runner->get(request, [this, &answer](const WebReply &reply) {
        answer = reply;
        m_loop->quit();
    });
    // Tested before each exec: with an answer already delivered or a cancel already raised,
    // entering the loop could mean waiting for a quit that never comes.
    while (!answer && !m_control->isCancelled())
        m_loop->exec();
    if (!answer)
        return false;
    if (answer->failed() && !answer->timedOut) {
        qCWarning(logMain()) << "GET network request failed:" << LogText::address(url) << answer->errorText;
        return true;
    }
    // Nothing arrived in time: no address.
    parseUploadAddress(answer->body);
    return true;
}

void CWareloftUploadFilesTask::parseUploadAddress(const QByteArray &body)
{
    const ReplyEnvelope envelope = ReplyEnvelope::read(body);
    if (envelope.form == ReplyEnvelope::Blank)
        return;
    if (!envelope.isObject()) {
        // The body names a capability link: its size only.
        qCWarning(logMain()) << "Parse upload address failed" << envelope.parseError << "body of" << body.size() << "bytes";
        return;
    }
    // A reply without a status is not refused; its data is read like that of status 200.
    if (envelope.hasStatus && envelope.status != 200)
        return;
    // Each element overwrites what it has, so with two complete elements the second one's address
    // and key count. An element that is no object reads as an empty one and changes nothing.
    for (const QJsonValue &value : envelope.datas().toArray()) {
        const QJsonObject element = value.toObject();
        // Strict parsing rejects a malformed address instead of repairing it, and run() then
        // reports the upload as failed.
        if (element.value("upload_url"_L1).isString())
            m_uploadUrl = QUrl(element.value("upload_url"_L1).toString(), QUrl::StrictMode);
        if (element.value("file_key"_L1).isString())
            m_fileKey = element.value("file_key"_L1).toString();
    }
}

std::optional<bool> CWareloftUploadFilesTask::put(const QByteArray &bytes, bool withProgress)
{
    // Exactly the address received, and no header of ours.
    const QNetworkRequest request(m_uploadUrl);
    if (Utils::checkOpenUrlDebug())
        qCDebug(logMain()) << "----------" << LogText::address(m_uploadUrl) << "body of" << bytes.size() << "bytes";
    WebRequestRunner::Progress progress;
    if (withProgress) {
        // Copied into the callback, which is still called after this block has ended.
        const QString path = firstPath();
        progress = [this, path](qint64 sent, qint64 total) {
            qCDebug(logMain()) << u"Upload %1 progress:"_s.arg(path) << "Sent:" << sent << "Total:" << total;
            if (!m_control->isCancelled())
                Q_EMIT sigUploadProgress(UploadInProgress, path, sent, total);
        };
    }
    std::optional<WebReply> answer;
    m_runner->send(QByteArrayLiteral("PUT"), request, bytes,
                   [this, &answer](const WebReply &reply) {
                       answer = reply;
                       m_loop->quit();
                   },
                   std::move(progress));
    while (!answer && !m_control->isCancelled())
        m_loop->exec();
    if (!answer)
        return std::nullopt;
    if (answer->failed() && !answer->timedOut)
        qCWarning(logMain()) << "PUT network request failed:" << LogText::address(m_uploadUrl) << answer->errorText;
    // A time-out is left out of the warning above, but the result rests on failed() alone.
    return !answer->failed();
}

void CWareloftUploadFilesTask::uploadImage()
{
    const QString path = firstPath();
    qCDebug(logMain()) << "Start upload image:" << path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logMain()) << "Open image file failed:" << path;
        finish(UploadFailed, path, QString());
        return;
    }
    // The whole picture is held in memory, so a change to the file during the transfer does not
    // reach the upload.
    const QByteArray bytes = file.readAll();
    file.close();
    const std::optional<bool> sent = put(bytes, true);
    if (!sent)
        return;
    // The optional itself says whether an answer came; the value inside says whether the transfer
    // worked.
    if (*sent) {
        finish(UploadSucceeded, path, m_fileKey);
        qCDebug(logMain()) << "Upload image succeeded:" << path;
    } else {
        finish(UploadFailed, path, QString());
        qCDebug(logMain()) << "Upload image failed:" << path;
    }
}

void CWareloftUploadFilesTask::uploadLog()
{
    qCDebug(logMain()) << "Start upload log";
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The archiver does not create missing folders, and on a first run this one may not exist.
    QDir().mkpath(folder);
    const QString archive = archivePath(folder);
    // Whatever comes of it, the archive goes.
    const auto removeArchive = [&archive] { return !QFile::exists(archive) || QFile::remove(archive); };

    ToolRunner::Command command;
    command.program = m_settings.archiver;
    command.arguments = archiverArguments(archive, m_task.files);
    command.timeoutMs = m_settings.archiverTimeoutMs;
    // With -z, tar may run its compressor as a child process; a group of their own lets both be
    // ended together.
    command.ownProcessGroup = true;
    const std::shared_ptr<UploadTaskControl> control = m_control;
    command.stopRequested = [control] { return control->isCancelled(); };
    const ToolRunner::Result compressed = ToolRunner::run(command);
    // Checked before success, because a stop comes from a cancel and must not be reported as a
    // failed upload.
    if (compressed.stopped) {
        removeArchive();
        return;
    }
    if (!compressed.succeeded()) {
        qCWarning(logMain()) << "Compress log files failed:" << archive << "started:" << compressed.started
                             << "timed out:" << compressed.timedOut << "exit code:" << compressed.exitCode
                             << compressed.errorText;
        // A failed run can leave a partial archive behind.
        removeArchive();
        finish(UploadFailed, firstPath(), QString());
        return;
    }
    qCDebug(logMain()) << "Compress log files finished:" << archive;

    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(logMain()) << "Open archive file failed:" << archive;
        removeArchive();
        finish(UploadFailed, firstPath(), QString());
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // No progress for logs: listeners hear only the end.
    const std::optional<bool> sent = put(bytes, false);
    // Removed before the result is looked at, so sent, failed and cancelled uploads all pass
    // through here.
    const bool removed = removeArchive();
    if (!sent)
        return;
    if (*sent) {
        // Names the first log file, not the archive, because that is the path the upload was
        // started with.
        finish(UploadSucceeded, firstPath(), m_fileKey);
        qCDebug(logMain()) << u"Upload log succeeded: %1, remove tmp file:"_s.arg(firstPath()) << removed;
    } else {
        finish(UploadFailed, firstPath(), QString());
    }
}
