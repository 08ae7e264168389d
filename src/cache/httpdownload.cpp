/*
 * Carries one download from the pool's call to its report. startDownload runs on the caller's
 * thread: it fixes the target path and the limits in a Job and queues that to the worker's own
 * thread. There OnHttpDownload checks the address and the path and starts the request, OnReply
 * stores the body, and both end a failed job through report. The atomic m_running joins the two
 * sides: claim takes it, report gives it back, so a path that returned without a report would
 * leave the worker busy for ever.
 */
#include "cache/httpdownload.h"

#include "cache/picturestore.h"
#include "common/utils.h"
#include "services/webrequestrunner.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr int kMaxRedirects = 5;

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

HttpDownload::HttpDownload(QString saveDir, QObject *parent)
    : WebClientBase(QStringLiteral("picture-download"), parent)
    , m_defaultSaveDir(std::move(saveDir))
{
    start();
}

HttpDownload::~HttpDownload()
{
    // Done in this destructor because the worker's callbacks use m_running, which is gone once the
    // body returns.
    shutDown();
}

bool HttpDownload::claim()
{
    // The exchange yields the old value in one atomic step, so of two callers at the same time
    // just one gets true.
    return !m_running.exchange(true);
}

bool HttpDownload::isRunning() const
{
    return m_running.load();
}

void HttpDownload::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
}

void HttpDownload::setMaxBodyBytes(qint64 bytes)
{
    m_maxBodyBytes = bytes;
}

void HttpDownload::startDownload(QString url, const QSize &size, QString fileName, QString saveDir)
{
    m_running = true;
    const QString folder = saveDir.trimmed().isEmpty() ? m_defaultSaveDir : saveDir;
    // The path stays empty until the name is accepted. The limits are read now, so a later setter
    // call leaves this job alone.
    Job job{std::move(url), size, QString(), m_timeoutMs.load(), m_maxBodyBytes.load()};
    // A name is one file of the folder, never a way out of it.
    if (!fileName.isEmpty() && QFileInfo(fileName).fileName() == fileName && fileName != QLatin1String("..") &&
        fileName != QLatin1String("."))
        job.path = QStringLiteral("%1/%2").arg(folder, fileName);
    QMetaObject::invokeMethod(
        this, [this, job] { OnHttpDownload(job); }, Qt::QueuedConnection);
}

void HttpDownload::OnHttpDownload(const Job &job)
{
    const QUrl url(job.url, QUrl::TolerantMode);
    if (!isWebAddress(url)) {
        report(job, false, QStringLiteral("not an http or https address"));
        return;
    }
    // Also the end of a refused name: "a/b.png" differs from its file part "b.png", so no path was
    // set.
    if (job.path.isEmpty()) {
        report(job, false, QStringLiteral("no file name"));
        return;
    }
    QNetworkRequest request(url);
    if (job.url.startsWith(QLatin1String("https")))
        Utils::setSslConfig(request);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    WebRequestRunner *requests = runner();
    requests->setTimeoutMs(job.timeoutMs);
    requests->setMaxBodyBytes(job.maxBodyBytes);
    requests->get(request, [this, job](const WebReply &reply) { OnReply(job, reply); });
}

void HttpDownload::OnReply(const Job &job, const WebReply &reply)
{
    if (reply.failed()) {
        report(job, false, reply.errorText);
        return;
    }
    QString why;
    if (!PictureStore::store(reply.body, job.size, job.path, &why)) {
        report(job, false, why);
        return;
    }
    report(job, true, job.path);
}

void HttpDownload::report(const Job &job, bool success, const QString &info)
{
    // Idle first, so that the pool can hand this worker the next task as
    // soon as it hears.
    m_running = false;
    // Address and size go back as they came, since the pool counts failures under them.
    Q_EMIT sigHttpDownloadFinished(success, job.size, job.url, info);
}
