#pragma once

#include "common/csingleton.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class CustomDaemonSettingsBackend;
class QTimer;

namespace Rvk {
namespace Core {
class DSettings;
}
} // namespace Rvk

// The process-wide settings model behind the settings dialog: the settings
// description ":/dsettings/settings.json" with a CustomDaemonSettingsBackend.
// Created on its first use on the GUI thread, without a parent, and empty
// until initDSettings(); deleted at quit, after which instance() is null.
class DaemonSetting : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultOpenPathGuardMs = 800;

    static DaemonSetting *instance();
    ~DaemonSetting() override;

    // Loads the description and gives it a new backend, which asks both
    // stores for their values. A second call replaces both.
    void initDSettings();
    // Null until initDSettings().
    Rvk::Core::DSettings *dSettings() const;
    CustomDaemonSettingsBackend *backend() const;

    // Opens the package daemon's archive folder in the file manager
    // ("xdg-open" on a worker thread); ignored while an earlier open is
    // within the guard time.
    void openPath();
    void setOpenPathGuardMs(int ms);
    // For the backends made from now on, and the current one.
    void setConfirmTimeoutMs(int ms);
    int confirmTimeoutMs() const;

public Q_SLOTS:
    void slotValueChanged(const QString &key, const QVariant &value);

private:
    friend class CSingleton<DaemonSetting>;
    explicit DaemonSetting(QObject *parent = nullptr);

    void initBackend();

    QPointer<Rvk::Core::DSettings> m_dSettings;
    QPointer<CustomDaemonSettingsBackend> m_backend;
    QTimer *m_openPathTimer; // child
    int m_openPathGuardMs = kDefaultOpenPathGuardMs;
    int m_confirmTimeoutMs;
};

// Hands the settings texts to the translation tools; nothing calls it.
void GenerateSettingTranslate();
