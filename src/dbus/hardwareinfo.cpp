/*
 * Fills the CPU, board and GPU records from JSON text. Each constructor hands readRecord() a table
 * pairing JSON keys with pointers to its own members, so supporting a new key takes a member and
 * one more pair.
 */
#include "dbus/hardwareinfo.h"

#include "common/logging.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <initializer_list>
#include <utility>

namespace {

using Field = std::pair<const char *, QString *>;

void readRecord(const QString &json, const char *failure, std::initializer_list<Field> fields)
{
    if (json.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Also true for valid JSON that is not an object, such as an array; the logged error string
    // then reports no parse error.
    if (!document.isObject()) {
        // The text may hold serial numbers: its size tells enough.
        qCWarning(logMain()) << failure << error.errorString() << "(" << json.size() << "characters)";
        return;
    }
    const QJsonObject object = document.object();
    for (const Field &field : fields) {
        const QJsonValue value = object.value(QLatin1String(field.first));
        // A missing key or a value of another type leaves the member untouched: {"cpuCores":"8"}
        // stores 8, while {"cpuCores":8} leaves cpuCores empty.
        if (value.isString())
            *field.second = value.toString();
    }
}

} // namespace

CpuInfo::CpuInfo(const QString &json)
{
    readRecord(json, "Parse CpuInfo failed:",
               {{"modelName", &modelName}, {"cpuCores", &cpuCores}, {"cpuMHz", &cpuMHz}, {"vendorID", &vendorID},
                {"cpuID", &cpuID}});
}

BoardInfo::BoardInfo(const QString &json)
{
    readRecord(json, "Parse BoardInfo failed:",
               {{"board_name", &board_name}, {"board_serial", &board_serial}, {"board_vendor", &board_vendor},
                {"board_version", &board_version}, {"board_uuid", &board_uuid}});
}

GpuInfo::GpuInfo(QString json)
{
    readRecord(json, "Parse GpuInfo failed:",
               {{"name", &name}, {"manufacturers", &manufacturers}, {"model", &model}, {"version", &version},
                {"gpuMemorySize", &gpuMemorySize}, {"bitWidth", &bitWidth}, {"frequency", &frequency}});
}
