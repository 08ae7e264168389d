/*
 * Lays out an installed application's row once, then refills it from two records: m_localApp
 * supplies the texts and the icon, the base's appData() the badges. initUI must run before
 * setAppData, because update() fills the widgets that initUI makes. A record comes in through
 * setAppData, which also takes the status, or through updateAppDataNotify, which merges a later
 * one and ends in updateAppData. Both paths finish in update().
 */
#include "controls/appmanagercarditem.h"

#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/apptypebutton.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "controls/ringprogressbar.h"
#include "dbus/dbussignalreceiversig.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>
#include <QVBoxLayout>

AppManagerCardItem::AppManagerCardItem(StoreService::_LocalAppBriefInfo app, QWidget *parent)
    : AppControlBaseWidget(UninstallButton, Qt::AlignRight, InstalledAppsPageKind, parent)
{
    initUI();
    setAppData(app);
}

AppManagerCardItem::~AppManagerCardItem() = default;

void AppManagerCardItem::initUI()
{
    setMinimumWidth(250);
    setFixedHeight(81);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, upLineSpcing, 0, 0);
    mainRow->setSpacing(20);

    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    mainRow->addLayout(AppRowParts::ringLevelColumn(m_icon, 40));

    m_nameLabel = AppRowParts::label(this, 14, true);
    // Both badges get start values here; update() hands them the real record through showBadges.
    m_platformBadge = new AppTypeIdentifier(AppTypeIdentifier::PackageMode(-1), this);
    m_formatBadge = new AppTypeIdentifier(AppTypeIdentifier::PkgInstallMode(0), this);
    QHBoxLayout *nameRow = AppRowParts::badgedNameRow(m_nameLabel, m_platformBadge, m_formatBadge);

    m_sizeLabel = AppRowParts::label(this, 12, true);
    m_dateLabel = AppRowParts::label(this, 12, true);
    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, this);
    divider->setFixedSize(1, 10);
    auto *infoRow = new QHBoxLayout;
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(8);
    infoRow->addWidget(m_sizeLabel);
    infoRow->addWidget(divider);
    infoRow->addWidget(m_dateLabel);
    infoRow->addStretch();

    QHBoxLayout *firstRow = AppRowParts::textsBesideActionArea(nameRow, infoRow, rightControlWidget());

    m_bottomLine = AppRowParts::bottomLine(this);
    auto *gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Stretch 1 gives this column the width left beside the icon, so the labels gain or lose room
    // as the row is resized.
    mainRow->addLayout(AppRowParts::columnOverLine({firstRow}, gap, m_bottomLine), 1);
    AppRowParts::colourTexts(this, m_nameLabel, {m_sizeLabel, m_dateLabel});
}

// initUI colours the texts once, so a palette change has to colour them again. The null test
// covers events that arrive before the labels are made.
bool AppManagerCardItem::event(QEvent *event)
{
    if (m_nameLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        AppRowParts::colourTexts(this, m_nameLabel, {m_sizeLabel, m_dateLabel});
    return AppControlBaseWidget::event(event);
}

void AppManagerCardItem::setAppData(const StoreService::_LocalAppBriefInfo &app)
{
    // Stored before the base is called, so that an update() reached from there already reads the
    // new record.
    m_localApp = app;
    setAccessibleDescription(app.package_name);
    // The base registers; the row shows the hub's status whatever its page
    // kind, so a removal under way shows at once.
    AppControlBaseWidget::setAppData(app);
    setStatus(CSingleton<DbusSignalReceiverSig>::getInstace()->currentStatus(app.package_name));
    update();
}

// Leaves the base's record alone, so the badges change only if the caller has given the base a new
// record first, as updateAppDataNotify does.
void AppManagerCardItem::updateAppData(const StoreService::_LocalAppBriefInfo &app)
{
    m_localApp = app;
    setAccessibleDescription(app.package_name);
    update();
}

void AppManagerCardItem::update()
{
    if (!m_nameLabel)
        return;
    const StoreService::_LocalAppBriefInfo &app = m_localApp;
    // The label ignores an empty text, so with neither a name nor a package name it would keep
    // what it showed before.
    m_nameLabel->setText(app.name.isEmpty() ? app.package_name : app.name);
    if (!app.icon_url.isEmpty()) {
        m_icon->setImage(app.icon_url, QSize());
    } else {
        const QIcon themed = QIcon::fromTheme(app.iconName);
        // A theme without an icon of that name yields a null QIcon, which would leave the place
        // blank.
        m_icon->setIcon(themed.isNull() ? QIcon::fromTheme(QStringLiteral("application-x-desktop")) : themed);
    }
    // A size of 0 counts as not known rather than as an empty application.
    m_sizeLabel->setText(app.installedSize != 0 ? Utils::transSize(app.installedSize) : tr("Unknown"));
    if (app.installTime.isNull()) {
        m_dateLabel->setText(tr("Time installed: unknown"));
    } else {
        const QString day = app.installTime.toString(QStringLiteral("yyyy-MM-dd"));
        // Compares calendar days, not elapsed hours: an application installed at 23:50 shows its
        // date at 00:10, once update() runs again.
        m_dateLabel->setText(day == Utils::getCurrentdate().toString(QStringLiteral("yyyy-MM-dd"))
                                 ? tr("Time installed: today")
                                 : tr("Time installed:") + QLatin1Char(' ') + day);
    }
    const StoreService::_AppBriefInfo record = appData();
    AppRowParts::showBadges(m_platformBadge, m_formatBadge, record);
}

void AppManagerCardItem::updateAppDataNotify(const StoreService::_AppBriefInfo &info, AppStatus status)
{
    // The installed entry keeps its own name and icon.
    StoreService::_AppBriefInfo kept = info;
    kept.name = appData().name;
    kept.icon_url = appData().icon_url;
    AppControlBaseWidget::updateAppDataNotify(kept, status);
    StoreService::_LocalAppBriefInfo local = m_localApp;
    // Assigns only the _AppBriefInfo part, so what _LocalAppBriefInfo adds keeps its value from
    // m_localApp. appData() is read after the base call to pick up the record the base holds by
    // then.
    static_cast<StoreService::_AppBriefInfo &>(local) = appData();
    updateAppData(local);
}
