/*
 * Shows application completions in a pop-up and turns a mouse press or Enter into one of two
 * signals: open this application, or search the typed text. setSearchAnchorResult() stores the
 * results, fills the model in the same order and fixes the size; the delegate paints each row from
 * the record held in its item. Hovering and the arrow keys move one shared selection. A press or
 * Enter ends in onResultListClicked(), which maps the row back to the stored results, emits and
 * hides the pop-up.
 */
#include "mainwindow/searchcompletionwindow.h"

#include "common/utils.h"

#include <QHideEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QSvgRenderer>
#include <QVBoxLayout>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initSearchResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(search);
        return true;
    }();
    Q_UNUSED(done)
}

namespace {

constexpr int kMaxShownRows = 10;
constexpr int kRowPitch = 36;

} // namespace

// ---- SearchCompletionListView ----

SearchCompletionListView::SearchCompletionListView(QWidget *parent)
    : Rvk::Widget::DListView(parent)
{
    setSpacing(4);
    setFixedWidth(kWidth);
    setItemDelegate(new SearchCompletionDelegate(this));
}

SearchCompletionListView::~SearchCompletionListView() = default;

void SearchCompletionListView::mousePressEvent(QMouseEvent *event)
{
    // Set before the base class handles the press, because that handling calls setSelection(),
    // which reads the flag. A press of another button still selects the row but is not reported.
    m_leftPress = event->button() == Qt::LeftButton;
    Rvk::Widget::DListView::mousePressEvent(event);
}

void SearchCompletionListView::showEvent(QShowEvent *event)
{
    verticalScrollBar()->setValue(0);
    Rvk::Widget::DListView::showEvent(event);
}

void SearchCompletionListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags)
{
    Rvk::Widget::DListView::setSelection(rect, flags);
    // The selection also changes while the mouse is dragged, so the flag is dropped at the first
    // call and one left press gives at most one report.
    if (m_leftPress) {
        m_leftPress = false;
        Q_EMIT onClickSearchCompletionItem(indexAt(rect.topLeft()));
    }
}

// ---- SearchCompletionDelegate ----

SearchCompletionDelegate::SearchCompletionDelegate(QAbstractItemView *view)
    : Rvk::Widget::DStyledItemDelegate(view)
    , m_view(view)
{
    initSearchResources();
}

SearchCompletionDelegate::~SearchCompletionDelegate() = default;

QSize SearchCompletionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void SearchCompletionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!index.isValid()) {
        Rvk::Widget::DStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QVariant data = index.data(Qt::DisplayRole);
    const StoreService::_AppBriefInfo app = data.canConvert<StoreService::_AppBriefInfo>()
                                                ? data.value<StoreService::_AppBriefInfo>()
                                                : StoreService::_AppBriefInfo();
    QFont font;
    font.setPixelSize(13);
    painter->setFont(font);

    const QRect r = option.rect;
    if (option.state & QStyle::State_Selected) {
        QPainterPath face;
        face.addRoundedRect(QRectF(r), 5, 5);
        // The ink of the list's window, so the face shows on a dark one too.
        const bool dark = option.palette.color(QPalette::Window).lightness() < 128;
        painter->fillPath(face, dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 20));
    } else {
        painter->fillRect(r, QColor(255, 255, 255, 0));
    }
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->setPen(option.palette.brush(group, QPalette::ToolTipText).color());

    const QFontMetrics metrics(font);
    const int x = r.left();
    const int y = r.top();
    const int w = r.width();
    const int h = r.height();
    // Returns the width of the text as drawn, after eliding, so that an icon can follow right
    // behind a short name.
    const auto drawName = [&](int width) {
        const QString shown = metrics.elidedText(app.name, Qt::ElideRight, width);
        painter->drawText(QRect(x + 16, y, width, h), Qt::AlignLeft | Qt::AlignVCenter, shown);
        return metrics.horizontalAdvance(shown);
    };
    if (!app.package_name.isEmpty() && app.appType != 2) {
        drawName(w - 32);
    } else if (!app.package_name.isEmpty()) {
        // The name gets the row less 62 pixels: 16 before it, 8 between name and badge, 30 for the
        // badge and 8 after it. In a 254-pixel row a name of the full 192 puts the badge at 216 to
        // 246.
        const int advance = drawName(w - 62);
        QSvgRenderer badge(QStringLiteral(":/images/icon_vexa.svg"));
        badge.render(painter, QRectF(x + 24 + advance, y + (h - 14) / 2, 30, 14));
    } else {
        const int advance = drawName(w - 48);
        painter->drawPixmap(QRect(x + 24 + advance, y + (h - 16) / 2, 16, 16),
                            QPixmap(QStringLiteral(":/images/icon_16_start.png")));
    }
    painter->restore();
}

// ---- SearchCompletionWindow ----

