/*
 * Turns JSON objects into checked faults and back, and keeps the active ones in a list. A fault is
 * parsed by fromJson, gets its id in add, and is then handed out by take for each request it
 * matches until its uses run out or the table is cleared. Parsing and listing share one table of
 * kind names, so both directions use the same spelling.
 */
#include "faulttable.h"

namespace {

struct KindName
{
    Fault::Kind kind;
    const char *name;
};

// A new kind needs an entry here: without one fromJson rejects its name and toJson writes an empty
// "kind".
const KindName kKinds[] = {
    {Fault::Kind::None, "none"},         {Fault::Kind::Hang, "hang"},
    {Fault::Kind::Http, "http"},         {Fault::Kind::Envelope, "envelope"},
    {Fault::Kind::Truncate, "truncate"}, {Fault::Kind::Garbage, "garbage"},
    {Fault::Kind::Body, "body"},
};

QString kindName(Fault::Kind kind)
{
    for (const KindName &entry : kKinds) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

QString cutName(Fault::Cut cut)
{
    switch (cut) {
    case Fault::Cut::Stall: return QStringLiteral("stall");
    case Fault::Cut::Close: return QStringLiteral("close");
    case Fault::Cut::Short: break;
    }
    return QStringLiteral("short");
}

} // namespace

// Stops at the first problem, writes its text to `error` and returns nothing; `error` must not be
// null. On success it is left untouched. The id stays 0 until the fault is added to a table.
std::optional<Fault> Fault::fromJson(const QJsonObject &object, QString *error)
{
    Fault fault;
    fault.route = object.value(QStringLiteral("route")).toString();
    if (fault.route.isEmpty()) {
        *error = QStringLiteral("a fault needs a \"route\"");
        return std::nullopt;
    }
    const QString kind = object.value(QStringLiteral("kind")).toString(QStringLiteral("none"));
    bool known = false;
    for (const KindName &entry : kKinds) {
        if (kind == QLatin1String(entry.name)) {
            fault.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        *error = QStringLiteral("unknown fault kind \"%1\"").arg(kind);
        return std::nullopt;
    }
    const QString cut = object.value(QStringLiteral("cut")).toString(QStringLiteral("short"));
    if (cut == QLatin1String("stall"))
        fault.cut = Cut::Stall;
    else if (cut == QLatin1String("close"))
        fault.cut = Cut::Close;
    else if (cut != QLatin1String("short")) {
        *error = QStringLiteral("unknown cut \"%1\"").arg(cut);
        return std::nullopt;
    }
    fault.match = object.value(QStringLiteral("match")).toString();
    // A missing or non-numeric value reads as 0, and a negative one is raised to 0, so -50 means
    // no delay.
    fault.delayMs = qMax(0, object.value(QStringLiteral("delayMs")).toInt());
    fault.held = object.value(QStringLiteral("held")).toBool();
    fault.status = object.value(QStringLiteral("status")).toInt();
    fault.desc = object.value(QStringLiteral("desc")).toString(QStringLiteral("fault injected by the test"));
    fault.bytes = object.value(QStringLiteral("bytes")).toInt(-1);
    fault.body = object.value(QStringLiteral("body")).toString().toUtf8();
    fault.contentType = object.value(QStringLiteral("contentType")).toString(QStringLiteral("application/json")).toUtf8();
    // Negative counts become 0, which take() treats as unlimited.
    fault.times = qMax(0, object.value(QStringLiteral("times")).toInt());
    // A missing status has become 0 by now, so this range check also catches its absence.
    if (fault.kind == Kind::Http && (fault.status < 100 || fault.status > 599)) {
        *error = QStringLiteral("an \"http\" fault needs a \"status\" from 100 to 599");
        return std::nullopt;
    }
    // Only presence is checked here: the envelope's status is a value in the JSON body, not an
    // HTTP code, so 0 or a negative number is accepted.
    if (fault.kind == Kind::Envelope && !object.contains(QStringLiteral("status"))) {
        *error = QStringLiteral("an \"envelope\" fault needs a \"status\"");
        return std::nullopt;
    }
    return fault;
}

QJsonObject Fault::toJson() const
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("route"), route},
        {QStringLiteral("match"), match},
        {QStringLiteral("delayMs"), delayMs},
        {QStringLiteral("held"), held},
        {QStringLiteral("kind"), kindName(kind)},
        {QStringLiteral("status"), status},
        {QStringLiteral("desc"), desc},
        {QStringLiteral("bytes"), bytes},
        {QStringLiteral("cut"), cutName(cut)},
        {QStringLiteral("body"), QString::fromUtf8(body)},
        {QStringLiteral("contentType"), QString::fromUtf8(contentType)},
        {QStringLiteral("times"), times},
    };
}

int FaultTable::add(Fault fault)
{
    // The counter is not reset by clear(), so an id is not given out again within one table.
    fault.id = m_nextId++;
    m_faults.append(fault);
    return fault.id;
}

void FaultTable::clear()
{
    m_faults.clear();
}

// The first match wins, so an earlier fault hides later ones for the same requests until it is
// used up. The match text is compared with case and may stand anywhere in the target.
std::optional<Fault> FaultTable::take(const QString &route, const QString &decodedTarget)
{
    for (int i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if (fault.route != QLatin1String("*") && fault.route != route)
            continue;
        if (!fault.match.isEmpty() && !decodedTarget.contains(fault.match))
            continue;
        // Copied first, because removeAt below destroys the entry that `fault` refers to. The copy
        // shows the count before this use.
        const Fault taken = fault;
        // With times 2, the first take leaves 1 and the second reaches 0 and removes the entry.
        // With times 0 the first test fails, so the fault stays.
        if (fault.times > 0 && --fault.times == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

QJsonArray FaultTable::toJson() const
{
    QJsonArray list;
    for (const Fault &fault : m_faults)
        list.append(fault.toJson());
    return list;
}
