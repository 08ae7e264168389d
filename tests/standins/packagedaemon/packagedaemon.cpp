/*
 * Answers the daemon's bus methods from a package database and hands installs, removals, pauses
 * and cancels to the simulator, whose signals are passed on unchanged. The work of a method sits
 * inside answerCall, so the test control can answer in its place. Results that the client expects
 * as signals are read at once and sent through later(). A test changes the running state through
 * configure() and returns to the startup state through reset(); both alter m_database in place,
 * since the simulator works on that same object.
 */
#include "packagedaemon.h"

#include "packagedaemonadaptor.h"
#include "standincall.h"
#include "testcontrol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

// Takes two copies of the database: one stays as given for reset(), the other is changed by
// operations. The reload() in the body picks up the interrupted operations that came with it.
PackageDaemon::PackageDaemon(const QDBusConnection &bus, const PackageDatabase &database, int stepMs, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
    , m_startDatabase(database)
    , m_startStepMs(stepMs)
    , m_database(database)
    , m_simulator(&m_database)
    , m_control(new TestControl(bus, QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), this))
{
    m_simulator.setStepInterval(stepMs);
    m_simulator.reload();
    connect(&m_simulator, &InstallSimulator::sigStartInstall, this, &PackageDaemon::sigStartInstall);
    connect(&m_simulator, &InstallSimulator::sigIntallProgress, this, &PackageDaemon::sigIntallProgress);
    connect(&m_simulator, &InstallSimulator::sigInstallPackageFromHook, this, &PackageDaemon::sigInstallPackageFromHook);
    connect(&m_simulator, &InstallSimulator::sigStartPurge, this, &PackageDaemon::sigStartPurge);
    connect(&m_simulator, &InstallSimulator::sigRemoveProgress, this, &PackageDaemon::sigRemoveProgress);
    connect(&m_simulator, &InstallSimulator::sigRemovePackageFromHook, this, &PackageDaemon::sigRemovePackageFromHook);
    connect(&m_simulator, &InstallSimulator::sigPauseFinished, this, &PackageDaemon::sigPauseFinished);
    connect(&m_simulator, &InstallSimulator::sigCancelInstall, this, &PackageDaemon::sigCancelInstall);
    connect(&m_simulator, &InstallSimulator::sigLocalOnTheShelvesAppChanged, this,
            &PackageDaemon::sigLocalOnTheShelvesAppChanged);
    m_control->setConfigureHandler([this](const QString &key, const QVariant &value) { return configure(key, value); });
    m_control->setResetHandler([this]() { reset(); });
}

PackageDaemon::~PackageDaemon() = default;

bool PackageDaemon::registerOnBus()
{
    // The adaptor has to be a child of the exported object, since registerObject exports adaptors
    // by default and finds them among the children. The parent link also makes this object its
    // owner.
    new PackageDaemonAdaptor(this);
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this)) {
        qCWarning(logStandin()) << "Register daemon object failed:" << m_bus.lastError().message();
        return false;
    }
    return m_control->registerOnBus();
}

