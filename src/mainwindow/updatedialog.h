#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dabstractdialog.h>

class AppDownLoadBtn;
class QAbstractButton;
class ClientUpdateCheck;
class ImageItem;
class QLabel;
class QPushButton;

// The client's self-update dialog: a check for a newer client version on
// demand, and the offer of one with the client's own update button. It
// keeps its state between showings; closing it after "Up to date" returns
// it to the start.
class UpdateDialog : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    enum State {
        Initial = 0,
        Checking = 1,
        UpToDate = 2,
        NewVersion = 3,
        // The daemon failed or had nothing: the check button offers a retry.
        CouldNotCheck = 4,
    };
    Q_ENUM(State)

    // `check` runs the dialog's own checks; it must outlive the dialog.
    UpdateDialog(ClientUpdateCheck *check, QWidget *parent = nullptr);
    ~UpdateDialog() override;

    // With `isNeed`, the dialog takes the record and offers it (state 3);
    // no sigIsNeedUpdate. Without, nothing happens.
    void checkWareLoftInfo(bool isNeed, const StoreService::_AppBriefInfo &latest);
    // Applies the current state's texts, picture and buttons.
    void updateLayout();

    State state() const { return m_state; }
    StoreService::_AppBriefInfo record() const { return m_record; }

    // Parts the tests look at.
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *checkButton() const { return m_checkButton; }
    AppDownLoadBtn *updateButton() const { return m_updateButton; }
    QAbstractButton *closeButton() const;

Q_SIGNALS:
    // The dialog's own check found a newer version.
    void sigIsNeedUpdate(bool isNeed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onCloseBtnClick();
    void onCheckUpdateBtnClick();

private:
    void initUI();
    void initConnect();
    void applyColours();
    void offer(const StoreService::_AppBriefInfo &latest);
    // A ClientUpdateCheck::Outcome of the dialog's own check.
    void onCheckAnswer(int outcome, const StoreService::_AppBriefInfo &latest);

    QAbstractButton *m_closeButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
    AppDownLoadBtn *m_updateButton = nullptr;
    State m_state = Initial;
    StoreService::_AppBriefInfo m_record;
    QPushButton *m_checkButton = nullptr;
    ImageItem *m_picture = nullptr;
    ClientUpdateCheck *m_check = nullptr;
};
