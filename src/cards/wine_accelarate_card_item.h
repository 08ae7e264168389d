#pragma once

#include "common/storeservice.h"
#include "controls/appcontrolbasewidget.h"

#include <rvk/widget/dswitchbutton.h>

class ApplicationTextLabel;
class ImageItem;
class QHBoxLayout;
class QMouseEvent;

// The toolkit's switch that can refuse mouse clicks without looking
// disabled: while its clicks are off a mouse release neither toggles it nor
// emits clicked, and it keeps its enabled look. setEnabled and setDisabled
// here switch the clicks (they hide QWidget's); they never turn the widget
// itself off. Only the mouse release is held back.
class CustomSwitchButton : public Rvk::Widget::DSwitchButton
{
    Q_OBJECT
public:
    explicit CustomSwitchButton(QWidget *parent = nullptr);
    ~CustomSwitchButton() override;

    // Clicks on or off; true also enables the widget.
    void setEnabled(bool enabled);
    void setDisabled(bool disabled);
    bool isClickEnabled() const { return m_clickEnabled; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_clickEnabled = true;
};

// One row of the Wine start-up acceleration card: an installed Windows
// application's icon, name, installed size and install date, and the switch
// of its acceleration. The row only reports the user's clicks on the switch;
// the card decides what to send and sets the switch from the daemon's
// answer. The base's action area stays hidden. Registered with the status
// hub under its package while it holds one.
class WineAccelarateCardItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    explicit WineAccelarateCardItem(QWidget *parent = nullptr);
    WineAccelarateCardItem(const StoreService::_LocalAppBriefInfo &data, QWidget *parent);
    ~WineAccelarateCardItem() override;

    // Takes the application, registers the row with the hub and shows it.
    void setAppData(const StoreService::_LocalAppBriefInfo &data);
    // Takes the application without touching the hub.
    void updateAppData(const StoreService::_LocalAppBriefInfo &data);
    StoreService::_LocalAppBriefInfo localAppData() const { return m_localAppData; }
    using AppControlBaseWidget::setAppData;
    using AppControlBaseWidget::appData;
    // Refills icon, name, size and install date from the row's application.
    using AppControlBaseWidget::update;
    void update() override;

    CustomSwitchButton *switchButton() const { return m_switchButton; }
    ImageItem *iconItem() const { return m_iconItem; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *sizeLabel() const { return m_sizeLabel; }
    ApplicationTextLabel *installTimeLabel() const { return m_installTimeLabel; }
    QWidget *bottomLine() const;

Q_SIGNALS:
    // The user clicked the switch; `operate` is its new state.
    void sigSwitchButtonClicked(const QString &packageName, const bool &operate);

protected:
    bool event(QEvent *event) override;

private:
    void initUI();
    QLayout *initLeftLayout();
    QLayout *initRightLayout();
    void initConnections();
    void applyColours();

    ImageItem *m_iconItem = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_sizeLabel = nullptr;
    ApplicationTextLabel *m_installTimeLabel = nullptr;
    CustomSwitchButton *m_switchButton = nullptr;
    QHBoxLayout *m_mainLayout = nullptr;
    StoreService::_LocalAppBriefInfo m_localAppData;
};
