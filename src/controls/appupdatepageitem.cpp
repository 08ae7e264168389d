/*
 * Builds one row for an app that has an update and fills it from the brief info the base class
 * holds. The constructor creates the widgets before it stores the app, and update() copies the
 * stored app into the labels, badges and changelog block. The block reports its height through a
 * signal, from which the row sets its own height before passing the report on.
 */
#include "controls/appupdatepageitem.h"

#include "common/csingleton.h"
#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/apptypebutton.h"
#include "controls/expandabletextwidget.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

AppUpdatePageItem::AppUpdatePageItem(const StoreService::_AppBriefInfo &app, QWidget *parent)
    : AppControlBaseWidget(UpdateButton, Qt::AlignRight | Qt::AlignVCenter, UpdatesPageKind, parent)
{
    initUi();
    setAppData(app);
}

AppUpdatePageItem::~AppUpdatePageItem() = default;

void AppUpdatePageItem::initUi()
{
    setMinimumWidth(250);
    // Holds only until the changelog block first reports its height; the handler below then
    // replaces it.
    setFixedHeight(76);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(0);

    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 3, 0, 0);
    iconColumn->addWidget(m_icon);
    iconColumn->addStretch();
    mainRow->addLayout(iconColumn);

    m_nameLabel = AppRowParts::label(this, 14, true);
    m_nameLabel->setFixedHeight(19);
    // Both modes are only starting values: update() hands the two badges to showBadges() together
    // with the app.
    m_platformBadge = new AppTypeIdentifier(AppTypeIdentifier::PackageMode(-1), this);
    m_formatBadge = new AppTypeIdentifier(AppTypeIdentifier::PkgInstallMode(0), this);
    QHBoxLayout *nameRow = AppRowParts::badgedNameRow(m_nameLabel, m_platformBadge, m_formatBadge);
    m_versionLabel = AppRowParts::label(this, 12, true);
    m_versionLabel->setFixedHeight(17);
    QHBoxLayout *firstRow = AppRowParts::textsBesideActionArea(nameRow, m_versionLabel, rightControlWidget(), {},
                                                               Qt::AlignRight | Qt::AlignVCenter);

    m_changelog = new ExpandableTextWidget(this, {});
    m_bottomLine = new AppLineLabel(AppLineLabel::HorizontalLine, this);
    m_bottomLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(20, 0, 0, 0);
    textColumn->setSpacing(0);
    textColumn->addLayout(firstRow);
    textColumn->addSpacing(16);
    textColumn->addWidget(m_changelog);
    textColumn->addStretch();
    textColumn->addWidget(m_bottomLine);
    // The stretch of 1 gives the text column all the width that the icon column does not need.
    mainRow->addLayout(textColumn, 1);
    AppRowParts::colourTexts(this, m_nameLabel, {m_versionLabel});

    connect(m_changelog, &ExpandableTextWidget::currentHeightChanged, this, [this](int height) {
        // The row is 81 pixels taller than its block, so a block of 40 makes a row of 121. The
        // signal carries the block's height, not the row's; m_minHeight is set before it goes out,
        // so a slot calling minHeight() already reads the new value.
        setFixedHeight(height + 81);
        m_minHeight = height + 81;
        Q_EMIT heightChanged(height);
    });
    update();
}

bool AppUpdatePageItem::event(QEvent *event)
{
    // The label is null until initUi() has made it, and events can arrive earlier.
    if (m_nameLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        AppRowParts::colourTexts(this, m_nameLabel, {m_versionLabel});
    return AppControlBaseWidget::event(event);
}

int AppUpdatePageItem::minHeight() const
{
    return m_minHeight;
}

QStringList AppUpdatePageItem::changelogLines(const QString &updateDesc)
{
    QString text = Utils::escapePlainText(updateDesc);
    if (text.isEmpty())
        text = tr("No changelog");
    // Turns a typed backslash and n into a real line break, so a description holding a\nb in that
    // form gives two lines. Empty parts are kept, so blank lines between paragraphs survive.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    return text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

void AppUpdatePageItem::update()
{
    // The block is the last of the widgets used here to be created, so testing it alone covers the
    // others. initUi() calls update() once more when all of them exist.
    if (!m_changelog)
        return;
    const StoreService::_AppBriefInfo app = appData();
    m_nameLabel->setText(app.name);
    const QString installed =
        CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap().value(app.package_name);
    // Passing both values to one arg() call replaces them in a single pass, so a percent sign
    // inside a version is not taken for a placeholder.
    m_versionLabel->setText(tr("Version %1 | Lastest Version %2").arg(installed, app.package_version));
    m_icon->setImage(app.icon_url, QSize());
    rightControlWidget()->setInstallInfoLabelText(app.inAppPayment != 0 ? tr("In-App Purchase") : QString());
    m_lines = changelogLines(app.update_desc);
    m_changelog->insertContent(m_lines);
    AppRowParts::showBadges(m_platformBadge, m_formatBadge, app);
}