// Structured settings arrive as JSON text inside the variant. For those parsed here, text that is
// not a JSON object becomes an empty object, in which the required fields are then missing.
QString PackageDaemon::configure(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("stepInterval")) {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok || ms <= 0)
            return QStringLiteral("stepInterval needs a positive number of milliseconds");
        m_simulator.setStepInterval(ms);
        return {};
    }
    if (key == QLatin1String("packages")) {
        // Parsed into a local first, so a bad fixture leaves the running database and operations
        // alone. A good one replaces the live database but not the startup copy, so reset() still
        // goes back to the packages given at startup.
        PackageDatabase database;
        QString error;
        if (!PackageDatabase::fromJson(value.toString().toUtf8(), &database, &error))
            return error;
        m_database = database;
        // Has to follow the assignment, because reload() takes the interrupted operations from the
        // database.
        m_simulator.reload();
        return {};
    }
    if (key == QLatin1String("failOperation")) {
        const QJsonObject failure = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        const QString package = failure.value(QStringLiteral("package")).toString();
        if (package.isEmpty()
            || !m_simulator.scriptFailure(package, failure.value(QStringLiteral("phase")).toString(),
                                          failure.value(QStringLiteral("code")).toInt(),
                                          failure.value(QStringLiteral("message")).toString()))
            return QStringLiteral("failOperation needs {\"package\", \"phase\": download|install|remove}");
        return {};
    }
    if (key == QLatin1String("runningOperation")) {
        const QJsonObject running = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        // Optional new pace for the whole simulator, not just this package. A missing, zero or
        // negative value keeps the current one.
        const int stepMs = running.value(QStringLiteral("stepInterval")).toInt(0);
        if (stepMs > 0)
            m_simulator.setStepInterval(stepMs);
        if (!m_simulator.run(running.value(QStringLiteral("id")).toString(QStringLiteral("orvane-ware-loft")),
                             running.value(QStringLiteral("package")).toString(),
                             running.value(QStringLiteral("phase")).toString(),
                             running.value(QStringLiteral("downloadedSize")).toInteger()))
            return QStringLiteral("runningOperation needs {\"package\", \"phase\": download|install}");
        return {};
    }
    if (key == QLatin1String("configNodeStatus")) {
        const QJsonObject report = QJsonDocument::fromJson(value.toString().toUtf8()).object();
        const QString node = report.value(QStringLiteral("node")).toString();
        // The status must be a JSON string: {"node":"keepArchives","status":"1"} passes, while a
        // bare 1 is refused.
        if (node.isEmpty() || !report.value(QStringLiteral("status")).isString())
            return QStringLiteral("configNodeStatus needs {\"node\", \"status\"} texts");
        // Sent at once and not stored, so GetConfigByNodeName() still returns the value held in
        // the database.
        Q_EMIT sigConfigNodeStatusChanged(node, report.value(QStringLiteral("status")).toString());
        return {};
    }
    if (key == QLatin1String("configurationOutput"))
        return emitConfigurationOutput(QJsonDocument::fromJson(value.toString().toUtf8()).object());
    if (key == QLatin1String("localUpgradeCheckRunning")) {
        m_localUpgradeCheckRunning = value.toBool();
        return {};
    }
    if (key == QLatin1String("quillonSupported")) {
        m_database.quillonSupported = value.toBool();
        return {};
    }
    return QStringLiteral("Unknown setting %1").arg(key);
}

