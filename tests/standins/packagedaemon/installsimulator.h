#pragma once

#include "packagedatabase.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QTimer>

// Plays the daemon's package operations on the database, one step per tick of a shared timer:
// an install downloads (phase 0) and then installs (phase 1), a removal purges. Each report
// carries the client identity of the call that started, resumed or paused the operation.
class InstallSimulator : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDownloadSteps = 8;
    static constexpr int kInstallSteps = 4;
    static constexpr int kRemoveSteps = 3;

    explicit InstallSimulator(PackageDatabase *database, QObject *parent = nullptr);

    void setStepInterval(int ms);
    int stepInterval() const;

    // Makes the next run of the package fail in the phase ("download", "install" or "remove")
    // with this message text, or with a default message carrying code when message is empty.
    bool scriptFailure(const QString &key, const QString &phase, int code, const QString &message);

    void install(const QString &clientId, const QString &recordJson);
    // Runs the package's install as if started before this process: downloading from
    // `downloaded` bytes ("download") or installing ("install"), reporting from the next step.
    bool run(const QString &clientId, const QString &key, const QString &phase, qint64 downloaded);
    void remove(const QString &clientId, const QString &key, const QString &appName);
    void pause(const QString &clientId, const QString &key);
    void cancel(const QString &clientId, const QString &key);

    // PackageOperation JSON texts of every running or interrupted operation.
    QStringList operationTexts() const;
    // The operation of the package as PackageOperation JSON text, empty when there is none.
    QString operationText(const QString &key) const;

    // Drops every operation and scripted failure and takes the database's interrupted operations.
    void reload();

Q_SIGNALS:
    void sigStartInstall(const QString &id, const QString &packageName);
    void sigIntallProgress(const QString &id, const QString &packageName, int state, qlonglong total,
                           qlonglong progress, const QString &msg);
    void sigInstallPackageFromHook(const QString &packageName, const QString &packageVersion,
                                   const QString &packageSize, const QStringList &desktopList,
                                   const QString &channelId);
    void sigStartPurge(const QString &id, const QString &packageName);
    void sigRemoveProgress(const QString &id, const QString &packageName, bool issuccess);
    void sigRemovePackageFromHook(const QString &packageName);
    void sigPauseFinished(const QString &id, const QString &packageName);
    void sigCancelInstall(const QString &id, const QString &packageName);
    void sigLocalOnTheShelvesAppChanged(const QStringList &records);

private:
    enum class Stage { Queued, Download, Install, Paused, DownloadFailed, InstallFailed, PurgeQueued, Purging, Interrupted };

    struct Operation
    {
        Stage stage = Stage::Queued;
        QString clientId;
        QString key;
        QJsonObject record;
        QString version;
        qint64 total = 0;
        qint64 downloaded = 0;
        int step = 0;
        QJsonObject interrupted; // the fixture's text of an interrupted operation
    };

    struct Failure
    {
        QString phase;
        QString message;
    };

    void tick();
    void ensureTicking();
    bool advanceDownload(Operation &op);
    bool advanceInstall(Operation &op);
    bool advancePurge(Operation &op);
    void finishInstall(const Operation &op);
    bool takeFailure(const QString &key, const QString &phase, QString *message);
    QString progressMessage(const Operation &op, const QString &output) const;
    QJsonObject operationObject(const Operation &op) const;
    void addHistory(const Operation &op, const QString &operation, bool success);

    PackageDatabase *m_database;
    QTimer m_timer;
    QMap<QString, Operation> m_operations;
    QMap<QString, Failure> m_failures;
};
