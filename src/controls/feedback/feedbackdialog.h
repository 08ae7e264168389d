#pragma once

#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"
#include "services/cwareloftuploadfilestask.h"

#include <rvk/widget/dblureffectwidget.h>

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPointer>
#include <QStringList>

class ApplicationTextLabel;
class CustomPushButton;
class CWareloftFeedbackAndReminderInterface;
class CWareloftUploadFilesManager;
class DbusSignalReceiverSig;
class DbusSignalSender;
class FeedBackComboxDialogItem;
class FeedBackWidgetItem;
class ImageUploadControlWidgetDiaLogItem;
class QCheckBox;
class QRCodeTextLabel;
class QTimer;
class ToolTipTextLabel;

namespace Rvk {
namespace Widget {
class DLabel;
class DWindowCloseButton;
} // namespace Widget
} // namespace Rvk

// The modal form through which the user sends feedback on one application
// (or on the client): a reason, a description, pictures, a contact, and
// consent to send the device's hardware description and log files along.
// Openers call clearData(), setAppInfo() and show(). One instance,
// CSingleton<FeedBackDialog>; its first user gives it the main window as
// parent, where the success message floats.
//
// With consent, the feedback the server accepted gets the logs: once the
// package daemon has written its hardware files after this dialog asked it
// to, the existing log files go as one archive through the upload pool, and
// the archive's key is attached to the feedback. Uploads and attaches have
// five tries each per feedback; a task ends once its key is attached or its
// tries are spent, so no log is sent twice. This goes on after the dialog
// has closed. GUI thread only.
class FeedBackDialog : public Rvk::Widget::DBlurEffectWidget
{
    Q_OBJECT
public:
    static constexpr int fixedWidth = 541;
    static constexpr int titleHeight = 48;
    static constexpr int titleMargin = 24;
    static constexpr int borderMargin = 24;
    static constexpr int appLabelTopSpacing = 4;
    static constexpr int appLabelBottomSpacing = 16;
    static constexpr int itemSpacing = 20;
    static constexpr int commitWarningSpacing = 8;
    static constexpr int buttonSpacing = 16;
    static constexpr int kAlertMs = 3000;

    struct _UploadLogTask
    {
        quint64 uploadRequestId = 0;
        quint64 updateRequestId = 0;
        int feedbackId = 0;
        QString fileKey;
        int uploadCount = 0;
        int updateCount = 0;
        QStringList files;
        bool filesCollected = false;
    };
    typedef _UploadLogTask UploadLogTask;

    // What the dialog talks to; a null member is the process's instance.
    struct Links
    {
        CWareloftFeedbackAndReminderInterface *client = nullptr;
        CWareloftUploadFilesManager *uploads = nullptr;
        DbusSignalReceiverSig *hub = nullptr;
        DbusSignalSender *sender = nullptr;
    };

    explicit FeedBackDialog(QWidget *parent = nullptr);
    FeedBackDialog(QWidget *parent, const Links &links);
    ~FeedBackDialog() override;

    // Shown as "Feedback on <name>", plain text; the record goes with the feedback.
    void setAppInfo(const StoreService::_AppBriefInfo &info);
    StoreService::_AppBriefInfo appInfo() const;
    // Empties every item and hides its bubble; the consent box and the
    // warning stay as they are.
    void clearData();
    void setCommitWarningVisible(bool visible);

    // The log files a consented feedback sends, those that exist then:
    // the client's log and the package daemon's log, database, disk and
    // memory descriptions, in this order.
    static QStringList logFilePaths();

    // For tests.
    ToolTipTextLabel *subjectLabel() const { return m_appLabel; }
    FeedBackComboxDialogItem *reasonItem() const { return m_reasonItem; }
    ImageUploadControlWidgetDiaLogItem *pictureItem() const { return m_pictureItem; }
    QList<FeedBackWidgetItem *> items() const { return m_items; }
    QCheckBox *consentBox() const { return m_consentBox; }
    QRCodeTextLabel *qrLabel() const { return m_qrLabel; }
    bool isCommitWarningVisible() const;
    CustomPushButton *submitButton() const { return m_submit; }
    CustomPushButton *cancelButton() const { return m_cancel; }
    Rvk::Widget::DWindowCloseButton *closeButton() const { return m_closeButton; }
    // Hides the bubbles after a submit attempt; tests end it themselves.
    QTimer *alertTimer() const { return m_alertTimer; }
    QMap<int, UploadLogTask> logTasks() const { return m_logTasks; }
    int heightWithoutPictures() const { return m_heightWithoutPictures; }

public Q_SLOTS:
    void slotImageWidgetHeightChanged(int height);
    void slotFeedbackTitleContentRequestFinished(qulonglong requestcount, StoreService::ServicesInterface ret,
                                                 QList<StoreService::Fedbak_Title> feedbackTitles,
                                                 QString feedbackQRCodeUrl);
    void slotSubmit();
    void slotPostMainFeedbackRequestFinished(qulonglong requestcount, int id, bool isNeedHardWare,
                                             StoreService::ServicesInterface ret);
    void slotSaveAllHardwareFileFinished();
    void postLogbyFeedBack(int iFeedBackId);
    void postLogbyFeedBackTask(UploadLogTask task);
    void updateLogbyFeedBackTask(UploadLogTask task);
    void slotUploadFileFinished(UploadFilesTaskStatus status, QString filePath, QString file_key,
                                qulonglong ireplycount);
    void slotUpdateFeedbackLogFileFinished(qulonglong requestcount, QString iFileKey, int iFeedBackId,
                                           StoreService::ServicesInterface ret);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void slotHasBlurWindowChanged();

private:
    void initUI();
    void initConnections();
    // Gathers the log files that exist now into the task.
    static void collectFiles(UploadLogTask &task);

    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    ToolTipTextLabel *m_appLabel = nullptr;
    FeedBackComboxDialogItem *m_reasonItem = nullptr;
    ImageUploadControlWidgetDiaLogItem *m_pictureItem = nullptr;
    QCheckBox *m_consentBox = nullptr;
    Rvk::Widget::DLabel *m_consentText = nullptr;
    QRCodeTextLabel *m_qrLabel = nullptr;
    Rvk::Widget::DLabel *m_warningIcon = nullptr;
    ToolTipTextLabel *m_warningText = nullptr;
    CustomPushButton *m_submit = nullptr;
    CustomPushButton *m_cancel = nullptr;
    QWidget *m_content = nullptr;
    QTimer *m_alertTimer = nullptr;
    QList<FeedBackWidgetItem *> m_items;
    StoreService::_AppBriefInfo m_appInfo;
    quint64 m_titleRequestId = 0;
    quint64 m_submitRequestId = 0;
    // A submit waits for its reply: Submit stays disabled until then.
    bool m_submitRunning = false;
    QMap<int, UploadLogTask> m_logTasks;
    // The daemon has written its hardware files since this dialog last asked.
    bool m_hardwareFilesSaved = false;
    int m_uploadMaxCount = 5;
    int m_heightWithoutPictures = 0;

    QPointer<CWareloftFeedbackAndReminderInterface> m_client;
    QPointer<CWareloftUploadFilesManager> m_uploads;
    QPointer<DbusSignalReceiverSig> m_hub;
    QPointer<DbusSignalSender> m_sender;
};

Q_DECLARE_METATYPE(FeedBackDialog::_UploadLogTask)
