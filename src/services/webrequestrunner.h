#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// What one web request came to.
struct WebReply
{
    QUrl url;
    // NoError when an answer arrived; an HTTP status of 400 or more counts
    // as an error too, as do the time limit and a body over the limit.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    // What went wrong, by the error's name and the HTTP status: never the
    // address, so that it may be logged.
    QString errorText;
    int httpStatus = 0;
    bool timedOut = false;
    QByteArray body;
    // The answer's headers as sent, when it did not fail.
    QList<QNetworkReply::RawHeaderPair> headers;

    bool failed() const { return error != QNetworkReply::NoError; }
    // The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const
    {
        for (const QNetworkReply::RawHeaderPair &pair : headers) {
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return pair.second;
        }
        return QByteArray();
    }
};

// The one way the web clients talk HTTP: asynchronous replies on the thread
// the runner lives on (a client's worker thread), no nested event loop, and a
// hard time limit per request. Each request is answered exactly once, by a
// call of its callback on the runner's thread, always after send() has
// returned, also when no reply could be made. Requests that are still running
// when the runner is deleted are aborted without an answer. A body larger than
// the runner's limit ends its request as an error.
class WebRequestRunner : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const WebReply &reply)>;

    explicit WebRequestRunner(QObject *parent = nullptr);
    ~WebRequestRunner() override;

    // The time limit of every request from now on, from sending to the end
    // of the body (30000 ms by default).
    void setTimeoutMs(int ms);
    int timeoutMs() const;
    // The largest body a request may bring from now on, in bytes, counted as
    // it arrives and from the announced length; 0 (the default) sets none.
    void setMaxBodyBytes(qint64 bytes);
    qint64 maxBodyBytes() const;

    // Sends `verb` ("GET", "POST", ...) with `body` (empty: none); `done`
    // runs once with the outcome. Call on the runner's thread.
    void send(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, Done done);
    void get(const QNetworkRequest &request, Done done);
    // The same, and `uploadProgress` hears the bytes sent and the total as
    // the body goes out, on the runner's thread, until the answer.
    using Progress = std::function<void(qint64 sent, qint64 total)>;
    void send(const QByteArray &verb, const QNetworkRequest &request, const QByteArray &body, Done done,
              Progress uploadProgress);

    // Requests sent and not answered yet.
    int pendingCount() const;

private:
    struct Pending
    {
        Done done;
        bool timedOut = false;
        bool tooLarge = false;
        qint64 maxBodyBytes = 0;
    };

    QNetworkAccessManager *manager();
    void finish(QNetworkReply *reply);
    void checkSize(QNetworkReply *reply, qint64 received, qint64 announced);
    static void fail(QObject *context, const QUrl &url, const QString &why, Done done);

    QNetworkAccessManager *m_manager = nullptr; // made on first use, on the runner's thread
    QHash<QNetworkReply *, Pending> m_pending;
    int m_timeoutMs = 30000;
    qint64 m_maxBodyBytes = 0;
};
