/*
 * Runs an HTTP server program as a child process, finds its port in the program's standard output,
 * and then drives it with JSON requests to paths under "/_control/". start() has to succeed first:
 * call() sends nothing unless the process runs and its port is known. The control commands all
 * pass through call(), which blocks in a nested event loop and yields a JSON object or nullopt;
 * each caller turns nullopt into its own failure value. Faults are JSON objects that the static
 * functions and the chained setters fill in, and addFault() posts them. Recorded requests travel
 * the other way, as a JSON array decoded by parseRequests().
 */
#include "storeservercontrol.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Decoding is lenient: a missing or wrongly typed field becomes 0 or empty, and an element that is
// no object still gives an entry, so the result has the length and order of the array.
QList<StoreServerRequest> parseRequests(const QJsonArray &list)
{
    QList<StoreServerRequest> requests;
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        StoreServerRequest request;
        request.seq = object.value(QStringLiteral("seq")).toInteger();
        request.route = object.value(QStringLiteral("route")).toString();
        request.method = object.value(QStringLiteral("method")).toString().toLatin1();
        request.path = object.value(QStringLiteral("path")).toString();
        request.query = object.value(QStringLiteral("query")).toString();
        // Headers come as an array of [name, value] arrays, which keeps their order and repeated
        // names; a JSON object would lose both.
        for (const QJsonValue &header : object.value(QStringLiteral("headers")).toArray()) {
            request.headers.append(qMakePair(header.toArray().at(0).toString().toLatin1(),
                                             header.toArray().at(1).toString().toUtf8()));
        }
        // Base64 carries bytes that are not valid text through JSON unchanged.
        request.body = QByteArray::fromBase64(object.value(QStringLiteral("bodyBase64")).toString().toLatin1());
        request.receivedMs = object.value(QStringLiteral("receivedMs")).toInteger();
        requests.append(request);
    }
    return requests;
}

} // namespace

// An absent header and one with an empty value both give an empty array; hasHeader() tells them
// apart.
QByteArray StoreServerRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

bool StoreServerRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Names keep their recorded case, and a header sent twice is listed twice.
QList<QByteArray> StoreServerRequest::headerNames() const
{
    QList<QByteArray> names;
    for (const auto &header : headers)
        names.append(header.first);
    return names;
}

QUrlQuery StoreServerRequest::queryItems() const
{
    return QUrlQuery(query);
}

// The factories all build on this, so their faults carry "route" and "kind". The setters insert by
// key: calling one twice keeps the last value, as in times(1).times(3), which leaves 3.
StoreServerFault::StoreServerFault(const QString &route, const QString &kind)
    : m_json{{QStringLiteral("route"), route}, {QStringLiteral("kind"), kind}}
{
}

// Kind "none" leaves the reply itself alone. after() returns a reference to the temporary, which
// is copied into the result before the temporary dies.
StoreServerFault StoreServerFault::delay(const QString &route, int delayMs)
{
    return StoreServerFault(route, QStringLiteral("none")).after(delayMs);
}

StoreServerFault StoreServerFault::hang(const QString &route)
{
    return StoreServerFault(route, QStringLiteral("hang"));
}

StoreServerFault StoreServerFault::held(const QString &route)
{
    StoreServerFault fault(route, QStringLiteral("none"));
    fault.m_json.insert(QStringLiteral("held"), true);
    return fault;
}

StoreServerFault StoreServerFault::httpStatus(const QString &route, int status)
{
    StoreServerFault fault(route, QStringLiteral("http"));
    fault.m_json.insert(QStringLiteral("status"), status);
    return fault;
}

// An empty `desc` is not sent at all, so this cannot ask for an empty description.
StoreServerFault StoreServerFault::envelopeStatus(const QString &route, int status, const QString &desc)
{
    StoreServerFault fault(route, QStringLiteral("envelope"));
    fault.m_json.insert(QStringLiteral("status"), status);
    if (!desc.isEmpty())
        fault.m_json.insert(QStringLiteral("desc"), desc);
    return fault;
}

