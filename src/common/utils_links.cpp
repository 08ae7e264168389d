#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <atomic>

namespace {

// Written at start-up on the GUI thread, read by the identity queries of
// web clients on their own threads and by the state store.
struct ExternalEnvState
{
    QMutex mutex;
    StoreService::_Request_Pulic_Header overrides; // guarded by mutex
    std::atomic<bool> active{false};               // written under mutex, after overrides
};

ExternalEnvState &externalEnvState()
{
    static ExternalEnvState instance;
    return instance;
}

constexpr char kEnvPrefix[] = "env=";

struct EnvKey
{
    const char *key;
    QString StoreService::_Request_Pulic_Header::*field;
};

using Header = StoreService::_Request_Pulic_Header;
const EnvKey kEnvKeys[] = {
    {"arch", &Header::arch},
    {"mode", &Header::mode},
    {"platform", &Header::platform},
    {"region", &Header::region},
    {"language", &Header::language},
    {"baseline_version", &Header::baseline_version},
    {"baseline_main_version", &Header::baseline_main_version},
    {"os_build", &Header::os_build},
    {"motherboard", &Header::motherboard},
    {"cpu_clip", &Header::cpu_clip},
    {"iswayland", &Header::iswayland},
    {"supFeatures", &Header::supfeatures},
};

QString decoded(const QString &raw)
{
    return QUrl::fromPercentEncoding(raw.toUtf8());
}

// The JSON object of an "env=" part; false on a malformed text.
bool parseEnvObject(const QString &text, QJsonObject &object)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse external env failed:" << LogText::cut(text);
        return false;
    }
    object = document.object();
    qCDebug(logMain()).noquote() << "External env:"
                                 << LogText::cut(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return true;
}

// Applies the objects' known keys, in order, to the stored record; `activate`
// also turns the flag on, after the record is complete. The number of
// values applied.
int updateExternalEnv(const QList<QJsonObject> &objects, bool activate)
{
    ExternalEnvState &state = externalEnvState();
    const QMutexLocker locker(&state.mutex);
    int applied = 0;
    for (const QJsonObject &object : objects) {
        for (const EnvKey &entry : kEnvKeys) {
            const QString key = QString::fromLatin1(entry.key);
            if (!object.contains(key))
                continue;
            state.overrides.*(entry.field) = object.value(key).toString();
            ++applied;
        }
    }
    if (activate)
        state.active.store(true, std::memory_order_release);
    return applied;
}

} // namespace

StoreService::_Request_Pulic_Header Utils::externalEnv()
{
    ExternalEnvState &state = externalEnvState();
    const QMutexLocker locker(&state.mutex);
    return state.overrides;
}

bool Utils::isExternalEnvSet()
{
    return externalEnvState().active.load(std::memory_order_acquire);
}

StoreService::_Request_Pulic_Header Utils::externalEnvInForce()
{
    ExternalEnvState &state = externalEnvState();
    if (!state.active.load(std::memory_order_acquire))
        return {};
    const QMutexLocker locker(&state.mutex);
    return state.active.load(std::memory_order_relaxed) ? state.overrides : StoreService::_Request_Pulic_Header();
}

void Utils::setExternalEnv(const StoreService::_Request_Pulic_Header &overrides, bool active)
{
    ExternalEnvState &state = externalEnvState();
    const QMutexLocker locker(&state.mutex);
    state.overrides = overrides;
    state.active.store(active, std::memory_order_release);
}

QString Utils::getUrlFromOutWebParam(const QString &argument)
{
    static const QRegularExpression linkPattern(QStringLiteral("^wareloft://orvane-home-wareloft-client\\?(.*)"));
    const QRegularExpressionMatch match = linkPattern.match(argument);
    const QString payload = match.hasMatch() ? match.captured(1) : QString();
    const QString whole = decoded(payload);
    qCDebug(logMain()) << "Captured external url:" << LogText::cut(whole);

    // Split before decoding: an encoded "&" belongs to the address.
    QString address;
    bool sawEnv = false;
    // Every part first, then the record and its flag at once.
    QList<QJsonObject> overrides;
    const QStringList rawParts = payload.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &rawPart : rawParts) {
        const QString part = decoded(rawPart).simplified();
        if (part.isEmpty())
            continue;
        if (part.startsWith(QLatin1String(kEnvPrefix))) {
            sawEnv = true;
            const QString text = part.mid(int(qstrlen(kEnvPrefix)));
            QJsonObject object;
            if (!text.trimmed().isEmpty() && parseEnvObject(text, object))
                overrides.append(object);
        } else {
            address = part;
        }
    }
    if (!sawEnv)
        return whole;
    // The state store reads the overrides itself for the hardware it reports.
    if (updateExternalEnv(overrides, true) > 0)
        qCWarning(logMain()) << "Identity overrides from the start link are active; the store server is told"
                                " the link's values (a child account stays a child account)";
    return address;
}

void Utils::parseExternalEnv(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QJsonObject object;
    if (parseEnvObject(text, object))
        updateExternalEnv({object}, false);
}
