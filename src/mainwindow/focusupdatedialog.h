#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dabstractdialog.h>

class FocusDownLoadBtn;
class ImageItem;
class QAbstractButton;
class QLabel;
class QVBoxLayout;

// The forced-update dialog: once the store marks a newer client version as
// forced, every refused install of another package shows it again. It
// offers the client's own update; closing it only hides it.
class FocusUpdateDialog : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    explicit FocusUpdateDialog(QWidget *parent = nullptr);
    ~FocusUpdateDialog() override;

    // Takes the client's latest record and hands it to the update button.
    void setWareLoftData(const StoreService::_AppBriefInfo &latest);

    StoreService::_AppBriefInfo record() const { return m_record; }
    FocusDownLoadBtn *updateButton() const { return m_updateButton; }
    QAbstractButton *closeButton() const { return m_closeButton; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onCloseBtnClick();

private:
    void initUI();
    void initConnect();
    void applyColours();

    QAbstractButton *m_closeButton = nullptr;
    ImageItem *m_picture = nullptr;
    FocusDownLoadBtn *m_updateButton = nullptr;
    StoreService::_AppBriefInfo m_record;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_messageLabel = nullptr;
};
