#pragma once

#include "controls/appcontrolbasewidget.h"

class ApplicationTextLabel;
class ImageItem;
class QCheckBox;
class QSpacerItem;

// A row of the essential-software card: icon, name, introduction, install
// control and a selection box that follows the package's status: installed
// applications and those being removed cannot be picked, and one the server
// marks for multiple selection is picked when the row is filled.
class InstallMustItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    InstallMustItem(StoreService::_AppBriefInfo app, QWidget *parent = nullptr);
    ~InstallMustItem() override;

    // Nothing while the box is disabled or already so; else sets it and
    // reports itemSelected.
    void setCheckboxStatus(bool checked);
    // 3 while the box is disabled, else its check state (0, 1, 2).
    int getCheckBoxStatus() const;
    // How often the status rule has run on this row.
    int getIIsInitialized() const;
    void setEnableCopywriting(int enable);

    using AppControlBaseWidget::update;
    void update() override;
    void updateWithStastus(const Status &status) override;
    void setBottomLineState(BottomState state) override;

    QCheckBox *checkBox() const { return m_checkBox; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *introLabel() const { return m_introLabel; }

Q_SIGNALS:
    void itemSelected(bool isSelect, StoreService::_AppBriefInfo &info);
    void sigCheckBoxEnableStatusChanged(bool isEnable);

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void onCheckboxClicked(bool isSelected);
    void onCheckCurrentStatus(QString packagename);

private:
    void initUI();
    void showTexts();
    void applyInfoText();
    void setCheckBoxStatus(int status);
    // Enables the box, or disables and clears it, telling the card.
    void allowSelection(bool allowed);
    void handleHeight();

    QCheckBox *m_checkBox = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_introLabel = nullptr;
    QSpacerItem *m_gap = nullptr;
    int m_copywriting = 0;
    int m_ruleRuns = 0;
    StoreService::_AppBriefInfo m_selected; // the record itemSelected carries
};
