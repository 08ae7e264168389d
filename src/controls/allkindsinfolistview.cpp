/*
 * Shows categories as cells with an icon and a name, and reports which one is current. addData
 * asks the picture cache for each icon and appends a row that holds the name and the icon address.
 * When the cache answers, onSvgDownLoadFinish finds the rows by that address and stores the SVG
 * document in them, and the delegate then paints it in the colour of the cell's state. The cell
 * width lives both in the view's grid and in the delegate, so setStatus has to set the two
 * together.
 */
#include "controls/allkindsinfolistview.h"

#include "cache/imagemanager.h"
#include "common/csingleton.h"
#include "controls/inkcolour.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <rvk/widget/dstyle.h>

#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QToolTip>

namespace {

constexpr int kCellHeight = 40;
constexpr int kIconSide = 24;
constexpr int kIconLeft = 23;
constexpr int kTextLeft = 55;
constexpr int kTextRightGap = 14;
constexpr int kTextPixelSize = 15;

// An invalid index, or a row without such data, gives an empty name and a null document, which
// paint and helpEvent can both handle.
KindInfoData dataOf(const QModelIndex &index)
{
    return index.data(Qt::DisplayRole).value<KindInfoData>();
}

// The type test must come first: these three event types are QKeyEvent objects, which makes the
// cast below valid.
bool isUpOrDown(const QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

AllKindsInfoDelegate::AllKindsInfoDelegate(Rvk::Widget::DListView *view)
    : Rvk::Widget::DStyledItemDelegate(view)
    , m_view(view)
{
}

AllKindsInfoDelegate::~AllKindsInfoDelegate() = default;

void AllKindsInfoDelegate::setItemWidth(const int &width)
{
    m_itemWidth = width;
}

int AllKindsInfoDelegate::itemWidth() const
{
    return m_itemWidth;
}

QRect AllKindsInfoDelegate::iconRect(const QRect &cell)
{
    // Centred in height: a cell 40 high leaves 8 pixels above and below the icon.
    return QRect(cell.left() + kIconLeft, cell.top() + (cell.height() - kIconSide) / 2, kIconSide, kIconSide);
}

QRect AllKindsInfoDelegate::textRect(const QRect &cell, const QFont &font)
{
    QFont textFont = font;
    textFont.setPixelSize(kTextPixelSize);
    const int lineHeight = QFontMetrics(textFont).height();
    const int left = cell.left() + kTextLeft;
    const int right = cell.right() - kTextRightGap;
    // QRect::right() is left plus width minus 1. For a cell at 0 that is 200 wide it is 199, so
    // the text runs from 55 to 185 and is 130 wide.
    return QRect(left, cell.top() + (cell.height() - lineHeight) / 2, right - left, lineHeight);
}

QRect AllKindsInfoDelegate::hoverRect(const QRect &cell)
{
    // Leaves 15 pixels free on the left and 8 on the right, which together are the 23 taken from
    // the width.
    return QRect(cell.left() + 15, cell.top() + 1, cell.width() - 23, cell.height() - 2);
}

QColor AllKindsInfoDelegate::hoverColour(const QStyleOptionViewItem &option) const
{
    const QWidget *widget = option.widget ? option.widget : m_view;
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Active : QPalette::Disabled;
    QColor colour = option.palette.color(group, QPalette::ToolTipText);
    // Under a DStyle the generated brush replaces the plain palette colour; any other style keeps
    // the palette's. The alpha is set after both, so the face is faint either way.
    if (const auto *style = qobject_cast<const Rvk::Widget::DStyle *>(widget ? widget->style() : nullptr))
        colour = style->generatedBrush(&option, option.palette.brush(group, QPalette::ToolTipText), group,
                                       QPalette::ToolTipText)
                     .color();
    colour.setAlphaF(0.05f);
    return colour;
}

void AllKindsInfoDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its cells with one painter, so the hints, font and pen set here must not
    // reach the next cell.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    KindInfoData data = dataOf(index);
    const bool selected = option.state & QStyle::State_Selected;
    QPalette::ColorGroup group = QPalette::Disabled;
    if (option.state & QStyle::State_Enabled)
        group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QColor highlight = option.palette.color(group, QPalette::Highlight);
    // Black on a light list, white on a dark one.
    const QWidget *widget = option.widget ? option.widget : m_view;

    if (!data.iconDocument.isNull()) {
        // QDomDocument copies are shallow, so this is the same tree that the model holds. It may
        // still carry the colour of an earlier state, hence the recolouring before each rendering.
        SvgIcon::recolour(data.iconDocument, selected ? highlight : inkColour(widget));
        SvgIcon::render(data.iconDocument, painter, iconRect(option.rect));
    }

    QFont font = painter->font();
    font.setPixelSize(kTextPixelSize);
    painter->setFont(font);
    painter->setPen(selected ? highlight : inkColour(widget, 0.85));
    const QRect text = textRect(option.rect, font);
    // A name wider than the cell is cut with an ellipsis; the tool tip is built from the whole
    // name.
    const QString shown = QFontMetrics(font).elidedText(data.name, Qt::ElideRight, text.width());
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, shown);

    // Painted last, over icon and text, which stay readable because the face has only 5 percent
    // opacity.
    if (option.state & QStyle::State_MouseOver) {
        QPainterPath face;
        face.addRoundedRect(hoverRect(option.rect), 4, 4);
        painter->fillPath(face, hoverColour(option));
    }
    painter->restore();
}