SearchCompletionWindow::SearchCompletionWindow(QWidget *parent)
    : Rvk::Widget::DAbstractDialog(parent)
{
    setWindowFlags(Utils::isWayland() ? Qt::ToolTip : Qt::Tool);
    // Typing goes on in the search box while the pop-up shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setDisplayPosition(FollowsProgram);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_list = new SearchCompletionListView(this);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    // Without mouse tracking, entered() comes only while a button is held, and hovering would not
    // select a row.
    m_list->setMouseTracking(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_list);

    // Queued because the press is reported from inside the list's own mouse handling, while the
    // slot clears the selection and hides the window. It runs once that handling has returned.
    connect(m_list, &SearchCompletionListView::onClickSearchCompletionItem, this,
            &SearchCompletionWindow::onResultListClicked, Qt::QueuedConnection);
    connect(m_list, &QAbstractItemView::entered, this, &SearchCompletionWindow::onResultListEntered,
            Qt::QueuedConnection);
    setSearchAnchorResult({});
}

SearchCompletionWindow::~SearchCompletionWindow() = default;

QList<StoreService::_AppBriefInfo> SearchCompletionWindow::results() const
{
    return m_results;
}

int SearchCompletionWindow::currentRow() const
{
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.constFirst().row();
}

void SearchCompletionWindow::setCurrentRow(int row)
{
    // Only the list's own signals are held back; the selection model still emits, so the view
    // repaints the changed rows.
    const QSignalBlocker blocker(m_list);
    QItemSelectionModel *selection = m_list->selectionModel();
    // A row out of range clears the selection instead of being clamped, which goUp() and goDown()
    // rely on when they step past either end.
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    // With more than ten results the chosen row may lie outside the visible part, and there is no
    // scroll bar to reach it.
    m_list->scrollTo(index);
}

void SearchCompletionWindow::clearCurrentRow()
{
    setCurrentRow(-1);
}

void SearchCompletionWindow::setSearchAnchorResult(QList<StoreService::_AppBriefInfo> result)
{
    // m_results and the model must keep the same rows in the same order, since a picked row is
    // looked up here by its number.
    m_results = result;
    m_model->clear();
    for (const StoreService::_AppBriefInfo &app : std::as_const(m_results)) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setData(QVariant::fromValue(app), Qt::DisplayRole);
        m_model->appendRow(item);
    }
    const int rows = m_model->rowCount();
    // Three rows give 3 * 36 = 108 pixels, and twelve give the ten-row limit of 360, the rest
    // being scrolled to. An empty result also gives 360.
    const int listHeight = rows >= 1 && rows <= kMaxShownRows ? kRowPitch * rows : kRowPitch * kMaxShownRows;
    m_list->setFixedHeight(listHeight);
    setFixedSize(SearchCompletionListView::kWidth + 2 * kMargin, listHeight + 2 * kMargin);
}

void SearchCompletionWindow::goDown()
{
    // Rows of a hidden pop-up belong to an older text.
    if (!isVisible() || m_model->rowCount() == 0)
        return;
    const int row = currentRow();
    // From the last row the step leaves the range and clears the selection, so with three rows
    // Down goes 0, 1, 2, none, then 0 again.
    setCurrentRow(row < 0 ? 0 : row + 1);
}

void SearchCompletionWindow::goUp()
{
    if (!isVisible() || m_model->rowCount() == 0)
        return;
    const int row = currentRow();
    setCurrentRow(row < 0 ? m_model->rowCount() - 1 : row - 1);
}

void SearchCompletionWindow::onEnterPressed()
{
    const int row = isVisible() ? currentRow() : -1;
    onResultListClicked(row < 0 ? QModelIndex() : m_model->index(row, 0));
}

void SearchCompletionWindow::onResultListClicked(QModelIndex index)
{
    // A queued index may refer to rows replaced since the press, so its row is checked against the
    // present results before use.
    if (index.isValid() && index.model() == m_model && index.row() < m_results.size())
        Q_EMIT enterSearchApp(m_results.at(index.row()));
    else
        Q_EMIT enterSearchKey();
    clearCurrentRow();
    hide();
}

void SearchCompletionWindow::onResultListEntered(QModelIndex index)
{
    if (index.isValid() && index.model() == m_model)
        setCurrentRow(index.row());
}

void SearchCompletionWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->ignore();
}

void SearchCompletionWindow::leaveEvent(QEvent *event)
{
    // Leaving drops a row chosen by the keys as well as a hovered one, so Enter then searches the
    // typed text.
    clearCurrentRow();
    Rvk::Widget::DAbstractDialog::leaveEvent(event);
}

void SearchCompletionWindow::hideEvent(QHideEvent *event)
{
    // Covers hiding from outside too, such as a signal of the box connected directly to hide(),
    // not only the path through a pick.
    clearCurrentRow();
    Rvk::Widget::DAbstractDialog::hideEvent(event);
}
