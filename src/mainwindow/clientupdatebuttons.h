#pragma once

#include "controls/appcontrolbasewidget.h"

// The update buttons of the client's own package: ordinary install controls
// of the store-page kind, whose button follows the system's active colour.
// Given the client's latest record they show its package status and update
// it through the package daemon; the forced-update refusal never applies to
// the client's own key.

// The self-update dialog's button ("Updates", 100 x 30). It asks no parental
// approval: its installs carry false.
class AppDownLoadBtn : public AppControlBaseWidget
{
    Q_OBJECT
public:
    explicit AppDownLoadBtn(QWidget *parent = nullptr);
    ~AppDownLoadBtn() override;

    void setWareLoftData(const StoreService::_AppBriefInfo &app);
};

// The forced-update dialog's button ("Update Now", 100 x 28).
class FocusDownLoadBtn : public AppControlBaseWidget
{
    Q_OBJECT
public:
    explicit FocusDownLoadBtn(QWidget *parent = nullptr);
    ~FocusDownLoadBtn() override;

    void setWareLoftData(const StoreService::_AppBriefInfo &app);
};
