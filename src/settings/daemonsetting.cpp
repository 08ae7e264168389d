/*
 * Builds the settings model from a JSON description held in the compiled-in resource, joins it to
 * a storage backend, and opens the archive folder on request. initDSettings() loads the model,
 * then initBackend() tells the backend its keys, attaches it and syncs. Both objects are held
 * through QPointer, so code that uses them has to expect null, before loading as well as after a
 * failed load.
 */
#include "settings/daemonsetting.h"

#include "common/logging.h"
#include "common/systempaths.h"
#include "common/toolrunner.h"
#include "settings/customdaemonsettingsbackend.h"

#include <rvk/core/dsettings.h>

#include <QThreadPool>
#include <QTimer>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initSettingsResources()
{
    Q_INIT_RESOURCE(dsettings);
}

namespace {

const QString kSettingsDescription = QStringLiteral(":/dsettings/settings.json");

} // namespace

DaemonSetting *DaemonSetting::instance()
{
    return CSingleton<DaemonSetting>::getInstace();
}

DaemonSetting::DaemonSetting(QObject *parent)
    : QObject(parent)
    , m_openPathTimer(new QTimer(this))
    , m_confirmTimeoutMs(CustomDaemonSettingsBackend::kDefaultConfirmTimeoutMs)
{
    // Single-shot, so that isActive() turns false after one interval; a repeating timer would
    // block openPath() for good.
    m_openPathTimer->setSingleShot(true);
}

DaemonSetting::~DaemonSetting()
{
    CSingleton<DaemonSetting>::forget(this);
    // The QPointers turn null if their objects were deleted elsewhere, hence the checks.
    if (m_backend)
        m_backend->deleteLater();
    if (m_dSettings)
        m_dSettings->deleteLater();
}

void DaemonSetting::initDSettings()
{
    // The ":/" path resolves only once the resource is registered, so this comes before the read.
    initSettingsResources();
    if (m_dSettings)
        m_dSettings->deleteLater();
    m_dSettings = Rvk::Core::DSettings::fromJsonFile(kSettingsDescription);
    if (!m_dSettings) {
        qCCritical(logMain()) << "The settings description" << kSettingsDescription << "cannot be read";
        // initBackend() dereferences m_dSettings, so a failed load has to stop here.
        return;
    }
    initBackend();
    connect(m_dSettings, &Rvk::Core::DSettings::valueChanged, this, &DaemonSetting::slotValueChanged,
            Qt::UniqueConnection);
}

void DaemonSetting::initBackend()
{
    auto *backend = new CustomDaemonSettingsBackend();
    backend->setConfirmTimeoutMs(m_confirmTimeoutMs);
    QMap<QString, QVariant> options;
    for (const QPointer<Rvk::Core::DSettingsOption> &option : m_dSettings->options()) {
        QVariantMap entry;
        // Each entry pairs the option's "backend" text with its value as a bool, read before the
        // new backend is attached.
        entry.insert(QStringLiteral("backend"), option->data(QStringLiteral("backend")).toString());
        entry.insert(QStringLiteral("default"), option->value().toBool());
        options.insert(option->key(), entry);
    }
    // Handed over before setBackend() and sync(), so the backend has its keys when the model first
    // turns to it.
    backend->initKeyAndDefaultValue(options);
    m_dSettings->setBackend(backend);
    m_dSettings->sync();
    // m_backend still names the previous backend here, so it is released before the assignment
    // overwrites it.
    if (m_backend)
        m_backend->deleteLater();
    m_backend = backend;
}

Rvk::Core::DSettings *DaemonSetting::dSettings() const
{
    return m_dSettings;
}

CustomDaemonSettingsBackend *DaemonSetting::backend() const
{
    return m_backend;
}

void DaemonSetting::openPath()
{
    // With the default 800 ms, a call at 0 opens the folder, one at 500 is dropped without
    // extending the wait, and one at 900 opens it again.
    if (m_openPathTimer->isActive())
        return;
    m_openPathTimer->start(m_openPathGuardMs);
    const ToolRunner::Command command = ToolRunner::command(
        Utils::ExternalTool::XdgOpen, {SystemPaths::resolve(QString::fromLatin1(SystemPaths::kDaemonArchivesDir))});
    // The command is captured by copy and "this" not at all, so the worker may outlast both this
    // call and the object.
    QThreadPool::globalInstance()->start([command]() {
        const ToolRunner::Result result = ToolRunner::run(command);
        if (!result.started)
            qCWarning(logMain()) << "Cannot open the archive folder:" << command.program << result.errorText;
    });
}

// Takes effect at the next openPath(); a guard already running keeps its old length.
void DaemonSetting::setOpenPathGuardMs(int ms)
{
    m_openPathGuardMs = ms;
}

void DaemonSetting::setConfirmTimeoutMs(int ms)
{
    m_confirmTimeoutMs = ms;
    if (m_backend)
        m_backend->setConfirmTimeoutMs(ms);
}

int DaemonSetting::confirmTimeoutMs() const
{
    return m_confirmTimeoutMs;
}

void DaemonSetting::slotValueChanged(const QString &key, const QVariant &value)
{
    Q_UNUSED(key)
    Q_UNUSED(value)
}

// The texts are filed under the translation context "QObject", so a lookup must use that context
// and the identical source text.
void GenerateSettingTranslate()
{
    Q_UNUSED(QObject::tr("Download Settings"));
    Q_UNUSED(QObject::tr("Do not show installed applications"));
    Q_UNUSED(QObject::tr("Create desktop icons once installed"));
    Q_UNUSED(QObject::tr("Through your account, sync download records"));
    Q_UNUSED(QObject::tr("Update Settings"));
    Q_UNUSED(QObject::tr("Auto download apps with newer versions if the network is idle"));
    Q_UNUSED(QObject::tr("Do not show the reminder of app updates"));
    Q_UNUSED(QObject::tr("After downloading the application, do not delete it and save it to"));
}
