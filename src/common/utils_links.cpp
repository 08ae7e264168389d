#include "common/csingleton.h"
#include "common/logging.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

StoreService::_Request_Pulic_Header Utils::externalEnv;
bool Utils::isExternalEnvSet = false;

namespace {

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

// The state store replaces the processor model and board name it reports.
void installHardwareOverrides()
{
    DBussMessageStorer *storer = CSingleton<DBussMessageStorer>::getInstace();
    if (!storer)
        return;
    storer->setHardwareOverrideReader([]() {
        DBussMessageStorer::HardwareOverrides overrides;
        if (Utils::isExternalEnvSet) {
            overrides.cpuModelName = Utils::externalEnv.cpu_clip;
            overrides.boardName = Utils::externalEnv.motherboard;
        }
        return overrides;
    });
}

} // namespace

QString Utils::getUrlFromOutWebParam(const QString &argument)
{
    static const QRegularExpression linkPattern(QStringLiteral("^wareloft://orvane-home-wareloft-client\\?(.*)"));
    const QRegularExpressionMatch match = linkPattern.match(argument);
    const QString payload = match.hasMatch() ? match.captured(1) : QString();
    const QString whole = decoded(payload);
    qCDebug(logMain()) << "Captured external url:" << whole;

    // Split before decoding: an encoded "&" belongs to the address.
    QString address;
    bool sawEnv = false;
    const QStringList rawParts = payload.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &rawPart : rawParts) {
        const QString part = decoded(rawPart).simplified();
        if (part.isEmpty())
            continue;
        if (part.startsWith(QLatin1String(kEnvPrefix))) {
            sawEnv = true;
            isExternalEnvSet = true;
            parseExternalEnv(part.mid(int(qstrlen(kEnvPrefix))));
        } else {
            address = part;
        }
    }
    if (!sawEnv)
        return whole;
    installHardwareOverrides();
    qCWarning(logMain()) << "Identity overrides from the start link are active; the store server is told"
                            " the link's values (a child account stays a child account)";
    return address;
}

void Utils::parseExternalEnv(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(logMain()) << "Parse external env failed:" << text;
        return;
    }
    const QJsonObject object = document.object();
    for (const EnvKey &entry : kEnvKeys) {
        const QString key = QString::fromLatin1(entry.key);
        if (object.contains(key))
            externalEnv.*(entry.field) = object.value(key).toString();
    }
    qCDebug(logMain()).noquote() << "External env:"
                                 << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}
