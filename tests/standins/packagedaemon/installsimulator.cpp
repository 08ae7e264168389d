/*
 * Simulates downloading, installing and removing packages as timed steps, without touching real
 * packages. The public calls put at most one operation per package key into m_operations and start
 * the timer; tick then moves the active ones from stage to stage and reports through signals.
 * Completed installs and removals change the shared PackageDatabase, and both outcomes are written
 * to its history. Failures scripted beforehand wait in m_failures until the matching phase takes
 * them. After the database's interrupted operations change, reload is what brings them in here.
 */
#include "installsimulator.h"

#include "testcontrol.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

constexpr int kDefaultStepMs = 25;
// Used when neither the request nor the store gives a size.
constexpr qint64 kDefaultDownloadSize = 1048576;

// The part of a package key before the first colon: "foo:1" gives "foo", and a key without a colon
// is returned whole.
QString bareName(const QString &key)
{
    return key.section(QLatin1Char(':'), 0, 0);
}

// Gives an empty text when the field is missing or not a JSON string, so a number stored under the
// key also reads as empty.
QString text(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

InstallSimulator::InstallSimulator(PackageDatabase *database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{
    // Only the interval is set here; the timer starts with the first operation, through
    // ensureTicking.
    m_timer.setInterval(kDefaultStepMs);
    connect(&m_timer, &QTimer::timeout, this, &InstallSimulator::tick);
}

void InstallSimulator::setStepInterval(int ms)
{
    // At least 1 ms, because a QTimer with interval 0 fires on every pass of the event loop.
    m_timer.setInterval(qMax(1, ms));
}

int InstallSimulator::stepInterval() const
{
    return m_timer.interval();
}

// Stores one failure per key, so a second call for the same package replaces the first, whatever
// its phase. A non-empty message is used word for word and code is then ignored. Otherwise code 0
// selects the phase's default: "foo:1" with "download" and 0 gives code 503 and an output that
// names "foo". An unknown phase stores nothing and returns false.
bool InstallSimulator::scriptFailure(const QString &key, const QString &phase, int code, const QString &message)
{
    QJsonObject form;
    if (phase == QLatin1String("download")) {
        form = {{QStringLiteral("code"), code ? code : 503},
                {QStringLiteral("output"), QStringLiteral("E: Failed to fetch %1: Could not connect").arg(bareName(key))},
                {QStringLiteral("error"), QStringLiteral("Download failed")}};
    } else if (phase == QLatin1String("install")) {
        // An install failure wraps its code in an object of its own, {"code":{"code":502}}, while
        // a download failure has the plain number.
        form = {{QStringLiteral("code"), QJsonObject{{QStringLiteral("code"), code ? code : 502}}},
                {QStringLiteral("output"), QStringLiteral("dpkg: dependency problems prevent configuration of %1").arg(bareName(key))},
                {QStringLiteral("error"), QStringLiteral("Install failed")}};
    } else if (phase != QLatin1String("remove")) {
        // A removal reports only success or failure, so "remove" needs no form and its stored
        // message is not sent.
        return false;
    }
    m_failures.insert(key, {phase, message.isEmpty() ? compactJson(form) : message});
    return true;
}

// Starts an operation, or takes up an earlier one that is no longer active. A paused download
// continues from its byte count, and a failed one starts from zero. A package that is queued,
// downloading, installing or being purged keeps its present operation, and the request is dropped
// with a log line only.
void InstallSimulator::install(const QString &clientId, const QString &recordJson)
{
    const QJsonObject record = QJsonDocument::fromJson(recordJson.toUtf8()).object();
    const QString key = packageKeyOf(record);
    if (key.isEmpty()) {
        qCWarning(logStandin()) << "IntallPackage without a package name:" << recordJson;
        return;
    }
    Operation op;
    const auto existing = m_operations.constFind(key);
    if (existing != m_operations.constEnd()) {
        switch (existing->stage) {
        case Stage::Paused:
            op.downloaded = existing->downloaded;
            break;
        case Stage::Interrupted: {
            // An interrupted operation is known only by its JSON from the database. Its byte count
            // is taken over for the two pause kinds, and must be a text there, as operationObject
            // writes it; other kinds start from zero.
            const QString kind = text(existing->interrupted, "operation");
            if (kind == QLatin1String("pause") || kind == QLatin1String("crashpause"))
                op.downloaded = text(existing->interrupted, "downloadedSize").toLongLong();
            break;
        }
        case Stage::DownloadFailed:
        case Stage::InstallFailed:
            break;
        default:
            qCInfo(logStandin()) << "Package" << key << "is busy, install ignored";
            return;
        }
    }
    // Null when the store does not offer the package. The request's own version and size come
    // first, then the store's, then the fixed defaults.
    const StorePackage *offered = m_database->storePackage(key);
    op.clientId = clientId;
    op.key = key;
    op.record = record;
    op.version = text(record, "package_version");
    if (op.version.isEmpty())
        op.version = offered ? offered->version : QStringLiteral("1.0");
    op.total = record.value(QStringLiteral("file_size")).toInteger();
    if (op.total <= 0)
        op.total = offered ? offered->downloadSize : kDefaultDownloadSize;
    // The size may differ from the one the earlier download had, so the resumed count is cut to
    // the new total. If they are equal, tick goes from Queued straight to Install.
    op.downloaded = qBound<qint64>(0, op.downloaded, op.total);
    m_operations.insert(key, op);
    ensureTicking();
}

// Places a package directly into the download or install phase, so no sigStartInstall is emitted.
// Unlike install, it replaces whatever operation the key has, even an active one. Returns false
// for an empty key or any other phase.
bool InstallSimulator::run(const QString &clientId, const QString &key, const QString &phase, qint64 downloaded)
{
    const bool installing = phase == QLatin1String("install");
    if (key.isEmpty() || (!installing && phase != QLatin1String("download")))
        return false;
    const StorePackage *offered = m_database->storePackage(key);
    Operation op;
    op.stage = installing ? Stage::Install : Stage::Download;
    op.clientId = clientId;
    op.key = key;
    op.record = offered ? offered->record : QJsonObject{{QStringLiteral("package_name"), key}};
    op.version = offered ? offered->version : QStringLiteral("1.0");
    op.total = offered ? offered->downloadSize : kDefaultDownloadSize;
    // An install begins with the download complete. For a download the count is clamped: 2000000
    // of 1048576 becomes 1048576, and the next tick then reports the full download and moves on to
    // Install.
    op.downloaded = installing ? op.total : qBound<qint64>(0, downloaded, op.total);
    m_operations.insert(key, op);
    ensureTicking();
    return true;
}

void InstallSimulator::remove(const QString &clientId, const QString &key, const QString &appName)
{
    const auto existing = m_operations.constFind(key);
    // Only active stages block a removal. A paused, failed or interrupted operation is replaced,
    // and its download progress is lost.
    if (existing != m_operations.constEnd()
        && (existing->stage == Stage::Queued || existing->stage == Stage::Download || existing->stage == Stage::Install
            || existing->stage == Stage::PurgeQueued || existing->stage == Stage::Purging)) {
        qCInfo(logStandin()) << "Package" << key << "is busy, remove ignored";
        return;
    }
    Operation op;
    op.stage = Stage::PurgeQueued;
    op.clientId = clientId;
    op.key = key;
    op.version = m_database->installed(key).version;
    // The record holds nothing but the name, so the icon, link and channel fields of the history
    // entry stay empty.
    op.record = {{QStringLiteral("name"), appName}};
    m_operations.insert(key, op);
    ensureTicking();
}

void InstallSimulator::pause(const QString &clientId, const QString &key)
{
    const auto it = m_operations.find(key);
    if (it == m_operations.end())
        return;
    // An install or purge under way cannot be paused, and such a request gets no signal. Pausing a
    // paused package again is accepted: it repeats the signal and moves the operation to the new
    // client.
    if (it->stage != Stage::Queued && it->stage != Stage::Download && it->stage != Stage::Paused)
        return;
    it->stage = Stage::Paused;
    it->clientId = clientId;
    Q_EMIT sigPauseFinished(clientId, key);
}

// Drops the operation with its progress, unless it is installing or being purged, in which case
// nothing is emitted. A key without an operation still gets sigCancelInstall.
void InstallSimulator::cancel(const QString &clientId, const QString &key)
{
    const auto it = m_operations.constFind(key);
    if (it != m_operations.constEnd()
        && (it->stage == Stage::Install || it->stage == Stage::PurgeQueued || it->stage == Stage::Purging))
        return;
    m_operations.remove(key);
    Q_EMIT sigCancelInstall(clientId, key);
}

QStringList InstallSimulator::operationTexts() const
{
    QStringList texts;
    for (const Operation &op : m_operations)
        texts.append(compactJson(operationObject(op)));
    return texts;
}

QString InstallSimulator::operationText(const QString &key) const
{
    const auto it = m_operations.constFind(key);
    return it == m_operations.constEnd() ? QString() : compactJson(operationObject(*it));
}

// Discards all operations and scripted failures, then takes the interrupted ones from the
// database. These wait for an install, a removal or a cancel and need no ticks, so the timer stays
// stopped.
void InstallSimulator::reload()
{
    m_timer.stop();
    m_operations.clear();
    m_failures.clear();
    for (const QJsonObject &interrupted : m_database->interruptedOperations) {
        Operation op;
        op.stage = Stage::Interrupted;
        op.key = text(interrupted, "packagename");
        op.interrupted = interrupted;
        m_operations.insert(op.key, op);
    }
}

void InstallSimulator::ensureTicking()
{
    if (!m_timer.isActive())
        m_timer.start();
}

// Moves every active operation on by one step. Paused, failed and interrupted ones stay in the map
// so that they can be listed or resumed, but do not keep the timer going. Only an operation whose
// step function returns true, a finished install or purge, is removed here.
void InstallSimulator::tick()
{
    bool running = false;
    // Works on a copy of the keys and looks each one up again, because slots run during the loop
    // and may add or remove operations.
    const QStringList keys = m_operations.keys();
    for (const QString &key : keys) {
        const auto it = m_operations.find(key);
        if (it == m_operations.end())
            continue;
        Operation &op = *it;
        bool done = false;
        switch (op.stage) {
        case Stage::Queued:
            Q_EMIT sigStartInstall(op.clientId, op.key);
            // The start signal takes a tick of its own; the first bytes are counted on the next
            // one.
            op.stage = op.downloaded >= op.total ? Stage::Install : Stage::Download;
            break;
        case Stage::Download:
            advanceDownload(op);
            break;
        case Stage::Install:
            done = advanceInstall(op);
            break;
        case Stage::PurgeQueued:
            Q_EMIT sigStartPurge(op.clientId, op.key);
            op.stage = Stage::Purging;
            break;
        case Stage::Purging:
            done = advancePurge(op);
            break;
        default:
            // Continues the loop over the keys, so a resting operation does not reach the code
            // that sets running.
            continue;
        }
        // A handler may have dropped the operation meanwhile (e.g. a reset from a slot).
        if (done)
            m_operations.remove(key);
        else if (m_operations.contains(key))
            running = running || op.stage == Stage::Queued || op.stage == Stage::Download
                || op.stage == Stage::Install || op.stage == Stage::PurgeQueued || op.stage == Stage::Purging;
    }
    if (!running)
        m_timer.stop();
}

// Always returns false: a finished download goes on as an install, and a failed one stays listed
// as DownloadFailed.
bool InstallSimulator::advanceDownload(Operation &op)
{
    // Rounded up, so that a full download takes no more than kDownloadSteps ticks. With 10 bytes
    // and 4 steps the chunk would be 3, giving 3, 6, 9, 10; rounded down to 2 it would need a
    // fifth tick.
    const qint64 chunk = (op.total + kDownloadSteps - 1) / kDownloadSteps;
    op.downloaded = qMin(op.total, op.downloaded + chunk);
    QString failure;
    // The size test comes first because takeFailure uses the failure up. Of 1000 bytes, 400 does
    // not ask for it yet and 500 does, so some progress is normally reported before the failure.
    if (op.downloaded * 2 >= op.total && takeFailure(op.key, QStringLiteral("download"), &failure)) {
        op.stage = Stage::DownloadFailed;
        addHistory(op, QStringLiteral("download"), false);
        // A failure is reported with -1 in place of the progress and the scripted text in place of
        // the usual message. The 0 stands for the download phase; advanceInstall sends 1.
        Q_EMIT sigIntallProgress(op.clientId, op.key, 0, op.total, -1, failure);
        return false;
    }
    if (op.downloaded >= op.total) {
        // The stage changes before the report, so a slot that asks for operationText on the full
        // download already reads "install".
        op.stage = Stage::Install;
        op.step = 0;
    }
    Q_EMIT sigIntallProgress(op.clientId, op.key, 0, op.total, op.downloaded, progressMessage(op, QString()));
    return false;
}

bool InstallSimulator::advanceInstall(Operation &op)
{
    const StorePackage *offered = m_database->storePackage(op.key);
    // A package the store does not offer counts as twice its download, 1048576 becoming 2097152.
    // finishInstall uses the same rule, which keeps the total equal in all reports.
    const qint64 total = offered ? offered->installedSize : op.total * 2;
    ++op.step;
    QString failure;
    // Strikes from the middle of the install on: if kInstallSteps were 5, step 2 (4 < 5) would
    // pass and step 3 (6 >= 5) would fail.
    if (op.step * 2 >= kInstallSteps && takeFailure(op.key, QStringLiteral("install"), &failure)) {
        op.stage = Stage::InstallFailed;
        addHistory(op, QStringLiteral("install"), false);
        Q_EMIT sigIntallProgress(op.clientId, op.key, 1, total, -1, failure);
        return false;
    }
    if (op.step < kInstallSteps) {
        const QString output = QStringLiteral("Unpacking %1 (%2) ...").arg(bareName(op.key), op.version);
        // Multiplied before dividing, since step / kInstallSteps alone would be 0 in integer
        // arithmetic.
        Q_EMIT sigIntallProgress(op.clientId, op.key, 1, total, total * op.step / kInstallSteps,
                                 progressMessage(op, output));
        return false;
    }
    finishInstall(op);
    return true;
}

// Completes an install in a fixed order: database, history, last progress report, then the two
// signals about the changed package set. Slots of any of these signals therefore find the package
// installed.
void InstallSimulator::finishInstall(const Operation &op)
{
    const StorePackage *offered = m_database->storePackage(op.key);
    InstalledPackage package;
    package.key = op.key;
    package.version = op.version;
    package.size = offered ? offered->installedSize : op.total * 2;
    package.desktopFiles = offered ? offered->desktopFiles
                                   : QStringList{QStringLiteral("/usr/share/applications/%1.desktop").arg(bareName(op.key))};
    package.channel = text(op.record, "channelId");
    // The channel named in the request wins; the store's is used only when the request has none.
    if (package.channel.isEmpty() && offered)
        package.channel = offered->channel;
    // Installed before the last report: the client asks for the package's details on it.
    m_database->install(package);
    addHistory(op, QStringLiteral("install"), true);
    const QString output = QStringLiteral("Setting up %1 (%2) ...").arg(bareName(op.key), op.version);
    Q_EMIT sigIntallProgress(op.clientId, op.key, 1, package.size, package.size, progressMessage(op, output));
    Q_EMIT sigInstallPackageFromHook(package.key, package.version, QString::number(package.size),
                                     package.desktopFiles, package.channel);
    Q_EMIT sigLocalOnTheShelvesAppChanged(m_database->onTheShelvesRecords());
}

bool InstallSimulator::advancePurge(Operation &op)
{
    // The first kRemoveSteps - 1 ticks pass silently, as a removal has no partial progress to
    // report.
    if (++op.step < kRemoveSteps)
        return false;
    QString failure;
    // A package that is not installed fails without asking takeFailure, so a failure scripted for
    // its removal stays for a later attempt. Failure also returns true: unlike a failed install, a
    // failed removal is not kept in m_operations.
    if (!m_database->isInstalled(op.key) || takeFailure(op.key, QStringLiteral("remove"), &failure)) {
        addHistory(op, QStringLiteral("remove"), false);
        Q_EMIT sigRemoveProgress(op.clientId, op.key, false);
        return true;
    }
    m_database->remove(op.key);
    addHistory(op, QStringLiteral("remove"), true);
    Q_EMIT sigRemoveProgress(op.clientId, op.key, true);
    Q_EMIT sigRemovePackageFromHook(op.key);
    Q_EMIT sigLocalOnTheShelvesAppChanged(m_database->onTheShelvesRecords());
    return true;
}

// Hands out a scripted failure once: it is erased on use, so a retry of the same package succeeds.
// A failure meant for another phase is left in place, and *message is then not touched.
bool InstallSimulator::takeFailure(const QString &key, const QString &phase, QString *message)
{
    const auto it = m_failures.constFind(key);
    if (it == m_failures.constEnd() || it->phase != phase)
        return false;
    *message = it->message;
    m_failures.erase(it);
    return true;
}

QString InstallSimulator::progressMessage(const Operation &op, const QString &output) const
{
    const QJsonObject brief{{QStringLiteral("package_name"), op.key},
                            {QStringLiteral("package_mode"), op.record.value(QStringLiteral("package_mode")).toInt()},
                            {QStringLiteral("package_version"), op.version},
                            {QStringLiteral("name"), text(op.record, "name")}};
    return compactJson({{QStringLiteral("appBriefInfo"), brief}, {QStringLiteral("output"), output}});
}

QJsonObject InstallSimulator::operationObject(const Operation &op) const
{
    // Such an operation has only its key and the database's JSON, so that JSON is returned
    // unchanged instead of being rebuilt from empty fields.
    if (op.stage == Stage::Interrupted)
        return op.interrupted;
    // Queued and Download share the text "download". Interrupted has no entry because it has
    // already been returned above; a new stage needs one, or its "operation" would be empty.
    static const QMap<Stage, QString> kinds{
        {Stage::Queued, QStringLiteral("download")},          {Stage::Download, QStringLiteral("download")},
        {Stage::Install, QStringLiteral("install")},          {Stage::Paused, QStringLiteral("pause")},
        {Stage::DownloadFailed, QStringLiteral("downloaderror")}, {Stage::InstallFailed, QStringLiteral("installerror")},
        {Stage::PurgeQueued, QStringLiteral("purge")},        {Stage::Purging, QStringLiteral("purging")}};
    // totalSize and downloadedSize are texts while packageSize is a number. pkgInstallMode comes
    // from the key's second part: "foo:1" gives 1, and plain "foo" gives 0.
    return {{QStringLiteral("packagename"), op.key},
            {QStringLiteral("pkgVer"), op.version},
            {QStringLiteral("operation"), kinds.value(op.stage)},
            {QStringLiteral("name"), text(op.record, "name")},
            {QStringLiteral("icon_url"), text(op.record, "icon_url")},
            {QStringLiteral("downloadLink"), text(op.record, "app_package_url")},
            {QStringLiteral("totalSize"), QString::number(op.total)},
            {QStringLiteral("downloadedSize"), QString::number(op.downloaded)},
            {QStringLiteral("packageSize"), op.total},
            {QStringLiteral("sh256"), text(op.record, "sha256")},
            {QStringLiteral("packagemode"), op.record.value(QStringLiteral("package_mode")).toInt()},
            {QStringLiteral("isSpecificPkg"), op.record.value(QStringLiteral("isSpecificPkg")).toInt()},
            {QStringLiteral("pkgInstallMode"), op.key.section(QLatin1Char(':'), 1, 1).toInt()},
            {QStringLiteral("channelId"), text(op.record, "channelId")},
            {QStringLiteral("channelData"), text(op.record, "channelPkgs")}};
}

void InstallSimulator::addHistory(const Operation &op, const QString &operation, bool success)
{
    // appSize is what the database holds at this moment, which is why finishInstall stores the
    // package before it calls this.
    const InstalledPackage installed = m_database->installed(op.key);
    m_database->addHistory(
        {{QStringLiteral("packageName"), op.key},
         {QStringLiteral("packageVersion"), op.version},
         {QStringLiteral("packagePath"),
          QStringLiteral("/var/cache/orvane/orvane-home-wareloft-daemon/archives/%1_%2.deb").arg(bareName(op.key), op.version)},
         {QStringLiteral("operation"), operation},
         {QStringLiteral("time"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
         {QStringLiteral("content"), QString()},
         {QStringLiteral("result"), success ? QStringLiteral("success") : QStringLiteral("failed")},
         {QStringLiteral("appName"), text(op.record, "name")},
         {QStringLiteral("iconUrl"), text(op.record, "icon_url")},
         {QStringLiteral("downloadLink"), text(op.record, "app_package_url")},
         {QStringLiteral("appSize"), installed.size},
         {QStringLiteral("packageSize"), op.total},
         {QStringLiteral("sh256"), text(op.record, "sha256")},
         {QStringLiteral("packageMode"), op.record.value(QStringLiteral("package_mode")).toInt()},
         {QStringLiteral("isSpecificPkg"), op.record.value(QStringLiteral("isSpecificPkg")).toInt()},
         {QStringLiteral("pkgInstallMode"), op.key.section(QLatin1Char(':'), 1, 1).toInt()},
         {QStringLiteral("channelId"), text(op.record, "channelId")},
         {QStringLiteral("channelData"), text(op.record, "channelPkgs")}});
}
