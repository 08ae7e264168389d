/*
 * Runs HTTP requests asynchronously and turns every outcome into one WebReply. send() stores the
 * callback in m_pending under its reply, and the entry there is what marks a request as
 * unanswered: finish() takes it out before calling back, and the timer and size checks do nothing
 * once it is gone. Those two checks do not answer themselves; they set a flag and abort, and the
 * abort leads to finish(), which reads the flag to name the real cause.
 */
#include "services/webrequestrunner.h"

#include <QMetaEnum>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QTimer>

WebRequestRunner::WebRequestRunner(QObject *parent)
    : QObject(parent)
{
}

WebRequestRunner::~WebRequestRunner()
{
    // Deleting the manager would abort them and emit finished into a half
    // destroyed runner: let go of them first.
    const QList<QNetworkReply *> replies = m_pending.keys();
    m_pending.clear();
    for (QNetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        delete reply;
    }
}

void WebRequestRunner::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
}

int WebRequestRunner::timeoutMs() const
{
    return m_timeoutMs;
}

void WebRequestRunner::setMaxBodyBytes(qint64 bytes)
{
    // A negative limit becomes 0, which means no limit.
    m_maxBodyBytes = qMax<qint64>(0, bytes);
}

qint64 WebRequestRunner::maxBodyBytes() const
{
    return m_maxBodyBytes;
}

int WebRequestRunner::pendingCount() const
{
    return int(m_pending.size());
}

QNetworkAccessManager *WebRequestRunner::manager()
{
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    return m_manager;
}

void WebRequestRunner::get(const QNetworkRequest &request, Done done)
{
    send(QByteArrayLiteral("GET"), request, QByteArray(), std::move(done));
}

void WebRequestRunner::send(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, Done done)
{
    send(verb, request, body, std::move(done), Progress());
}

void WebRequestRunner::send(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, Done done,
                            Progress uploadProgress)
{
    // An empty body takes the overload without data, so the request goes out with no content at
    // all.
    QNetworkReply *reply = body.isEmpty() ? manager()->sendCustomRequest(request, verb)
                                          : manager()->sendCustomRequest(request, verb, body);
    if (!reply) {
        fail(this, request.url(), QStringLiteral("no reply was made"), std::move(done));
        return;
    }
    // The size limit is copied into the entry, so a later setMaxBodyBytes() does not change a
    // request already under way.
    m_pending.insert(reply, Pending{std::move(done), false, false, m_maxBodyBytes});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    if (uploadProgress) {
        connect(reply, &QNetworkReply::uploadProgress, this,
                [this, reply, uploadProgress = std::move(uploadProgress)](qint64 sent, qint64 total) {
                    if (m_pending.contains(reply))
                        uploadProgress(sent, total);
                });
    }
    if (m_maxBodyBytes > 0) {
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this, reply](qint64 received, qint64 total) { checkSize(reply, received, total); });
    }

    // The timer is a child of the reply and goes with it. It can still fire between finish() and
    // the deferred deletion, which is why the handler looks the entry up again.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, reply] {
        const auto it = m_pending.find(reply);
        if (it == m_pending.end())
            return;
        // The flag has to be set before abort(): that call emits finished at once, so finish()
        // runs inside it and removes the entry, and `it` must not be used afterwards.
        it->timedOut = true;
        reply->abort(); // finishes the reply with OperationCanceledError
    });
    timer->start(m_timeoutMs);
}

// Either number can end the request. With a limit of 1000, 1000 bytes received pass, while an
// announced length of 1001 aborts before the body is in. An unknown length is announced as -1 and
// passes, leaving the received count to decide.
void WebRequestRunner::checkSize(QNetworkReply *reply, qint64 received, qint64 announced)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end() || it->tooLarge || it->timedOut)
        return;
    if (received <= it->maxBodyBytes && announced <= it->maxBodyBytes)
        return;
    it->tooLarge = true;
    reply->abort(); // finishes the reply with OperationCanceledError
}

// Answers a request that has no reply object and so no entry in m_pending. If `context` is deleted
// before the queued call is delivered, the call is dropped and `done` stays unheard.
void WebRequestRunner::fail(QObject *context, const QUrl &url, const QString &why, Done done)
{
    // Queued, so that the caller's send() has returned before it hears.
    QMetaObject::invokeMethod(
        context,
        [url, why, done = std::move(done)] {
            WebReply reply;
            reply.url = url;
            reply.error = QNetworkReply::UnknownNetworkError;
            reply.errorText = why;
            done(reply);
        },
        Qt::QueuedConnection);
}

void WebRequestRunner::finish(QNetworkReply *reply)
{
    const auto it = m_pending.find(reply);
    if (it == m_pending.end())
        return;
    // Moved out and erased before the callback runs, because `done` may call send() and insert
    // into the same hash.
    const Pending pending = std::move(*it);
    m_pending.erase(it);

    WebReply result;
    result.url = reply->request().url();
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.timedOut = pending.timedOut;
    result.error = reply->error();
    // The flags are tested before Qt's error, since an abort of ours would otherwise be reported
    // as OperationCanceledError.
    if (result.timedOut) {
        result.error = QNetworkReply::TimeoutError;
        result.errorText = QStringLiteral("no answer within %1 ms").arg(m_timeoutMs);
    } else if (pending.tooLarge) {
        result.error = QNetworkReply::UnknownContentError;
        result.errorText = QStringLiteral("body larger than %1 bytes").arg(pending.maxBodyBytes);
    } else if (result.error != QNetworkReply::NoError) {
        // Never Qt's own text: it holds the whole address, query and all.
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(result.error);
        result.errorText = QString::fromLatin1(name);
        // An error value without a name in the enum gives an empty text, so its number stands in.
        // With a name and a status the text reads like "ContentNotFoundError, HTTP status 404".
        if (result.errorText.isEmpty())
            result.errorText = QStringLiteral("network error %1").arg(int(result.error));
        if (result.httpStatus > 0)
            result.errorText += QStringLiteral(", HTTP status %1").arg(result.httpStatus);
    } else if (result.httpStatus >= 400) {
        // Qt reports most of these itself; a status it does not know still counts.
        result.error = QNetworkReply::UnknownContentError;
        result.errorText = QStringLiteral("HTTP status %1").arg(result.httpStatus);
    }
    // A failed request keeps an empty body and no headers, even when the server sent an error
    // page.
    if (!result.failed()) {
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
    }
    // Deferred, because this runs inside a signal of the reply itself.
    reply->deleteLater();
    pending.done(result);
}
