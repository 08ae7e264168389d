/*
 * Shows one application as a list row and keeps its selection box in step with the application's
 * status. The update methods fill the labels from appData() and then run applyRule; the hub's
 * checkCurrentStatus signal runs the same rule alone. Changes of the selection, by click, by call
 * or by the rule, end in sigItemSelected, with m_selected refreshed from appData() just before.
 * The bottom line's state decides the row's height.
 */
#include "controls/downloadrecorditem.h"

#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/apptypebutton.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "controls/ringprogressbar.h"
#include "dbus/dbussignalreceiversig.h"
#include "display/utils_display.h"

#include <QCheckBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

DbusSignalReceiverSig *hub()
{
    return CSingleton<DbusSignalReceiverSig>::getInstace();
}

} // namespace

DownloadRecordItem::DownloadRecordItem(StoreService::_AppBriefInfo app, QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignHCenter, StorePageKind, parent)
{
    // Comes first, since the connections below need the box; the data comes last, when the widgets
    // that show it exist.
    initUI();
    connect(m_checkBox, &QCheckBox::clicked, this, &DownloadRecordItem::onCheckboxClicked);
    connect(hub(), &DbusSignalReceiverSig::checkCurrentStatus, this, &DownloadRecordItem::onCheckCurrentStatus);
    setAppData(app);
}

DownloadRecordItem::~DownloadRecordItem() = default;

void DownloadRecordItem::initUI()
{
    setContentsMargins(0, upLineSpcing, 0, 0);
    setMinimumWidth(250);
    setFixedHeight(102);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);

    m_checkBox = AppRowParts::selectionBox(this);
    // The box sits 2 px below the ring's middle.
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_checkBox, m_checkBox->sizeHint().height() - 4));
    mainRow->addSpacing(8);
    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_icon, 40));
    mainRow->addSpacing(20);

    m_nameLabel = AppRowParts::label(this, 14, true);
    m_platformBadge = new AppTypeIdentifier(AppTypeIdentifier::PackageMode(-1), this);
    m_formatBadge = new AppTypeIdentifier(AppTypeIdentifier::PkgInstallMode(0), this);
    QHBoxLayout *nameRow = AppRowParts::badgedNameRow(m_nameLabel, m_platformBadge, m_formatBadge);
    m_introLabel = AppRowParts::label(this, 12, true);
    m_introLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QHBoxLayout *firstRow = AppRowParts::textsBesideActionArea(nameRow, m_introLabel, rightControlWidget());

    m_sizeLabel = AppRowParts::label(this, 12, true);
    m_timeLabel = AppRowParts::label(this, 12, true);
    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, this);
    divider->setFixedSize(1, 10);
    auto *infoRow = new QHBoxLayout;
    infoRow->setContentsMargins(0, 10, 0, 0);
    infoRow->setSpacing(0);
    infoRow->addWidget(m_sizeLabel);
    infoRow->addSpacing(8);
    infoRow->addWidget(divider);
    infoRow->addSpacing(8);
    infoRow->addWidget(m_timeLabel);
    infoRow->addStretch();

    m_bottomLine = AppRowParts::bottomLine(this);
    m_gap = new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    mainRow->addLayout(AppRowParts::columnOverLine({firstRow, infoRow}, m_gap, m_bottomLine), 1);
    applyColours();
}

void DownloadRecordItem::applyColours()
{
    AppRowParts::colourTexts(this, m_nameLabel, {m_introLabel, m_sizeLabel, m_timeLabel});
}