QSize AllKindsInfoDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(m_itemWidth, kCellHeight);
}

bool AllKindsInfoDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip) {
        QToolTip::showText(event->globalPos(), Utils::getlineFeedString(dataOf(index).name), view);
        return true;
    }
    return Rvk::Widget::DStyledItemDelegate::helpEvent(event, view, option, index);
}

AllKindsInfoListview::AllKindsInfoListview(QWidget *parent)
    : AllKindsInfoListview(nullptr, parent)
{
}

AllKindsInfoListview::AllKindsInfoListview(ImageManager *cache, QWidget *parent)
    : Rvk::Widget::DListView(parent)
    , m_cache(cache ? cache : CSingleton<ImageManager>::getInstace())
{
    qRegisterMetaType<KindInfoData>("KindInfoData");
    setAccessibleName(QStringLiteral("AllKindsInfoListView"));
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setMouseTracking(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setStatus uses the delegate without a null check, so it is made here and lives as long as
    // the view, its parent.
    m_delegate = new AllKindsInfoDelegate(this);
    setItemDelegate(m_delegate);
    // The list filters its own events, which lets eventFilter drop a key before the view's key
    // handling sees it.
    installEventFilter(this);
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    // Queued, so an answer is handled from the event loop. If the cache answered while addData was
    // still asking, a direct call would come before the row was appended and find nothing to fill.
    if (m_cache)
        connect(m_cache, &ImageManager::sigDownloadImageFinished, this, &AllKindsInfoListview::onSvgDownLoadFinish,
                Qt::QueuedConnection);
}

AllKindsInfoListview::~AllKindsInfoListview() = default;

void AllKindsInfoListview::addData(QList<StoreService::_Total_Category> &categories)
{
    for (const StoreService::_Total_Category &category : categories) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        if (m_cache)
            m_cache->downloadImageUrl(category.image_url, QSize(0, 0));
        // The address is stored with the row because it is the only link between a later answer
        // and this row.
        item->setData(QVariant::fromValue(KindInfoData{QDomDocument(), category.name, category.image_url}),
                      Qt::DisplayRole);
        // The row count is read before the append, so the numbering starts at 0 and matches the
        // row.
        item->setData(QStringLiteral("AllKindsInfoListViewItem_%1").arg(m_model->rowCount()), Qt::AccessibleTextRole);
        item->setData(category.name, Qt::AccessibleDescriptionRole);
        m_model->appendRow(item);
    }
}

void AllKindsInfoListview::setStatus(int width)
{
    setGridSize(QSize(width, kCellHeight));
    m_delegate->setItemWidth(width);
}

void AllKindsInfoListview::setIsExpanded(bool expanded)
{
    // Used only by wheelEvent. The strip sets it to true while folded to one line and to false
    // while unfolded, the reverse of what the name suggests.
    m_expanded = expanded;
}

int AllKindsInfoListview::rowCount() const
{
    return m_model->rowCount();
}

QStandardItemModel *AllKindsInfoListview::model() const
{
    return m_model;
}

AllKindsInfoDelegate *AllKindsInfoListview::delegate() const
{
    return m_delegate;
}

void AllKindsInfoListview::onSvgDownLoadFinish(QString url, QSize iSize, QString strSvgPath)
{
    Q_UNUSED(iSize)
    QDomDocument document;
    bool read = false;
    // Several categories may share an icon: one answer fills them all.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem *item = m_model->item(row);
        KindInfoData data = item->data(Qt::DisplayRole).value<KindInfoData>();
        if (data.iconUrl != url)
            continue;
        // The file is read at the first matching row and only once, so an answer for a foreign
        // address costs no reading. If loading fails, the matching rows keep the icon data they
        // had.
        if (!read) {
            if (!SvgIcon::load(strSvgPath, document))
                return;
            read = true;
        }
        // Each row gets a deep copy. With a shared tree, recolouring the selected row would also
        // change the others that use this icon.
        data.iconDocument = document.cloneNode(true).toDocument();
        // The data above is a copy, so it has to be written back; this also tells the view to
        // repaint the row.
        item->setData(QVariant::fromValue(data), Qt::DisplayRole);
    }
}

bool AllKindsInfoListview::eventFilter(QObject *watched, QEvent *event)
{
    // One line of categories: Up and Down would only jump between lines.
    if (watched == this && isUpOrDown(event))
        return true;
    return Rvk::Widget::DListView::eventFilter(watched, event);
}

void AllKindsInfoListview::mousePressEvent(QMouseEvent *event)
{
    // Other buttons never reach the base class, so they cannot change the current row.
    if (event->button() != Qt::LeftButton)
        return;
    Rvk::Widget::DListView::mousePressEvent(event);
}

void AllKindsInfoListview::wheelEvent(QWheelEvent *event)
{
    if (m_expanded) {
        // Accepting the event keeps it from going on to the parent, so a page around the list does
        // not scroll either.
        event->accept();
        return;
    }
    Rvk::Widget::DListView::wheelEvent(event);
}

void AllKindsInfoListview::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Runs for a change made in code as well as for a click. With no earlier current row, previous
    // is invalid.
    Q_EMIT itemChanged(current, previous);
}
