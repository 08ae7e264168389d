/*
 * Shows one wish as a rounded card with the app's name, its status, its time and a link to delete
 * it. The constructor builds the labels and links, connects them and then calls setData, which
 * keeps the data for later clicks and decides whether the app counts as available. That one flag
 * governs both the "View" link and the badge drawn in the corner. Deleting only emits a signal
 * with the wish's id, while "View" opens the app's detail page.
 */
#include "page/wishlistitem.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/inapplinks.h"
#include "controls/inkcolour.h"
#include "dbus/dbusmessagestorer.h"
#include "dbus/packagedesktop.h"
#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initPageResources()
{
    Q_INIT_RESOURCE(pages);
}

namespace {

const QString kBadge = QStringLiteral(":/images/wish_list_finish.png");
constexpr int kStatusAvailable = 101;
constexpr int kStatusIncompatible = 103;

QFont fontOf(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

// The layout has no parent here; addLayout() in initUI hands it to the card's layout, which then
// owns it.
QHBoxLayout *line()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignLeft);
    return layout;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // All three groups are set, so the text keeps its colour when the window is inactive or the
    // widget disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The installed-version map is keyed by package key ("name:mode"); a wish
// names the package only.
bool isInstalled(const QString &pkgName)
{
    // The wish's name and each map key go through the same function, so the mode part of a key
    // does not spoil the comparison. An empty name counts as not installed.
    const QString name = Utils::ensurePackageName(pkgName);
    if (name.isEmpty())
        return false;
    const QMap<QString, QString> versions = CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageVersionMap();
    for (auto it = versions.cbegin(); it != versions.cend(); ++it) {
        if (Utils::ensurePackageName(it.key()) == name)
            return true;
    }
    return false;
}

} // namespace

WishListItem::WishListItem(const StoreService::_MyWishListData &data, QWidget *parent)
    : QWidget(parent)
{
    // The static initialiser runs once, for the first item made, and so before any item paints the
    // badge from these resources.
    static const bool resources = (initPageResources(), true);
    Q_UNUSED(resources)
    setAccessibleName(QStringLiteral("WishListItem"));
    initUI();
    initConnections();
    setData(data);
}

WishListItem::~WishListItem() = default;

void WishListItem::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop);

    QHBoxLayout *nameLine = line();
    m_nameLabel = new ApplicationTextLabel(this);
    m_nameLabel->setMinimumWidth(1);
    m_nameLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_nameLabel->setFont(fontOf(Utils::getBoldFont(), 14));
    nameLine->addWidget(m_nameLabel);
    // A label grows with its row otherwise, and "View" would stand at the
    // row's far end, under the badge.
    nameLine->addStretch(1);
    layout->addLayout(nameLine);

    QHBoxLayout *statusLine = line();
    m_statusLabel = new ApplicationTextLabel(this);
    m_statusLabel->setMinimumWidth(1);
    m_statusLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_statusLabel->setFont(fontOf(Utils::getRegularFont(), 14));
    m_viewLink = new NoBearigCommandLinkButton(QObject::tr("View"), this);
    m_viewLink->setAccessibleName(QStringLiteral("WishListItemViewLink"));
    m_viewLink->setFont(fontOf(Utils::getRegularFont(), 14));
    m_viewLink->hide();
    statusLine->addWidget(m_statusLabel);
    statusLine->addWidget(m_viewLink);
    statusLine->addStretch(1);
    layout->addLayout(statusLine);

    QHBoxLayout *timeLine = line();
    m_timeLabel = new Rvk::Widget::DLabel(this);
    // The time is shown literally; a label left to detect the format could take markup in it as
    // rich text.
    m_timeLabel->setTextFormat(Qt::PlainText);
    m_timeLabel->setFont(fontOf(Utils::getRegularFont(), 12));
    m_deleteLink = new GrayCommandLinkButton(QObject::tr("Delete"), this);
    m_deleteLink->setAccessibleName(QStringLiteral("WishListItemDeleteLink"));
    m_deleteLink->setFont(fontOf(Utils::getRegularFont(), 12));
    timeLine->addWidget(m_timeLabel);
    timeLine->addWidget(m_deleteLink);
    timeLine->addStretch(1);
    layout->addLayout(timeLine);
    applyColours();
}

void WishListItem::initConnections()
{
    // The id is read at the click, so after another setData the signal carries the new wish's id.
    connect(m_deleteLink, &QAbstractButton::clicked, this, [this] { Q_EMIT sigDeleteWishListItem(m_data.id); });
    connect(m_viewLink, &QAbstractButton::clicked, this, &WishListItem::openDetail);
}

void WishListItem::applyColours()
{
    setTextColour(m_nameLabel, inkColour(this, 0.85));
    setTextColour(m_statusLabel, inkColour(this, 0.85));
    setTextColour(m_timeLabel, inkColour(this, 0.45));
    m_deleteLink->setColor(inkColour(this, 0.45));
}

void WishListItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change can arrive before initUI has run. The delete link is the last of the
    // widgets applyColours touches to be created, so once it exists the labels do too.
    if (event->type() == QEvent::PaletteChange && m_deleteLink)
        applyColours();
}

// May be called again for the same item: the flag is reset first, then set from the status and the
// installed packages.
void WishListItem::setData(const StoreService::_MyWishListData &data)
{
    m_data = data;
    m_available = false;
    m_nameLabel->setText(data.appName);

    QString status;
    if (data.status == kStatusAvailable) {
        status = QObject::tr("This app is available now, go check it out");
        m_available = true;
    } else if (data.status == kStatusIncompatible) {
        status = QObject::tr("This app is available, but not compatible with your system");
    } else {
        status = QObject::tr("Looking for this app");
    }
    // Being installed overrides the server's status: a wish with status 103 whose package is
    // installed reads "Installed" and gets the "View" link and the badge.
    if (isInstalled(data.pkgName)) {
        status = QObject::tr("Installed");
        m_available = true;
    }
    m_statusLabel->setText(status);
    m_viewLink->setVisible(m_available);
    m_timeLabel->setText(data.createTime);
    // The labels repaint themselves, but the badge is drawn in paintEvent and needs this call to
    // appear or go.
    update();
}

void WishListItem::openDetail()
{
    // The name becomes part of the page address, so one that is not a valid package name is logged
    // and opens nothing.
    if (!PackageDesktop::isDpkgName(m_data.pkgName)) {
        qCWarning(logMain()) << "Wish list: no page for package name" << LogText::cut(m_data.pkgName);
        return;
    }
    InAppLinks::openPage(QStringLiteral("app_detail_info/%1").arg(m_data.pkgName));
}

void WishListItem::paintEvent(QPaintEvent *event)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    // Saving and restoring confines the rounded clip to the background, so the badge is not cut by
    // it.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkColour(this, 0.02));
    painter.drawRect(rect());
    painter.restore();

    if (m_available) {
        painter.save();
        // Turns the badge 11 degrees anticlockwise about the point (w - 57, h - 45); the second
        // translate restores widget coordinates for drawing. On a 300 by 120 card the pivot is
        // (243, 75) and the picture starts at (212, 54), reaching to 326 and 144 before the turn,
        // so its right and lower parts are cut off by the widget's edge.
        painter.translate(w - 57, h - 45);
        painter.rotate(-11);
        painter.translate(57 - w, 45 - h);
        painter.drawPixmap(QRect(w - 88, h - 66, 114, 90), QPixmap(kBadge));
        painter.restore();
    }
    painter.end();
    QWidget::paintEvent(event);
}