// For example, truncated("navigation", 100, Cut::Stall) gives route "navigation", kind "truncate",
// bytes 100 and cut "stall". The default of -1 is sent as it is; the half is not worked out here.
StoreServerFault StoreServerFault::truncated(const QString &route, int bytes, Cut cut)
{
    StoreServerFault fault(route, QStringLiteral("truncate"));
    fault.m_json.insert(QStringLiteral("bytes"), bytes);
    fault.m_json.insert(QStringLiteral("cut"), cut == Cut::Short   ? QStringLiteral("short")
                                               : cut == Cut::Stall ? QStringLiteral("stall")
                                                                   : QStringLiteral("close"));
    return fault;
}

StoreServerFault StoreServerFault::garbage(const QString &route, const QByteArray &body)
{
    StoreServerFault fault(route, QStringLiteral("garbage"));
    if (!body.isEmpty())
        fault.m_json.insert(QStringLiteral("body"), QString::fromUtf8(body));
    return fault;
}

StoreServerFault StoreServerFault::body(const QString &route, const QByteArray &body, const QByteArray &contentType,
                                        int status)
{
    StoreServerFault fault(route, QStringLiteral("body"));
    // The body travels as a JSON string, so it has to be UTF-8 text.
    fault.m_json.insert(QStringLiteral("body"), QString::fromUtf8(body));
    fault.m_json.insert(QStringLiteral("contentType"), QString::fromUtf8(contentType));
    fault.m_json.insert(QStringLiteral("status"), status);
    return fault;
}

StoreServerFault &StoreServerFault::matching(const QString &text)
{
    m_json.insert(QStringLiteral("match"), text);
    return *this;
}

StoreServerFault &StoreServerFault::times(int count)
{
    m_json.insert(QStringLiteral("times"), count);
    return *this;
}

StoreServerFault &StoreServerFault::after(int delayMs)
{
    m_json.insert(QStringLiteral("delayMs"), delayMs);
    return *this;
}

// The kind stays untouched, so any fault can be held, for instance httpStatus(route,
// 503).heldBack().
StoreServerFault &StoreServerFault::heldBack()
{
    m_json.insert(QStringLiteral("held"), true);
    return *this;
}

QJsonObject StoreServerFault::toJson() const
{
    return m_json;
}

StoreServerControl::StoreServerControl(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    // The stand-in is on this machine, whatever proxy the environment names.
    m_network->setProxy(QNetworkProxy::NoProxy);
}

// Stopping here, while the members still exist, matters because the output handler writes to
// m_output; left to QObject's destructor, the process would outlive that member.
StoreServerControl::~StoreServerControl()
{
    stop();
}

// A variable that is set but empty counts as unset. The environment is read on each call, so a
// change applies from the next start().
QString StoreServerControl::programPath()
{
    const QString fromEnvironment = qEnvironmentVariable("WARELOFT_STORESERVER_PROGRAM");
    return fromEnvironment.isEmpty() ? QStringLiteral(WARELOFT_STORESERVER_PROGRAM) : fromEnvironment;
}

// A running child is stopped first, and its output dropped, so that an old port line cannot match
// for the new process. Linux ties the parent-death signal set below to the thread that starts the
// child, so call this from a thread that lives as long as the child is needed.
bool StoreServerControl::start(int timeoutMs, const QStringList &arguments)
{
    stop();
    m_output.clear();
    m_process = new QProcess(this);
    // Standard error goes straight to the test's own; only standard output is captured and
    // searched for the port.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A stand-in whose test died must not live on.
    m_process->setChildProcessModifier([]() { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this]() { m_output += m_process->readAllStandardOutput(); });
    m_process->start(programPath(), arguments);
    if (!waitForPortLine(timeoutMs)) {
        stop();
        return false;
    }
    return true;
}

