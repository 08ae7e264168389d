/*
 * Shows the store's tabs as a list of icon rows with an update badge, and signals which tab to
 * open. setData turns the tabs into model rows holding a LeftMenuItem, asks the image cache for
 * their icons and selects the row of the router's current address. Icon bytes come back through
 * slotSvgDownLoadFinish and stay in the row, so that rowIcon can draw a normal or a white version.
 * m_emitOnChange decides whether a change of the current row may open a page: it is off from press
 * to release and while a row is selected by address.
 */
#include "mainwindow/leftmenulistview.h"

#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "process/localappupdatemanager.h"
#include "routing/urlmanager.h"

#include <QDomDocument>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QSvgRenderer>

namespace {

constexpr int kIconSide = 24;

// With no router the result is empty, which setData takes as no page being open yet.
QString currentAddress()
{
    UrlManager *router = UrlManager::instance();
    return router ? router->getCurrentUrl() : QString();
}

QPixmap svgPixmap(const QByteArray &svg)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QPixmap();
    QPixmap pixmap(kIconSide, kIconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// A bitmap icon in the selected row: its shape in white.
QPixmap whiteShape(const QPixmap &pixmap)
{
    QPixmap white = pixmap;
    QPainter painter(&white);
    // SourceIn keeps the alpha of the pixels already there and replaces their colour, so a
    // half-transparent edge turns into half-transparent white.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(white.rect(), Qt::white);
    return white;
}

// Bytes that don't parse as XML, such as a bitmap, give an empty array; rowIcon then falls back to
// whiteShape.
QByteArray filledWhite(const QByteArray &svg)
{
    QDomDocument document;
    if (!document.setContent(svg))
        return QByteArray();
    QDomElement root = document.documentElement();
    Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("fill"), QStringLiteral("#ffffff"));
    return document.toByteArray(1);
}

LeftMenuItem itemOf(const QModelIndex &index)
{
    return index.data(LeftMenuListview::kItemDataRole).value<LeftMenuItem>();
}

} // namespace

RedDotWidget::RedDotWidget(QWidget *parent)
    : QWidget(parent)
{
    // The badge lies over a row; letting the mouse through keeps the row clickable beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    updateSize();
}

RedDotWidget::~RedDotWidget() = default;

// The width can change with the count, so the list calls placeRedDot afterwards to keep the badge
// aligned to the right.
void RedDotWidget::setCount(int count)
{
    m_count = count;
    updateSize();
    update();
}

int RedDotWidget::count() const
{
    return m_count;
}

void RedDotWidget::updateSize()
{
    if (m_count > 99)
        setFixedSize(30, 16);
    else if (m_count < 10)
        setFixedSize(16, 16);
    else
        setFixedSize(24, 16);
}

