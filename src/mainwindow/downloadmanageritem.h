#pragma once

#include "common/storeenums.h"
#include "common/storeservice.h"

#include <QMutex>
#include <QString>
#include <QWidget>

#include <functional>

class AppTipLabel;
class ApplicationTextLabel;
class ControlLabel;
class CustomPushButton;
class ImageItem;
class QHBoxLayout;
class ToolTipTextLabel;

namespace Rvk {
namespace Widget {
class DProgressBar;
class DSpinner;
} // namespace Widget
} // namespace Rvk

// One row of the download list: icon, name, status text, a thin progress
// bar and the actions of its state (pause, resume, retry, delete, Open,
// Update). The list sets the state from the status hub; the row's actions
// send daemon commands and wait for the hub's report.
class DownLoadManagerItem : public QWidget
{
    Q_OBJECT
public:
    DownLoadManagerItem(const StoreService::_AppBriefInfo &app, QWidget *parent);
    ~DownLoadManagerItem() override;

    void setAppState(EmDownloadState state);
    EmDownloadState getAppState() const;
    EmDownloadState getCurDownloadState() const;
    // Every fifth call measures the speed over the time since the last
    // measurement.
    void setValue(int progress, qint64 bytes);
    void setDownloadErrorMsg(const QString &message);
    // Installed size in KiB; negative sizes are ignored.
    void setPackagesize(qint64 size);
    qint64 packageSize() const;
    // Copies the record; the installed size stays the row's own.
    void setAppData(const StoreService::_AppBriefInfo &app);
    StoreService::_AppBriefInfo appData() const;
    void updateVerInfo(QString packageKey, QString version);
    // The delete confirmation's answer: 1 deletes; any other answer resumes
    // a row that was waiting or downloading, through the resume checks.
    void mesDialogCallBack(int index);

    void deleteDownload();
    void handleHoverBtnDisplay();
    void onCantOpenStatus();

    // Bytes gained per second over the last measurement.
    qint64 speed() const;
    // The clock the speed is measured with, in milliseconds.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    // The row's parts, for tests and pictures.
    ApplicationTextLabel *statusLabel() const { return m_statusLabel; }
    ToolTipTextLabel *errorMark() const { return m_errorMark; }
    CustomPushButton *openButton() const { return m_openButton; }
    CustomPushButton *updateButton() const { return m_updateButton; }
    ControlLabel *pauseIcon() const { return m_pauseIcon; }
    ControlLabel *playIcon() const { return m_playIcon; }
    ControlLabel *deleteIcon() const { return m_deleteIcon; }
    ControlLabel *restartIcon() const { return m_restartIcon; }
    Rvk::Widget::DSpinner *spinner() const { return m_spinner; }
    Rvk::Widget::DProgressBar *progressBar() const { return m_progressBar; }
    bool isHovered() const { return m_hovered; }
    // Sets the pointer state as the row's own tracking would.
    void setHovered(bool hovered);

Q_SIGNALS:
    void appItemUpdate(const StoreService::_AppBriefInfo &appInfo, EmDownloadState state);
    void showChooseDialog(const QString &packageName);

public Q_SLOTS:
    // Update, resume and retry go through the install gate; only resume and
    // retry record the install, and a resume without the checks still sends
    // from the event loop, not at once.
    void updateApp();
    void openApp();
    void clickedPauseSlot();
    void clickedPlaySlot(bool needCheckAllowInstall = true);
    void clickedDeleteSlot();
    void clickRestartSlot();

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void onDownloadStatusLabelHovered(bool isHovered);

private:
    void initUi();
    void applyColours();
    void showState();
    QString sizeText(bool unknownBelowOne) const;

    QHBoxLayout *m_mainLayout = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_statusLabel = nullptr;
    ToolTipTextLabel *m_errorMark = nullptr;
    AppTipLabel *m_statusTip = nullptr;
    CustomPushButton *m_openButton = nullptr;
    CustomPushButton *m_updateButton = nullptr;
    ControlLabel *m_pauseIcon = nullptr;
    ControlLabel *m_playIcon = nullptr;
    ControlLabel *m_deleteIcon = nullptr;
    ControlLabel *m_restartIcon = nullptr;
    Rvk::Widget::DSpinner *m_spinner = nullptr;
    Rvk::Widget::DProgressBar *m_progressBar = nullptr;
    int m_sampleCounter = 0;
    qint64 m_lastBytes = 0;
    qint64 m_lastSampleMs = 0;
    qint64 m_speed = 0;
    StoreService::_AppBriefInfo m_appData;
    EmDownloadState m_state = DlWaiting;
    int m_shownState = -1; // the state whose icons show; -1 before the first
    bool m_hovered = false;
    bool m_resumeMark = false;
    bool m_built = false;
    qint64 m_installedSizeKb = 0;
    QString m_errorMessage;
    Clock m_clock;
    QMutex m_mutex;
};
