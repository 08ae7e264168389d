#pragma once

#include "common/storeenums.h"
#include "common/storeservice.h"
#include "common/appstatus.h"
#include "dbus/packagestatuscontrol.h"

#include <QMap>
#include <QString>
#include <QWidget>

// The download list: one row per package that is being, or has been,
// downloaded and installed. Rows are keyed by package key and follow the
// status hub's signals; the hub asks the list which packages have a row.
class DownLoadManager : public QWidget, public DownloadRowIndex
{
    Q_OBJECT
public:
    struct Row
    {
        StoreService::_AppBriefInfo app;
        EmDownloadState state = DlWaiting;
        AppStatus status;          // as the hub last announced it
        QWidget *item = nullptr;                // the row's widget, if shown
    };

    // The one download list, created with `parent` on the first call.
    static DownLoadManager *getInstance(QWidget *parent);
    ~DownLoadManager() override;

    // Sets package_version of every row whose record has package key `key`.
    void updateDlMgrItemVerInfo(QString key, QString version);
    // A copy of the rows by package key.
    QMap<QString, DownLoadManager::Row> getMapAppItem() const;
    // The first row's record with package key `key`, else a default record
    // that carries only the key.
    StoreService::_AppBriefInfo getAppInfo(const QString &key) const;
    void removeWidget(const QString &key);

    bool hasDownloadRow(const QString &key) const override;
    StoreService::_AppBriefInfo downloadRowRecord(const QString &key) const override;

public Q_SLOTS:
    // Adds or updates the package's row in `state`, with its hub status.
    void addContent(StoreService::_AppBriefInfo app, EmDownloadState state);
    void onStatusChanged(QString key);
    void onRemoveSuccess(QString key);
    void slot_AppDataChanged(StoreService::_AppBriefInfo app);

private:
    explicit DownLoadManager(QWidget *parent = nullptr);

    QMap<QString, Row> m_rows;
    static DownLoadManager *m_instance;
};
