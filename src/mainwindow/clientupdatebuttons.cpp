/*
 * Builds the two buttons that update the client's own package. Both constructors prepare the
 * inherited control area through the same helper and then put it into a layout of their own. The
 * package record comes later, through setWareLoftData, which hands it on to the base widget.
 */
#include "mainwindow/clientupdatebuttons.h"

#include "controls/rightcontrolwidget.h"

#include <QVBoxLayout>

namespace {

void setUpArea(RightControlWidget *area, const QString &text, const QSize &size)
{
    area->setPushButtonIsFollowActiveColor();
    area->setInitBtnText(text);
    area->setButtonSize(size);
}

} // namespace

AppDownLoadBtn::AppDownLoadBtn(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignCenter, StorePageKind, parent)
{
    setAccessibleName(QStringLiteral("AppDownloadButton"));
    setUpArea(rightControlWidget(), QObject::tr("Updates"), QSize(100, 30));
    // Set for this button alone; FocusDownLoadBtn keeps the base widget's default.
    setIsNeedCheckChildrenGuard(false);
    auto *layout = new QVBoxLayout(this);
    // Without margins the area fills the widget to its edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rightControlWidget());
}

AppDownLoadBtn::~AppDownLoadBtn() = default;

void AppDownLoadBtn::setWareLoftData(const StoreService::_AppBriefInfo &app)
{
    setAppData(app);
}

FocusDownLoadBtn::FocusDownLoadBtn(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignCenter, StorePageKind, parent)
{
    setUpArea(rightControlWidget(), QObject::tr("Update Now"), QSize(100, 28));
    // The style's default margins around the area.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rightControlWidget());
}

FocusDownLoadBtn::~FocusDownLoadBtn() = default;

void FocusDownLoadBtn::setWareLoftData(const StoreService::_AppBriefInfo &app)
{
    setAppData(app);
}