// Emits the scripted output straight from this object, without the simulator, so no operation
// there advances or ends. An empty chunk list is accepted, which makes it possible to send the
// failure alone.
QString PackageDaemon::emitConfigurationOutput(const QJsonObject &script)
{
    const QString package = script.value(QStringLiteral("package")).toString();
    const QJsonValue chunks = script.value(QStringLiteral("chunks"));
    if (package.isEmpty() || !chunks.isArray())
        return QStringLiteral("configurationOutput needs {\"package\", \"chunks\": [texts]}");
    const QString id = script.value(QStringLiteral("id")).toString(QStringLiteral("orvane-ware-loft"));
    // Package tool output of the installation phase: no total, so the
    // package's status stays as it is.
    for (const QJsonValue &chunk : chunks.toArray()) {
        // The text is wrapped twice, so the chunk "Setting up" goes out as
        // {"detail":{"content":"Setting up"}}. A chunk that is not a string gives an empty
        // content.
        const QJsonObject detail{{QStringLiteral("content"), chunk.toString()}};
        const QJsonObject message{{QStringLiteral("detail"), detail}};
        Q_EMIT sigIntallProgress(id, package, 1, -1, 0,
                                 QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }
    // Sent after the chunks, so a client has the output before the failure. Unlike them it carries
    // a total, 100, with progress -1, and its message has code, output and error at the top level.
    if (script.value(QStringLiteral("failed")).toBool()) {
        const QJsonObject code{{QStringLiteral("code"), 502}};
        const QJsonObject failure{{QStringLiteral("code"), code},
                                  {QStringLiteral("output"), QStringLiteral("dpkg: error processing package")},
                                  {QStringLiteral("error"), QStringLiteral("configuration failed")}};
        Q_EMIT sigIntallProgress(id, package, 1, 100, -1,
                                 QString::fromUtf8(QJsonDocument(failure).toJson(QJsonDocument::Compact)));
    }
    return {};
}

// Drops the step interval, fixture and flag set by a test. The database is restored before
// reload(), which reads the interrupted operations from it.
void PackageDaemon::reset()
{
    m_localUpgradeCheckRunning = false;
    m_database = m_startDatabase;
    m_simulator.setStepInterval(m_startStepMs);
    m_simulator.reload();
}

// The interval is read when the answer is queued, so a later change of pace does not move it. With
// this object as context, the timer drops the call if the daemon is destroyed first. The emitter
// runs after the calling method has returned and must own what it uses.
void PackageDaemon::later(std::function<void()> emitter)
{
    QTimer::singleShot(m_simulator.stepInterval(), this, std::move(emitter));
}

bool PackageDaemon::isQuillonSupported() const
{
    return m_database.quillonSupported;
}

bool PackageDaemon::localUpgradeCheckStatus() const
{
    return m_localUpgradeCheckRunning;
}

void PackageDaemon::IntallPackage(const QString &id, const QString &appBriefInfoJson)
{
    answerCall(*m_control, *this, [&]() { m_simulator.install(id, appBriefInfoJson); });
}

void PackageDaemon::RemovePackage(const QString &id, const QString &packageName, const QString &appName)
{
    answerCall(*m_control, *this, [&]() { m_simulator.remove(id, packageName, appName); });
}

void PackageDaemon::PauseInstallPackage(const QString &id, const QString &packageName)
{
    answerCall(*m_control, *this, [&]() { m_simulator.pause(id, packageName); });
}

void PackageDaemon::PausePartAptTasks(const QString &id, const QStringList &packageNames)
{
    // The whole list is one bus call, so it passes the test control once. Packages are paused in
    // the order given, and an empty list does nothing.
    answerCall(*m_control, *this, [&]() {
        for (const QString &key : packageNames)
            m_simulator.pause(id, key);
    });
}

void PackageDaemon::CancelInstall(const QString &id, const QString &packageName)
{
    answerCall(*m_control, *this, [&]() { m_simulator.cancel(id, packageName); });
}

// Changes no package state; the call only passes through the test control.
void PackageDaemon::prepareToDeletePackage(const QString &, const QString &)
{
    answerCall(*m_control, *this, []() {});
}

void PackageDaemon::ClearPartHistoryInstalledPackageList(const QString &, const QStringList &packageNames)
{
    answerCall(*m_control, *this, [&]() { m_database.clearHistory(packageNames); });
}

void PackageDaemon::ConfigureInstallPackage(const QString &, const QString &, const QString &)
{
    answerCall(*m_control, *this, []() {});
}

void PackageDaemon::GetCpuAndBoardInfo()
{
    answerCall(*m_control, *this, [&]() {
        // The list is built now and captured by value, since the emitter runs after this method
        // has returned. A fixture change in between therefore does not alter the answer.
        later([this, list = m_database.hardwareList()]() { Q_EMIT sigGetCpuAndBoardInfoFinished(list); });
    });
}

void PackageDaemon::IsQSMainBoard()
{
    answerCall(*m_control, *this, [&]() {
        later([this, value = m_database.qsMainBoard]() { Q_EMIT sigGetIsQSMotherBoard(value); });
    });
}

void PackageDaemon::getLocalUpgradeCheckStatus()
{
    answerCall(*m_control, *this, [&]() {
        later([this, running = localUpgradeCheckStatus()]() { Q_EMIT sigGetLocalUpgradeCheckStatus(running); });
    });
}

void PackageDaemon::CheckAppUpgrade()
{
    answerCall(*m_control, *this, [&]() {
        // The signal goes out even when no update is found, then with an empty list, so a waiting
        // client still gets its answer.
        later([this, records = m_database.updatableRecords()]() { Q_EMIT sigLocalAppsUpgradeNotify(records); });
    });
}

void PackageDaemon::getCacheUpdateInfo()
{
    // Shares the whole path of CheckAppUpgrade(), including its answerCall. Another one here would
    // send a single bus call through the test control twice.
    CheckAppUpgrade();
}

void PackageDaemon::GetWineAutoStart()
{
    answerCall(*m_control, *this, [&]() {
        later([this, list = m_database.wineAutoStart]() { Q_EMIT WineAutoStartChanged(list); });
    });
}

void PackageDaemon::SetWineAutoStart(const QString &packageName, bool enabled)
{
    answerCall(*m_control, *this, [&]() {
        // Removing first keeps the package listed at most once: enabling it again moves it to the
        // end, and disabling an unlisted one changes nothing. The signal follows in each case.
        m_database.wineAutoStart.removeAll(packageName);
        if (enabled)
            m_database.wineAutoStart.append(packageName);
        later([this, list = m_database.wineAutoStart]() { Q_EMIT WineAutoStartChanged(list); });
    });
}

void PackageDaemon::saveHardWareInfo()
{
    answerCall(*m_control, *this, [&]() { later([this]() { Q_EMIT sigSaveAllHardWareFileFinished(); }); });
}

void PackageDaemon::setNiceAndPriority(int, int)
{
    answerCall(*m_control, *this, []() {});
}

void PackageDaemon::AptUpdateSource(bool)
{
    answerCall(*m_control, *this, []() {});
}

void PackageDaemon::setAgreeSign(const QString &value)
{
    answerCall(*m_control, *this, [&]() { m_database.agreeState = value; });
}

void PackageDaemon::setAgreeVersion(const QString &value)
{
    answerCall(*m_control, *this, [&]() { m_database.agreeVersion = value; });
}

QString PackageDaemon::GetConfigByNodeName(const QString &nodeName)
{
    return answerCall(*m_control, *this, [&]() {
        // The same value goes out twice, as the reply and one step later as a signal. An unknown
        // node gives an empty text in both.
        const QString value = m_database.config.value(nodeName);
        later([this, nodeName, value]() { Q_EMIT sigConfigNodeStatusChanged(nodeName, value); });
        return value;
    });
}

void PackageDaemon::SetConfigByNodeName(const QString &nodeName, const QString &value)
{
    answerCall(*m_control, *this, [&]() {
        // Stored before the signal is queued, so a read in between already returns the new value.
        m_database.config.insert(nodeName, value);
        later([this, nodeName, value]() { Q_EMIT sigConfigNodeStatusChanged(nodeName, value); });
    });
}

void PackageDaemon::SetSystemProxy(const QString &, const QString &)
{
    // Recorded; what a daemon does with a user's proxy environment is its own matter.
    answerCall(*m_control, *this, []() {});
}

QStringList PackageDaemon::GetPackageDesktopFile(const QString &packageName)
{
    return answerCall(*m_control, *this, [&]() { return m_database.desktopFiles(packageName); });
}

QString PackageDaemon::GetLocalPackageInfo(const QString &packageName)
{
    return answerCall(*m_control, *this, [&]() { return m_database.localPackageInfo(packageName); });
}

QStringList PackageDaemon::GetLocalPackageList()
{
    return answerCall(*m_control, *this, [&]() { return m_database.localPackageList(); });
}

QStringList PackageDaemon::GetLocalOnTheShelvesAppInfo()
{
    return answerCall(*m_control, *this, [&]() { return m_database.onTheShelvesRecords(); });
}

// The flag has no influence here. Packages that the store does not offer are left out, so the
// answer can be shorter than the list asked for.
QStringList PackageDaemon::GetPackageLatestList(const QStringList &packageNames, bool)
{
    return answerCall(*m_control, *this, [&]() { return m_database.latestRecords(packageNames); });
}

QStringList PackageDaemon::GetHistoryInstalledPackageList()
{
    return answerCall(*m_control, *this, [&]() { return m_database.historyTexts(); });
}

QStringList PackageDaemon::GetAptOperationList()
{
    return answerCall(*m_control, *this, [&]() { return m_simulator.operationTexts(); });
}

QString PackageDaemon::GetPackageAptOperationInfo(const QString &packageName)
{
    return answerCall(*m_control, *this, [&]() { return m_simulator.operationText(packageName); });
}

QString PackageDaemon::GetAgreeState()
{
    return answerCall(*m_control, *this, [&]() { return m_database.agreeState; });
}

QString PackageDaemon::GetAgreeVersion()
{
    return answerCall(*m_control, *this, [&]() { return m_database.agreeVersion; });
}
