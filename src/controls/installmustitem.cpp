/*
 * Builds a row of fixed height and keeps its selection box in step with the package's status. A
 * status reaches setCheckBoxStatus() in three ways: update() asks the hub for it,
 * updateWithStastus() is handed one, and the hub's checkCurrentStatus signal names a package whose
 * status is then looked up. That rule decides through allowSelection() whether the box can be
 * used. Picks and withdrawals leave the row as itemSelected, after m_selected has been filled anew
 * from appData().
 */
#include "controls/installmustitem.h"

#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "controls/ringprogressbar.h"
#include "dbus/dbussignalreceiversig.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kHeight = 81;

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

} // namespace

InstallMustItem::InstallMustItem(StoreService::_AppBriefInfo app, QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignRight | Qt::AlignVCenter, StorePageKind, parent)
{
    initUI();
    // clicked() comes from a click and not from setChecked(), so the code paths that change the
    // box themselves have to emit itemSelected on their own.
    connect(m_checkBox, &QCheckBox::clicked, this, &InstallMustItem::onCheckboxClicked);
    connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this, &InstallMustItem::onCheckCurrentStatus);
    setAppData(app);
}

InstallMustItem::~InstallMustItem() = default;

void InstallMustItem::initUI()
{
    setAccessibleName(QStringLiteral("InstallMustItem"));
    setContentsMargins(0, upLineSpcing, 0, 0);
    setFixedHeight(kHeight);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);

    m_checkBox = AppRowParts::selectionBox(this);
    m_checkBox->setAccessibleName(QStringLiteral("InstallMustItemChildCheckBox"));
    // The box sits 2 px below the ring's middle.
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_checkBox, m_checkBox->sizeHint().height() - 4));
    mainRow->addSpacing(8);
    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_icon, 40));
    mainRow->addSpacing(20);

    m_nameLabel = AppRowParts::label(this, 14, false);
    m_introLabel = AppRowParts::label(this, 12, false);
    QHBoxLayout *firstRow =
        AppRowParts::textsBesideActionArea(m_nameLabel, m_introLabel, rightControlWidget(), Qt::AlignVCenter);
    firstRow->setSpacing(0);

    m_bottomLine = AppRowParts::bottomLine(this);
    m_gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
    mainRow->addLayout(AppRowParts::columnOverLine({firstRow}, m_gap, m_bottomLine), 1);
    AppRowParts::colourTexts(this, m_nameLabel, {m_introLabel});
}