bool StoreServerControl::waitForPortLine(int timeoutMs)
{
    // The pattern includes the line end because output may arrive in pieces: after "...:54" and
    // before "321\n" it would otherwise take 54 for the port.
    static const QRegularExpression line(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)\\n"));
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Queued, so that the handler from start() has appended the output before the loop wakes, and
    // a signal that comes before exec() still ends the loop once it runs.
    connect(m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(m_process, &QProcess::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connect(m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    for (;;) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(m_output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
        // This also covers a program that could not be started at all; the check comes before the
        // first wait, so such a failure is reported at once.
        if (m_process->state() == QProcess::NotRunning) {
            m_lastError = QStringLiteral("%1 ended before it reported a port: %2").arg(programPath(), m_process->errorString());
            return false;
        }
        if (deadline.hasExpired()) {
            m_lastError = QStringLiteral("%1 reported no port within %2 ms").arg(programPath()).arg(timeoutMs);
            return false;
        }
        // Each round waits only for what is left: with 500 ms in all and output after 200 ms, the
        // next wait is about 300 ms. The minimum of 1 covers a deadline that passes just after the
        // check above.
        timer.start(int(qMax<qint64>(1, deadline.remainingTime())));
        loop.exec();
    }
}

// Can be called at any time, also twice. It may block for up to ten seconds: five after the polite
// request to end, five after the kill.
void StoreServerControl::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    // Deleted at once, not later, so that no signal of the old process can reach the output
    // handler once m_process is null or points to a new one.
    delete m_process;
    m_process = nullptr;
    m_port = 0;
}

// The port is part of the test because start() runs an event loop: code called from there sees
// false until the port line has been read.
bool StoreServerControl::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && m_port != 0;
}

quint16 StoreServerControl::port() const
{
    return m_port;
}

QString StoreServerControl::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QUrl StoreServerControl::url(const QString &pathAndQuery) const
{
    return QUrl(baseAddress() + pathAndQuery, QUrl::TolerantMode);
}

QString StoreServerControl::lastError() const
{
    return m_lastError;
}

// The nested loop keeps the calling thread's other events going, so slots and timers of the test
// can run before this returns. A successful answer that is no JSON object gives an empty object,
// not nullopt. m_lastError is not cleared on success.
std::optional<QJsonObject> StoreServerControl::call(const QByteArray &verb, const QString &pathAndQuery,
                                                    const QByteArray &body, int timeoutMs)
{
    if (!isRunning()) {
        m_lastError = QStringLiteral("the stand-in is not running");
        return std::nullopt;
    }
    QNetworkRequest request(url(pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // This is what ends the loop below when the server stays silent: the request is aborted after
    // that long without data and then finishes with an error.
    request.setTransferTimeout(timeoutMs);
    QBuffer *payload = new QBuffer;
    payload->setData(body);
    QNetworkReply *reply = m_network->sendCustomRequest(request, verb, payload);
    // The buffer must last while the request reads from it; as the reply's child it is deleted
    // with the reply.
    payload->setParent(reply);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    // Read even after a failure, since an HTTP error status may come with a JSON body whose
    // "error" text goes into the message.
    const QByteArray answer = reply->readAll();
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QString errorText = reply->errorString();
    reply->deleteLater();
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    if (failed) {
        // One arg() call fills all four places together; in a chain, a "%20" in the path would be
        // taken for a place to fill.
        m_lastError = QStringLiteral("%1 %2: %3 %4")
                          .arg(QString::fromLatin1(verb), pathAndQuery, errorText,
                               object.value(QStringLiteral("error")).toString());
        return std::nullopt;
    }
    return object;
}

// An empty list can mean no requests or a failed call.
QList<StoreServerRequest> StoreServerControl::requests(const QString &route)
{
    QUrlQuery query;
    if (!route.isEmpty())
        query.addQueryItem(QStringLiteral("route"), route);
    const QString suffix = query.isEmpty() ? QString() : QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    const std::optional<QJsonObject> answer = call("GET", QStringLiteral("/_control/requests") + suffix);
    return answer ? parseRequests(answer->value(QStringLiteral("requests")).toArray()) : QList<StoreServerRequest>();
}

// Any successful answer counts, whatever its body; clearFaults() and reset() work the same way.
bool StoreServerControl::clearRequests()
{
    return call("DELETE", QStringLiteral("/_control/requests")).has_value();
}

std::optional<QList<StoreServerRequest>> StoreServerControl::waitForRequests(int count, const QString &route,
                                                                             int timeoutMs)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("count"), QString::number(count));
    query.addQueryItem(QStringLiteral("timeoutMs"), QString::number(timeoutMs));
    if (!route.isEmpty())
        query.addQueryItem(QStringLiteral("route"), route);
    // The server does the waiting, so the transfer gets 5000 ms more than it: with 15000 ms here
    // the call allows 20000, and the server's "not reached" answer arrives before the client gives
    // up.
    const std::optional<QJsonObject> answer =
        call("GET", QStringLiteral("/_control/requests/wait?") + query.toString(QUrl::FullyEncoded), QByteArray(),
             timeoutMs + 5000);
    if (!answer || !answer->value(QStringLiteral("reached")).toBool()) {
        // Without an answer, call() has already stored the reason, which must not be overwritten.
        if (answer)
            m_lastError = QStringLiteral("fewer than %1 requests arrived within %2 ms").arg(count).arg(timeoutMs);
        return std::nullopt;
    }
    return parseRequests(answer->value(QStringLiteral("requests")).toArray());
}

int StoreServerControl::addFault(const StoreServerFault &fault)
{
    const std::optional<QJsonObject> answer =
        call("POST", QStringLiteral("/_control/faults"), QJsonDocument(fault.toJson()).toJson(QJsonDocument::Compact));
    return answer ? answer->value(QStringLiteral("id")).toInt() : 0;
}

bool StoreServerControl::clearFaults()
{
    return call("DELETE", QStringLiteral("/_control/faults")).has_value();
}

// 0 is a valid result, nothing was held, so failure needs -1.
int StoreServerControl::release()
{
    const std::optional<QJsonObject> answer = call("POST", QStringLiteral("/_control/release"));
    return answer ? answer->value(QStringLiteral("released")).toInt() : -1;
}

bool StoreServerControl::reset()
{
    return call("POST", QStringLiteral("/_control/reset")).has_value();
}

// nullopt is sent as an explicit null. Both settings go out every time, so setTokenReply(60) also
// turns the refresh token back on.
bool StoreServerControl::setTokenReply(std::optional<qint64> expiresIn, bool withRefreshToken)
{
    const QJsonObject settings{{QStringLiteral("expiresIn"), expiresIn ? QJsonValue(*expiresIn) : QJsonValue()},
                               {QStringLiteral("withRefreshToken"), withRefreshToken}};
    return call("POST", QStringLiteral("/_control/account"), QJsonDocument(settings).toJson(QJsonDocument::Compact))
        .has_value();
}

QString StoreServerControl::changeEmoji(const QJsonObject &change)
{
    const std::optional<QJsonObject> answer =
        call("POST", QStringLiteral("/_control/emoji"), QJsonDocument(change).toJson(QJsonDocument::Compact));
    return answer ? answer->value(QStringLiteral("etag")).toString() : QString();
}

// The answer has to name the same entry; one without an "id" reads as 0 and so fails for ids from
// 1 up.
bool StoreServerControl::answerFeedback(int id, const QString &reply)
{
    const QJsonObject body{{QStringLiteral("id"), id}, {QStringLiteral("reply"), reply}};
    const std::optional<QJsonObject> answer =
        call("POST", QStringLiteral("/_control/feedback/answer"), QJsonDocument(body).toJson(QJsonDocument::Compact));
    return answer && answer->value(QStringLiteral("id")).toInt() == id;
}

QStringList StoreServerControl::accessTokens()
{
    return handedOutTokens(QStringLiteral("accessTokens"));
}

QStringList StoreServerControl::refreshTokens()
{
    return handedOutTokens(QStringLiteral("refreshTokens"));
}

// `kind` is the key in the answer. Each call fetches anew, so the two public lists may show
// different moments.
QStringList StoreServerControl::handedOutTokens(const QString &kind)
{
    const std::optional<QJsonObject> answer = call("GET", QStringLiteral("/_control/account"));
    return answer ? answer->value(kind).toVariant().toStringList() : QStringList();
}
