#pragma once

#include "common/appstatus.h"
#include "common/storeenums.h"
#include "common/storeservice.h"
#include "dbus/dbusoperationrecords.h"
#include "dbus/packagestatuscontrol.h"

#include <rvk/widget/dabstractdialog.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class DownLoadManagerItem;
class ImageItem;
class QTimer;
class QVBoxLayout;
class ScrollArea;

namespace Rvk {
namespace Widget {
class DCommandLinkButton;
class DHorizontalLine;
class DLabel;
class DWindowCloseButton;
} // namespace Widget
} // namespace Rvk

// The download list: a small pop-up with one row per package key for every
// operation the client knows of (waiting, running, paused, failed and
// finished, the daemon's install history included), newest first. Rows
// follow the status hub; the list tells whether anything is in progress
// (installStart / installOver) and asks the main window for the delete
// confirmation (showChooseDeleteDialog). GUI thread only.
class DownLoadManager : public Rvk::Widget::DAbstractDialog, public DownloadRowIndex
{
    Q_OBJECT
public:
    // Which bottom buttons show: 0 Resume All and Clear history, 1 Pause All
    // and Clear history, 2 none, 3 Clear history only.
    using ControlBtnState = int;

    struct Row
    {
        StoreService::_AppBriefInfo app;   // the row's own record
        EmDownloadState state = DlWaiting; // the state last set on the row
        AppStatus status;                  // the hub's status when it was set
        DownLoadManagerItem *item = nullptr;
    };

    // The one download list, created on the first call with `parent`, or
    // with the owner window when `parent` is null.
    static DownLoadManager *getInstance(QWidget *parent);
    // The window the list belongs to, whoever asks for it first. Cheap: the
    // list itself is made on the first call of getInstance.
    static void setOwnerWindow(QWidget *window);
    ~DownLoadManager() override;

    static bool getCanPause(EmDownloadState state);
    static bool getCanAllPause(EmDownloadState state);
    static bool getCanStart(EmDownloadState state);
    static bool getCanInstallStart(EmDownloadState state);

    void removeWidget(const QString &packageKey);
    // The topmost row's record with that key, else a record carrying only the key.
    StoreService::_AppBriefInfo getAppInfo(const QString &packageKey) const;
    QMap<QString, DownLoadManager::Row> getMapAppItem() const;
    void updateDlMgrItemVerInfo(QString packageKey, QString version);
    void hideThis();
    // Adds the key to (or, with `remove`, drops it from) the in-flight list,
    // then announces whether anything is in progress.
    void handleAppDownloading(QString packageKey, bool remove);

    bool hasDownloadRow(const QString &key) const override;
    StoreService::_AppBriefInfo downloadRowRecord(const QString &key) const override;

    // For tests and pictures.
    QList<DownLoadManagerItem *> rows() const { return m_rows; }
    QStringList inFlight() const { return m_inFlight; }
    ControlBtnState controlBtnState() const { return m_btnState; }
    bool isEmptyStateShown() const;
    bool separatorShown(DownLoadManagerItem *row) const;
    QTimer *buttonTimer() const { return m_buttonTimer; }
    Rvk::Widget::DCommandLinkButton *resumeAllButton() const { return m_startAllBtn; }
    Rvk::Widget::DCommandLinkButton *pauseAllButton() const { return m_pauseAllBtn; }
    Rvk::Widget::DCommandLinkButton *clearButton() const { return m_clearBtn; }
    QString pendingDeleteKey() const { return m_pendingDeleteKey; }

Q_SIGNALS:
    void installStart();
    void installOver();
    void appStateChanged();
    void showChooseDeleteDialog();

public Q_SLOTS:
    void addContent(const StoreService::_AppBriefInfo &app, EmDownloadState state = DlWaiting);
    void onShowChooseDialog(const QString &packageKey);
    void slot_onAppChanged();
    void setControlBtnState(DownLoadManager::ControlBtnState state);
    // Resume All: the rows that can start, oldest first, as one batch through the install gate.
    void slot_onStartAllBtnClicked();
    void slot_onPauseAllBtnClicked();
    void slot_chooseDeleteDialoButtonClicked(int index, const QString &text);
    void slot_AppDataChanged(const StoreService::_AppBriefInfo &app);
    // The daemon's install history, as its query job delivers it.
    void onHistoryReceived(const QList<HistoryInstalledPackageInfo> &history);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void clearAppInfo();
    void onStatusChanged(QString packageKey);
    void onRemoveSuccess(QString packageKey);
    void getDownLoadHistory();

private:
    explicit DownLoadManager(QWidget *parent = nullptr);
    void initUi();
    void applyColours();
    void setEmptyStateVisible(bool visible);
    void hideBottomSeparator();
    void moveToTop(DownLoadManagerItem *row);
    // The row state a history entry stands for, after writing its status into
    // `status`; -1 for none, -2 to skip the entry altogether.
    int historyState(const HistoryInstalledPackageInfo &entry, AppStatus &status);

    QWidget *m_titleBar = nullptr;
    Rvk::Widget::DLabel *m_titleLabel = nullptr;
    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    ImageItem *m_emptyPicture = nullptr;
    Rvk::Widget::DLabel *m_emptyLabel = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    Rvk::Widget::DCommandLinkButton *m_clearBtn = nullptr;
    Rvk::Widget::DCommandLinkButton *m_startAllBtn = nullptr;
    Rvk::Widget::DCommandLinkButton *m_pauseAllBtn = nullptr;
    QList<DownLoadManagerItem *> m_rows;
    QMap<QString, Row> m_rowMap;
    QMap<DownLoadManagerItem *, Rvk::Widget::DHorizontalLine *> m_lines;
    QTimer *m_buttonTimer = nullptr;
    bool m_canClick = true;
    QStringList m_inFlight;
    QString m_pendingDeleteKey;
    ControlBtnState m_btnState = -1; // none applied yet

    static DownLoadManager *m_instance;
};