bool InstallMustItem::event(QEvent *event)
{
    // The labels do not exist until initUI() has made them, and an earlier event goes straight to
    // the base. The text colours are set explicitly, so a new palette needs them worked out again.
    if (m_nameLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        AppRowParts::colourTexts(this, m_nameLabel, {m_introLabel});
    return AppControlBaseWidget::event(event);
}

void InstallMustItem::showTexts()
{
    const StoreService::_AppBriefInfo app = appData();
    m_nameLabel->setText(app.name);
    m_introLabel->setText(app.brief_info);
    m_icon->setImage(app.icon_url, QSize());
}

void InstallMustItem::applyInfoText()
{
    const StoreService::_AppBriefInfo app = appData();
    // The purchase note wins over the copywriting: a record with inAppPayment 1 shows "In-App
    // Purchase" even while copywriting is enabled. With neither, an empty string clears what an
    // earlier record left.
    if (app.inAppPayment != 0)
        rightControlWidget()->setInstallInfoLabelText(tr("In-App Purchase"));
    else
        rightControlWidget()->setInstallInfoLabelText(m_copywriting ? app.copywriting : QString());
}

void InstallMustItem::update()
{
    if (!m_checkBox)
        return; // the base's first update, before the row is built
    showTexts();
    applyInfoText();
    setCheckBoxStatus(hub()->currentStatus(appData().package_name).status);
    // The status rule has to run first, because isEnabled() is its result: an installed package
    // with enable_mul_select 1 has a disabled box by now and is not picked. The signal goes out on
    // every update that gets here, even if the box was already checked, so receivers must accept
    // repeats.
    if (appData().enable_mul_select != 0 && m_checkBox->isEnabled()) {
        m_checkBox->setChecked(true);
        // itemSelected takes a non-const reference, so the record is copied into a member for the
        // signal to refer to.
        m_selected = appData();
        Q_EMIT itemSelected(true, m_selected);
    }
}

void InstallMustItem::updateWithStastus(const Status &status)
{
    showTexts();
    applyInfoText();
    setCheckBoxStatus(int(status));
}

void InstallMustItem::setCheckBoxStatus(int status)
{
    // Counts every run, including those whose status falls to the default branch and changes
    // nothing.
    ++m_ruleRuns;
    switch (status) {
    case Normal:
    case Waiting:
    case Downloading:
    case DownloadFailed:
    case InstallFailed:
    case Installing:
    case Removed:
    case Paused:
    case UpdateAvailable:
        allowSelection(true);
        break;
    // A failed removal belongs with the installed states and blocks selection, while a failed
    // download or install above leaves the box usable.
    case WaitingForRemoval:
    case Removing:
    case RemoveFailed:
    case Installed:
    case InstalledCantOpen:
        allowSelection(false);
        break;
    // A status outside both lists leaves the box as it was.
    default:
        break;
    }
}

void InstallMustItem::allowSelection(bool allowed)
{
    // The helper works on the box and the callbacks turn its outcome into signals: the first
    // passes on the enabled state, the second reports the current record as no longer selected.
    AppRowParts::applySelectionRule(
        m_checkBox, allowed, [this](bool on) { Q_EMIT sigCheckBoxEnableStatusChanged(on); },
        [this]() {
            m_selected = appData();
            Q_EMIT itemSelected(false, m_selected);
        });
}

void InstallMustItem::setCheckboxStatus(bool checked)
{
    if (!AppRowParts::setSelection(m_checkBox, checked))
        return;
    m_selected = appData();
    Q_EMIT itemSelected(checked, m_selected);
}

int InstallMustItem::getCheckBoxStatus() const
{
    // 3 lies outside Qt's check states, so a caller can tell a disabled box from an enabled,
    // unchecked one, which gives 0. An enabled, checked box gives 2.
    return m_checkBox->isEnabled() ? int(m_checkBox->checkState()) : 3;
}

int InstallMustItem::getIIsInitialized() const
{
    return m_ruleRuns;
}

void InstallMustItem::setEnableCopywriting(int enable)
{
    if (enable == m_copywriting)
        return;
    m_copywriting = enable;
    applyInfoText();
}

void InstallMustItem::onCheckboxClicked(bool isSelected)
{
    m_selected = appData();
    Q_EMIT itemSelected(isSelected, m_selected);
}

void InstallMustItem::onCheckCurrentStatus(QString packagename)
{
    // The signal reaches every connected row and carries only a name, so each row drops other
    // packages and asks the hub for the status itself.
    if (packagename == appData().package_name)
        setCheckBoxStatus(hub()->currentStatus(packagename).status);
}

void InstallMustItem::setBottomLineState(BottomState state)
{
    // The base takes the state first because handleHeight() reads it back through
    // bottomLineState().
    AppControlBaseWidget::setBottomLineState(state);
    handleHeight();
}

void InstallMustItem::handleHeight()
{
    const int state = int(bottomLineState());
    if (state == 1 || state == 2) {
        m_gap->changeSize(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(kHeight);
    } else if (state == 0) {
        // The gap and the fixed height shrink by the same amount, so the contents above keep their
        // room when the line's spacing goes.
        m_gap->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(kHeight - downLineSpcing);
    } else {
        return;
    }
    // A spacer's changeSize() does not tell the layout, which would go on using its cached sizes
    // without this.
    if (layout())
        layout()->invalidate();
}
