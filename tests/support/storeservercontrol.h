#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <optional>

class QNetworkAccessManager;
class QProcess;

// One request that reached a route of the store-server stand-in.
struct StoreServerRequest
{
    qint64 seq = 0;   // 1 for the first request after a clear
    QString route;    // the route's name ("navigation", "tabDetail", ...); empty for an unknown path
    QByteArray method;
    QString path;     // as sent, percent-encoded
    QString query;    // as sent, without "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order they were sent
    QByteArray body;
    qint64 receivedMs = 0; // when it arrived, on the stand-in's clock

    // The first header of that name, compared without case.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QList<QByteArray> headerNames() const;
    QUrlQuery queryItems() const;
};

// How the stand-in answers requests of one route (or "*" for all) instead of normally.
class StoreServerFault
{
public:
    enum class Cut { Short, Stall, Close };

    // No route: the stand-in refuses it.
    StoreServerFault() = default;

    // The route's own reply, `delayMs` later.
    static StoreServerFault delay(const QString &route, int delayMs);
    // No answer at all; the connection stays open.
    static StoreServerFault hang(const QString &route);
    // The route's own reply, once StoreServerControl::release() lets it go.
    static StoreServerFault held(const QString &route);
    // HTTP status `status` with a short text body.
    static StoreServerFault httpStatus(const QString &route, int status);
    // The route's reply with the envelope's "status" and "desc" replaced.
    static StoreServerFault envelopeStatus(const QString &route, int status, const QString &desc = QString());
    // The route's reply cut after `bytes` bytes of its body (-1: half). Short announces the
    // cut length; Stall and Close announce the whole length, then stall or close.
    static StoreServerFault truncated(const QString &route, int bytes = -1, Cut cut = Cut::Short);
    // HTTP 200 with a body that is no JSON (the stand-in's own, when `body` is empty).
    static StoreServerFault garbage(const QString &route, const QByteArray &body = QByteArray());
    // HTTP `status` with exactly this body.
    static StoreServerFault body(const QString &route, const QByteArray &body,
                                 const QByteArray &contentType = QByteArrayLiteral("application/json"), int status = 200);

    // Only requests whose decoded path and query contain `text`.
    StoreServerFault &matching(const QString &text);
    // Only the next `count` matching requests.
    StoreServerFault &times(int count);
    // Wait this long before the fault's answer.
    StoreServerFault &after(int delayMs);
    // Hold the fault's answer until StoreServerControl::release() lets it go.
    StoreServerFault &heldBack();

    QJsonObject toJson() const;

private:
    explicit StoreServerFault(const QString &route, const QString &kind);
    QJsonObject m_json;
};

// Starts the store-server stand-in (wareloft-standin-storeserver) as a child process on
// a free loopback port and drives its control routes. Every call waits for the stand-in's
// answer, on its signals, within a time limit; the stand-in ends with this object or, as
// the child of a test that dies, with the test.
class StoreServerControl : public QObject
{
    Q_OBJECT

public:
    explicit StoreServerControl(QObject *parent = nullptr);
    ~StoreServerControl() override;

    // Starts the stand-in and reads its port; false (with lastError) when it does not
    // report one within `timeoutMs`. `arguments` go to the program as well.
    bool start(int timeoutMs = 15000, const QStringList &arguments = QStringList());
    void stop();
    bool isRunning() const;

    quint16 port() const;
    // "http://127.0.0.1:<port>": the base address to give the client.
    QString baseAddress() const;
    // The base address followed by `pathAndQuery` (which begins with "/").
    QUrl url(const QString &pathAndQuery) const;
    QString lastError() const;

    // The recorded requests in arrival order, of one route when `route` is not empty.
    QList<StoreServerRequest> requests(const QString &route = QString());
    bool clearRequests();
    // The recorded requests once at least `count` have arrived; nullopt after `timeoutMs`.
    std::optional<QList<StoreServerRequest>> waitForRequests(int count, const QString &route = QString(),
                                                             int timeoutMs = 15000);

    // The id of the new fault, or 0 when the stand-in refused it.
    int addFault(const StoreServerFault &fault);
    bool clearFaults();
    // Answers every request a held fault keeps waiting; how many, or -1 when the stand-in
    // did not answer.
    int release();
    // Forgets requests and faults, and restores the services' settings.
    bool reset();

    // How the token route ("accessToken") answers from now on: its "expires_in" (nullopt:
    // left out) and whether a "RefreshToken" comes with it. reset() restores 3600 and true.
    bool setTokenReply(std::optional<qint64> expiresIn, bool withRefreshToken = true);
    // Renames an emoji of the catalogue route ("emojiDef") or adds one: `change` holds its
    // "id" and any of "url", "toast", "toast_en". The new ETag, or empty when refused.
    QString changeEmoji(const QJsonObject &change);
    // Gives posted feedback entry `id` (1 for the first since the reset) the store's answer.
    bool answerFeedback(int id, const QString &reply);
    // The access and refresh tokens the token route handed out since the last reset, oldest first.
    QStringList accessTokens();
    QStringList refreshTokens();

    // The stand-in program: $WARELOFT_STORESERVER_PROGRAM, else the one of this build.
    static QString programPath();

private:
    std::optional<QJsonObject> call(const QByteArray &verb, const QString &pathAndQuery,
                                    const QByteArray &body = QByteArray(), int timeoutMs = 15000);
    bool waitForPortLine(int timeoutMs);
    QStringList handedOutTokens(const QString &kind);

    QProcess *m_process = nullptr;
    QNetworkAccessManager *m_network = nullptr;
    QByteArray m_output;
    quint16 m_port = 0;
    QString m_lastError;
};