void RedDotWidget::paintEvent(QPaintEvent *)
{
    // At zero the widget may still be visible but paints nothing, which is why isRedDotShown also
    // looks at the count.
    if (m_count <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    // Sizes come from updateSize: a count of 7 has a 16 x 16 square, so the ellipse is a circle;
    // 42 has 24 x 16, where a radius of 8, half the height, rounds the ends fully.
    if (m_count < 10)
        painter.drawEllipse(rect());
    else
        painter.drawRoundedRect(rect(), 8, 8, Qt::AbsoluteSize);
    painter.setPen(QColor(0xFF, 0xFF, 0xFF));
    painter.drawText(rect(), Qt::AlignCenter, m_count > 99 ? QStringLiteral("99+") : QString::number(m_count));
}

LeftMenuListview::LeftMenuListview(QWidget *parent)
    : Rvk::Widget::DListView(parent)
    , m_model(new QStandardItemModel(this))
{
    initUI();
    initConnections();
}

LeftMenuListview::~LeftMenuListview() = default;

void LeftMenuListview::initUI()
{
    setAccessibleName(QStringLiteral("LeftMenuListView"));
    setFixedWidth(200);
    // The margins leave 200 - 10 - 10 = 180 px, the width setData gives the rows.
    setViewportMargins(10, 0, 10, 0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(kIconSide, kIconSide));
    setItemSpacing(0);
    setModel(m_model);
}

void LeftMenuListview::initConnections()
{
    if (ImageManager *cache = CSingleton<ImageManager>::getInstace()) {
        connect(cache, &ImageManager::sigDownloadImageFinished, this,
                [this](const QString &url, const QSize &size, const QString &path, const QImage &) {
                    slotSvgDownLoadFinish(url, size, path);
                });
    }
    if (LocalAppUpdateManager *updates = LocalAppUpdateManager::instance())
        connect(updates, &LocalAppUpdateManager::sigUpdatableAppCountChanged, this,
                &LeftMenuListview::setUpgradableAppCount);
}

void LeftMenuListview::setData(const QList<StoreService::_TabDefData> &tabs)
{
    ImageManager *cache = CSingleton<ImageManager>::getInstace();
    m_redDotRow = -1;
    for (int i = 0; i < tabs.size(); ++i) {
        const StoreService::_TabDefData &tab = tabs.at(i);
        // An existing row is refilled rather than replaced, so its icon and its place as the
        // current row survive a rebuild.
        QStandardItem *item = m_model->item(i);
        if (!item) {
            item = new QStandardItem;
            m_model->setItem(i, 0, item);
        }
        item->setEditable(false);
        item->setText(tab.tab_name);
        QFont rowFont = font();
        rowFont.setPixelSize(15);
        item->setFont(rowFont);
        item->setSizeHint(QSize(180, kRowHeight));
        LeftMenuItem record = item->data(kItemDataRole).value<LeftMenuItem>();
        // A new icon address makes the old bytes wrong; once they are cleared,
        // updateItemIconBySelected skips the row until the new icon arrives.
        if (record.iconUrl != tab.tab_icon_url) {
            record.iconData.clear();
            record.selectedIconData.clear();
            item->setIcon(QIcon());
        }
        record.tabUri = tab.uri;
        record.tabName = tab.tab_name;
        record.iconUrl = tab.tab_icon_url;
        record.externalLinkInfo = tab.external_link_info;
        item->setData(QVariant::fromValue(record), kItemDataRole);
        item->setData(QStringLiteral("LeftMenuListViewItem_%1").arg(i), Qt::AccessibleTextRole);
        item->setData(tab.tab_name, Qt::AccessibleDescriptionRole);
        if (tab.uri == QLatin1String("tab/update"))
            m_redDotRow = i;
        // Asked for after the record is stored, because slotSvgDownLoadFinish finds its rows by
        // the address in that record.
        if (cache && !tab.tab_icon_url.isEmpty())
            cache->downloadImageUrl(tab.tab_icon_url, QSize(0, 0));
    }
    if (m_model->rowCount() > tabs.size())
        m_model->removeRows(int(tabs.size()), m_model->rowCount() - int(tabs.size()));

    // One badge, on the updates row, whatever row it has now.
    if (m_redDotRow >= 0) {
        if (!m_redDot)
            m_redDot = new RedDotWidget(viewport());
        DBussMessageStorer *store = CSingleton<DBussMessageStorer>::existingInstance();
        m_redDot->setCount(store ? store->getUpdatableAppMapCount() : 0);
        // Applies the remembered switch to a badge that is new or was hidden by a list without an
        // updates row.
        setUpdateAppsNotNotify(m_updatesNotNotify);
    } else if (m_redDot) {
        m_redDot->hide();
    }
    placeRedDot();

    if (tabs.isEmpty())
        return;
    // Selecting row 0 directly goes through currentChanged and can open its page;
    // setCurrentSelectByUrl marks a row without opening it.
    const QString address = currentAddress();
    if (address.isEmpty())
        setCurrentIndex(m_model->index(0, 0));
    else
        setCurrentSelectByUrl(address);
}

void LeftMenuListview::setCurrentSelectByUrl(const QString &url)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        const LeftMenuItem record = itemOf(index);
        // Without the isEmpty test, an empty address would match the first tab that has no
        // external link.
        if (record.tabUri == url || (!record.externalLinkInfo.uri.isEmpty() && record.externalLinkInfo.uri == url)) {
            m_emitOnChange = false;
            setCurrentIndex(index);
            // currentChanged leaves the icons alone while the flag is off, so they are redrawn
            // here.
            updateItemIconBySelected(index);
            m_emitOnChange = true;
            return;
        }
    }
}

QPixmap LeftMenuListview::rowIcon(const LeftMenuItem &item, bool selected) const
{
    QPixmap normal = svgPixmap(item.iconData);
    if (normal.isNull()) {
        normal.loadFromData(item.iconData);
        if (!normal.isNull())
            normal = normal.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (!selected || normal.isNull())
        return normal;
    const QPixmap white = svgPixmap(item.selectedIconData);
    return white.isNull() ? whiteShape(normal) : white;
}

void LeftMenuListview::updateItemIconBySelected(const QModelIndex &index)
{
    // In this mode slotSvgDownLoadFinish sets the icon itself and stores no bytes, so there is no
    // white version to switch to.
    if (Utils::getBIsYoungster())
        return;
    // Going through the whole list means the row that loses its white icon need not be known. An
    // invalid index leaves no row white.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        const LeftMenuItem record = item->data(kItemDataRole).value<LeftMenuItem>();
        if (record.iconData.isEmpty())
            continue;
        item->setIcon(QIcon(rowIcon(record, index.isValid() && row == index.row())));
    }
}