bool DownloadRecordItem::event(QEvent *event)
{
    // m_timeLabel is the last of the coloured labels that initUI makes, so once it is set the
    // others exist too. Earlier palette events are only passed on.
    if (m_timeLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        applyColours();
    return AppControlBaseWidget::event(event);
}

// Everything but the install time, which only update() sets.
void DownloadRecordItem::showRecord()
{
    const StoreService::_AppBriefInfo app = appData();
    m_icon->setImage(app.icon_url, QSize());
    m_nameLabel->setText(app.name);
    m_introLabel->setText(app.brief_info);
    AppRowParts::showBadges(m_platformBadge, m_formatBadge, app);
    // Integer division: a size of 2048 is passed on as 2, and one below 1024 as 0. A size of 0
    // itself counts as not known.
    m_sizeLabel->setText(app.file_size != 0 ? Utils::transSize(app.file_size / 1024) : tr("Unknown"));
}

void DownloadRecordItem::update()
{
    if (!m_checkBox)
        return;
    showRecord();
    const QDateTime installed =
        QDateTime::fromString(appData().installedTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // An install time that is empty or does not match the pattern gives an invalid QDateTime and
    // shows as unknown.
    m_timeLabel->setText(tr("Time installed:") + QLatin1Char(' ')
                         + (installed.isValid() ? installed.toString(QStringLiteral("yyyy-MM-dd")) : tr("Unknown")));
    applyRule(hub()->currentStatus(appData().package_name).status);
}

// Takes the pushed status as it is instead of asking the hub, so the rule follows the push.
void DownloadRecordItem::updateWithStastus(const Status &status)
{
    showRecord();
    applyRule(int(status));
}

void DownloadRecordItem::applyRule(int status)
{
    switch (status) {
    case Normal:
    case DownloadFailed:
    case InstallFailed:
    case Installed:
    case Removed:
    case Paused:
    case UpdateAvailable:
    case InstalledCantOpen:
        allowSelection(true);
        break;
    case Waiting:
    case Downloading:
    case Installing:
        allowSelection(false);
        break;
    // Other statuses leave the box as it is, enabled or not.
    default:
        break;
    }
}

void DownloadRecordItem::allowSelection(bool allowed)
{
    AppRowParts::applySelectionRule(
        m_checkBox, allowed, [this](bool on) { Q_EMIT sigCheckBoxEnableStatusChanged(on); },
        [this]() {
            // The signal takes a non-const reference, so it needs a member to point at; a listener
            // that writes through it changes this copy.
            m_selected = appData();
            Q_EMIT sigItemSelected(false, m_selected);
        });
}

void DownloadRecordItem::setCheckBoxStatus(bool checked)
{
    // False means nothing changed, so no signal goes out. A real change is reported by hand, as
    // QCheckBox::clicked is sent for the user's clicks and not for changes from code.
    if (!AppRowParts::setSelection(m_checkBox, checked))
        return;
    m_selected = appData();
    Q_EMIT sigItemSelected(checked, m_selected);
}

Qt::CheckState DownloadRecordItem::getCheckBoxStatus() const
{
    return m_checkBox->checkState();
}

QCheckBox *DownloadRecordItem::getCheckBox() const
{
    return m_checkBox;
}

void DownloadRecordItem::onCheckboxClicked(bool isSelected)
{
    m_selected = appData();
    Q_EMIT sigItemSelected(isSelected, m_selected);
}

void DownloadRecordItem::onCheckCurrentStatus(QString packageName)
{
    // Each row hears the hub's signal for any package, so it picks out its own and then fetches
    // the status, which the signal does not carry.
    if (packageName == appData().package_name)
        applyRule(hub()->currentStatus(packageName).status);
}

void DownloadRecordItem::setBottomLineState(BottomState state)
{
    AppControlBaseWidget::setBottomLineState(state);
    handleHeight();
}

void DownloadRecordItem::handleHeight()
{
    const int state = int(bottomLineState());
    if (state == 1 || state == 2) {
        // The gap's 10 pixels are the difference of the two heights, 102 - 92, so the content
        // above it keeps the same room in both forms.
        m_gap->changeSize(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(102);
    } else if (state == 0) {
        m_gap->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
        setFixedHeight(92);
    } else {
        return;
    }
    // A layout does not notice a changed spacer by itself; without this it could go on using the
    // old gap.
    layout()->invalidate();
}
