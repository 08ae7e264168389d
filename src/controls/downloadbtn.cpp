/*
 * Makes the inherited action area fill the whole widget, without margins, styles it once in the
 * constructor, and afterwards only switches it to its ring to show progress.
 */
#include "controls/downloadbtn.h"

#include "controls/rightcontrolwidget.h"

#include <QVBoxLayout>

DownloadBtn::DownloadBtn(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignRight | Qt::AlignTop, DetailPageKind, parent)
{
    setAccessibleName(QStringLiteral("DownloadBtn"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    RightControlWidget *area = rightControlWidget();
    area->setPushButtonIsFollowActiveColor();
    area->setButtonSize(QSize(72, 28));
    area->setInstallInfoLabelFontPixelSize(12);
    area->setInstallInfoLabelMargin(QMargins(0, 8, 0, 0));
    layout->addWidget(area);
}

DownloadBtn::~DownloadBtn() = default;

// `progress` goes to the ring as given, with no range check here; repeated calls set the same page
// and look again.
void DownloadBtn::onSetCurrentProgress(int progress)
{
    setRightControlWidgetStatus(RingPage);
    rightControlWidget()->setProgressValue(progress);
    rightControlWidget()->setIsInstall(false);
}
