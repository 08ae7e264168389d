#pragma once

#include "controls/appcontrolbasewidget.h"

class AppTypeIdentifier;
class ApplicationTextLabel;
class ImageItem;
class QCheckBox;
class QSpacerItem;

// A row of the user's download-record page: selection box, icon, name,
// badges, introduction, package size, install time and an install control.
// The box may be used only while the application is not being downloaded
// or installed; each run of that rule is reported to the page.
class DownloadRecordItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    DownloadRecordItem(StoreService::_AppBriefInfo app, QWidget *parent = nullptr);
    ~DownloadRecordItem() override;

    // Nothing while the box is disabled or already so; else sets it and
    // reports sigItemSelected.
    void setCheckBoxStatus(bool checked);
    Qt::CheckState getCheckBoxStatus() const;
    QCheckBox *getCheckBox() const;

    using AppControlBaseWidget::update;
    void update() override;
    void updateWithStastus(const Status &status) override;
    void setBottomLineState(BottomState state) override;

    ApplicationTextLabel *sizeLabel() const { return m_sizeLabel; }
    ApplicationTextLabel *timeLabel() const { return m_timeLabel; }

Q_SIGNALS:
    void sigItemSelected(bool isSelect, StoreService::_AppBriefInfo &info);
    void sigCheckBoxEnableStatusChanged(bool isEnable);

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void onCheckboxClicked(bool isSelected);
    void onCheckCurrentStatus(QString packageName);

private:
    void initUI();
    void showRecord();
    void applyRule(int status);
    // Enables the box, or disables and clears it, telling the list.
    void allowSelection(bool allowed);
    void handleHeight();
    void applyColours();

    QCheckBox *m_checkBox = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    AppTypeIdentifier *m_platformBadge = nullptr;
    AppTypeIdentifier *m_formatBadge = nullptr;
    ApplicationTextLabel *m_introLabel = nullptr;
    ApplicationTextLabel *m_sizeLabel = nullptr;
    ApplicationTextLabel *m_timeLabel = nullptr;
    QSpacerItem *m_gap = nullptr;
    StoreService::_AppBriefInfo m_selected; // the record the signals carry
};
