/*
 * Builds one list row in code and fills it from an application record. The constructor makes the
 * widgets first and wires them afterwards; setAppData then stores the record, hands it to the
 * base, fetches the current status and calls update(), which writes the icon and texts. A click
 * travels the other way, from the switch through a lambda out as sigSwitchButtonClicked, and
 * nothing here acts on it. Palette changes come in through event() and only recolour the labels.
 */
#include "cards/wine_accelarate_card_item.h"

#include "cards/cardparts.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/approwparts.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/imageitem.h"
#include "controls/rightcontrolwidget.h"
#include "dbus/dbussignalreceiversig.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QVBoxLayout>

CustomSwitchButton::CustomSwitchButton(QWidget *parent)
    : Rvk::Widget::DSwitchButton(parent)
{
}

CustomSwitchButton::~CustomSwitchButton() = default;

// QWidget::setEnabled is not virtual, so a call through a QWidget pointer bypasses this one: it
// leaves m_clickEnabled as it was and really greys the switch.
void CustomSwitchButton::setEnabled(bool enabled)
{
    m_clickEnabled = enabled;
    if (enabled)
        QWidget::setEnabled(true);
}

void CustomSwitchButton::setDisabled(bool disabled)
{
    m_clickEnabled = !disabled;
    if (!disabled)
        QWidget::setEnabled(true);
}

// QAbstractButton toggles and emits clicked from its release handler, so not calling the base is
// enough to suppress both.
void CustomSwitchButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_clickEnabled) {
        Rvk::Widget::DSwitchButton::mouseReleaseEvent(event);
        return;
    }
    // The press made the button down; let it up without a toggle.
    setDown(false);
    event->accept();
}

namespace {

// Starts from the label's own font, so only the size changes and family and weight stay. Expanding
// lets the name take spare width, while Maximum keeps size and date no wider than their hint.
ApplicationTextLabel *textLabel(QWidget *parent, int pixelSize, QSizePolicy::Policy horizontal)
{
    auto *label = new ApplicationTextLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setSizePolicy(horizontal, QSizePolicy::Fixed);
    return label;
}

} // namespace

WineAccelarateCardItem::WineAccelarateCardItem(QWidget *parent)
    : AppControlBaseWidget(OpenButton, Qt::AlignLeft, InstalledAppsPageKind, parent)
{
    initUI();
    initConnections();
}

// Delegating first means the labels exist by the time setAppData fills them.
WineAccelarateCardItem::WineAccelarateCardItem(const StoreService::_LocalAppBriefInfo &data, QWidget *parent)
    : WineAccelarateCardItem(parent)
{
    setAppData(data);
}

WineAccelarateCardItem::~WineAccelarateCardItem() = default;

void WineAccelarateCardItem::initUI()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(250);
    setFixedHeight(64);
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addLayout(initLeftLayout());
    m_mainLayout->addSpacing(20);
    // The stretch of 1 gives this column all width left by the icon and the gap: at the minimum of
    // 250 that is 250 - 40 - 20 = 190 pixels.
    m_mainLayout->addLayout(initRightLayout(), 1);
    rightControlWidget()->hide();
    applyColours();
}

QLayout *WineAccelarateCardItem::initLeftLayout()
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addSpacing(2);
    m_iconItem = new ImageItem(this);
    m_iconItem->setFixedSize(40, 40);
    column->addWidget(m_iconItem);
    return column;
}

