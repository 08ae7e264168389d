#pragma once

#include "controls/appcontrolbasewidget.h"

// The install button of the detail views: an application control of the
// detail page kind that is nothing but its action area, a 72 × 28 button in
// the accent colour with the small information line under it. The status
// hub's pushes drive it as they drive every control.
class DownloadBtn : public AppControlBaseWidget
{
    Q_OBJECT
public:
    explicit DownloadBtn(QWidget *parent = nullptr);
    ~DownloadBtn() override;

public Q_SLOTS:
    // Shows the ring at `progress` with its download look.
    void onSetCurrentProgress(int progress);

Q_SIGNALS:
    // For listeners; the button itself never sends it.
    void downloadIsNoCenter();
};