void LeftMenuListview::slotSvgDownLoadFinish(QString url, QSize, QString strSvgPath)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        LeftMenuItem record = item->data(kItemDataRole).value<LeftMenuItem>();
        if (record.iconUrl != url)
            continue;
        if (Utils::getBIsYoungster()) {
            item->setIcon(QIcon(Utils::renderSVG(strSvgPath, QSize(kIconSide, kIconSide))));
            continue;
        }
        QFile file(strSvgPath);
        // Other matching rows would read the same path, so there is no point in going on.
        if (!file.open(QIODevice::ReadOnly))
            return;
        record.iconData = file.readAll();
        record.selectedIconData = filledWhite(record.iconData);
        item->setData(QVariant::fromValue(record), kItemDataRole);
        item->setIcon(QIcon(rowIcon(record, currentIndex().row() == row)));
        // Tabs may share an icon; the cache answers its address once.
    }
}

void LeftMenuListview::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The flag holds back the icons and the signal; the base class still gets the change below.
    if (m_emitOnChange && current.isValid()) {
        const LeftMenuItem record = itemOf(current);
        const QString address = currentAddress();
        PerformanceLogManager::clickLeftMenuItem(record.tabUri, record.tabName);
        qCDebug(logMain()) << "LeftMenuListView current changed:" << LogText::cut(record.tabUri)
                           << LogText::cut(address)
                           << LogText::address(record.externalLinkInfo.uri)
                           << record.externalLinkInfo.open_with;
        updateItemIconBySelected(current);
        if (record.tabUri != address)
            Q_EMIT currentContentChanged(record.tabUri, record.externalLinkInfo);
    }
    Rvk::Widget::DListView::currentChanged(current, previous);
}

void LeftMenuListview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Must be off before the base class handles the press, since that can change the current row
    // and would open its page at once.
    m_emitOnChange = false;
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid())
        updateItemIconBySelected(under);
    Rvk::Widget::DListView::mousePressEvent(event);
}

void LeftMenuListview::mouseMoveEvent(QMouseEvent *event)
{
    // Hovering ends here. A drag with the left button alone moves the white icon to the row under
    // the pointer.
    if (event->buttons() != Qt::LeftButton)
        return;
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid())
        updateItemIconBySelected(under);
    Rvk::Widget::DListView::mouseMoveEvent(event);
}

void LeftMenuListview::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_emitOnChange = true;
    // The row became current during the press, so the view reports no change on release; this call
    // opens it. It also returns the white icon to the current row if the drag ended elsewhere.
    currentChanged(currentIndex(), currentIndex());
    Rvk::Widget::DListView::mouseReleaseEvent(event);
}

void LeftMenuListview::setUpgradableAppCount(int upgradableAppCount)
{
    qCDebug(logMain()) << "Current upgradable apps count:" << upgradableAppCount;
    // There is no badge until setData meets an updates tab; setData then reads the count from the
    // store.
    if (m_redDot)
        m_redDot->setCount(upgradableAppCount);
    placeRedDot();
}

void LeftMenuListview::setUpdateAppsNotNotify(bool notNotify)
{
    qCDebug(logMain()) << "Set update apps not notify:" << (notNotify ? "true" : "false")
                       << (m_updatesNotNotify ? "true" : "false");
    m_updatesNotNotify = notNotify;
    if (m_redDot) {
        m_redDot->setVisible(!notNotify && m_redDotRow >= 0);
        placeRedDot();
        viewport()->update();
    }
}

QStandardItemModel *LeftMenuListview::model() const
{
    return m_model;
}

RedDotWidget *LeftMenuListview::redDot() const
{
    return m_redDot;
}

bool LeftMenuListview::isRedDotShown() const
{
    // isHidden, unlike isVisible, doesn't depend on the parents being on screen, so the answer
    // holds before the window is shown.
    return m_redDot && !m_redDot->isHidden() && m_redDot->count() > 0;
}

void LeftMenuListview::placeRedDot()
{
    if (!m_redDot || m_redDotRow < 0)
        return;
    // Both the rectangle and the badge use viewport coordinates. For a row 180 x 40 at the origin
    // and a 16 x 16 badge, x = 179 - 16 - 8 = 155 and y = 19 - 8 + 1 = 12, which leaves 12 px
    // above and below.
    const QRect row = visualRect(m_model->index(m_redDotRow, 0));
    m_redDot->move(row.right() - m_redDot->width() - 8, row.center().y() - m_redDot->height() / 2 + 1);
}

void LeftMenuListview::resizeEvent(QResizeEvent *event)
{
    Rvk::Widget::DListView::resizeEvent(event);
    placeRedDot();
}

void LeftMenuListview::updateGeometries()
{
    Rvk::Widget::DListView::updateGeometries();
    placeRedDot();
}