QLayout *WineAccelarateCardItem::initRightLayout()
{
    m_nameLabel = textLabel(this, 14, QSizePolicy::Expanding);
    m_sizeLabel = textLabel(this, 12, QSizePolicy::Maximum);
    m_sizeLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_installTimeLabel = textLabel(this, 12, QSizePolicy::Maximum);
    m_installTimeLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, this);
    divider->setFixedSize(1, 10);

    auto *info = new QHBoxLayout;
    info->setContentsMargins(0, 0, 0, 0);
    info->setSpacing(0);
    info->setAlignment(Qt::AlignLeft);
    info->addWidget(m_sizeLabel);
    info->addSpacing(8);
    info->addWidget(divider);
    info->addSpacing(8);
    info->addWidget(m_installTimeLabel);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->setAlignment(Qt::AlignTop);
    texts->addWidget(m_nameLabel);
    texts->addSpacing(4);
    texts->addLayout(info);

    m_switchButton = new CustomSwitchButton(this);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(texts);
    row->addStretch();
    row->addWidget(m_switchButton);

    m_bottomLine = AppRowParts::bottomLine(this);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);
    column->addLayout(row);
    column->addSpacing(16);
    column->addWidget(m_bottomLine);
    return column;
}

void WineAccelarateCardItem::initConnections()
{
    // Uses clicked rather than toggled, because setChecked from code does not emit clicked;
    // setting the switch from an answer therefore sends no new request. The package name is read
    // at click time from the base's record.
    connect(m_switchButton, &QAbstractButton::clicked, this, [this](bool checked) {
        Q_EMIT sigSwitchButtonClicked(appData().package_name, checked);
    });
}

void WineAccelarateCardItem::applyColours()
{
    // Black at 85 % and 45 % on a light window; the window's ink on a dark one.
    CardParts::setInkText(m_nameLabel, this, 0.85);
    CardParts::setInkText(m_sizeLabel, this, 0.45);
    CardParts::setInkText(m_installTimeLabel, this, 0.45);
}

bool WineAccelarateCardItem::event(QEvent *event)
{
    // A palette event may arrive before initRightLayout has made the labels, hence the null test.
    if (m_nameLabel && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        applyColours();
    return AppControlBaseWidget::event(event);
}

QWidget *WineAccelarateCardItem::bottomLine() const
{
    return m_bottomLine;
}

void WineAccelarateCardItem::setAppData(const StoreService::_LocalAppBriefInfo &data)
{
    m_localAppData = data;
    // The base takes the record and registers the row under its package.
    AppControlBaseWidget::setAppData(data);
    // Asks for the status at once, so a row created in the middle of an operation need not wait
    // for the next change to show it.
    setStatus(CSingleton<DbusSignalReceiverSig>::getInstace()->currentStatus(data.package_name));
    update();
}

// Changes only the local copy. The base's record, which names the package in click signals, stays
// as it was, so pass a record of the same package.
void WineAccelarateCardItem::updateAppData(const StoreService::_LocalAppBriefInfo &data)
{
    m_localAppData = data;
    update();
}

// Refills the contents and is not QWidget's repaint request. It reads m_localAppData alone, so
// that must be set beforehand.
void WineAccelarateCardItem::update()
{
    if (!m_nameLabel)
        return;
    const StoreService::_LocalAppBriefInfo &app = m_localAppData;
    m_nameLabel->setText(app.name.isEmpty() ? app.package_name : app.name);
    // An icon address wins over the theme icon.
    if (!app.icon_url.isEmpty()) {
        m_iconItem->setImage(app.icon_url, QSize(0, 0));
    } else {
        QIcon icon = QIcon::fromTheme(app.iconName);
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("application-x-desktop"));
        m_iconItem->setPixmap(icon.pixmap(m_iconItem->size(), QIcon::Normal, QIcon::Off));
    }
    // A size of 0 counts as not known, not as an empty package.
    m_sizeLabel->setText(app.installedSize != 0 ? Utils::transSize(app.installedSize) : QObject::tr("Unknown"));
    if (app.installTime.isNull()) {
        m_installTimeLabel->setText(QObject::tr("Time installed: unknown"));
        return;
    }
    // Compares whole days as text, so an install at 00:10 viewed at 23:50 the same day still reads
    // as today.
    const QString day = app.installTime.toString(QStringLiteral("yyyy-MM-dd"));
    m_installTimeLabel->setText(day == Utils::getCurrentdate().toString(QStringLiteral("yyyy-MM-dd"))
                                    ? QObject::tr("Time installed: today")
                                    : QObject::tr("Time installed:") + QLatin1Char(' ') + day);
}
