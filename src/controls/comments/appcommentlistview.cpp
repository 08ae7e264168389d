/*
 * Shows pages of comments as index widgets in a list view that is kept as high as its rows.
 * addData stores the page and builds an item for each row, addWidgetList puts the items into the
 * model, and a queued mainResizeEvent gives each item its width, adds up the heights and fixes
 * both the view and this widget to the total. Entry i of m_items belongs to model row i, so
 * whatever adds or removes items has to change both together.
 */
#include "controls/comments/appcommentlistview.h"

#include "common/signalmanagersingleton.h"
#include "controls/comments/appcommentwidget.h"

#include <rvk/widget/dlistview.h>

#include <QResizeEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

AppCommentListView::AppCommentListView(QWidget *parent)
    : QWidget(parent)
    , m_listView(new Rvk::Widget::DListView(this))
    , m_model(new QStandardItemModel(m_listView))
{
    // Without this the base colour would switch to the inactive palette group whenever the window
    // loses activation.
    QPalette colours = palette();
    colours.setBrush(QPalette::Inactive, QPalette::Base, colours.brush(QPalette::Active, QPalette::Base));
    setPalette(colours);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_listView);
    m_listView->setModel(m_model);
    m_listView->setMouseTracking(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setFrameStyle(0);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setSpacing(0);
    m_listView->setItemMargins(QMargins());
}

void AppCommentListView::addData(const StoreService::_AppCommentDatas &data)
{
    // Kept even when it has no rows, so that hasNextPage and currentPage follow the latest answer.
    // addWidgetList also takes the ids from it.
    m_lastPage = data;
    if (data.rows.isEmpty())
        return;
    if (data.current_page == 1)
        m_first = true;
    QList<AppCommentWidget *> widgets;
    for (const StoreService::_CommentData &row : data.rows) {
        auto *item = new AppCommentWidget(false, m_first, m_listView);
        // mainResizeEvent itself calls calculateHeight, which emits this signal on a change;
        // queuing keeps a new relayout from starting inside the running loop.
        connect(item, &AppCommentWidget::heightChanged, this, &AppCommentListView::queueRelayout,
                Qt::QueuedConnection);
        connect(item, &AppCommentWidget::sigReplyClicked, this, &AppCommentListView::sigReplyClicked);
        connect(item, &AppCommentWidget::sigDeleteButtonClicked, this, &AppCommentListView::sigDeleteReply);
        item->setData(row);
        m_first = false;
        widgets.append(item);
    }
    addWidgetList(widgets);
}

void AppCommentListView::addWidgetList(QList<AppCommentWidget *> widgets)
{
    const int held = int(m_items.size());
    m_items.append(widgets);
    // The rows go in at once: a shown view lays out all its rows and their
    // items at every insertion, so a row at a time costs the square of the
    // page.
    QList<QStandardItem *> rows;
    rows.reserve(widgets.size());
    for (int j = 0; j < widgets.size(); ++j) {
        auto *row = new QStandardItem;
        row->setEditable(false);
        // Ids are matched to widgets by position in m_lastPage, so the page must be stored before
        // this runs. If an id comes twice, the later widget replaces the earlier one in the map.
        m_byId.insert(j < m_lastPage.rows.size() ? m_lastPage.rows.at(j).id : QString(), widgets.at(j));
        rows.append(row);
    }
    m_model->invisibleRootItem()->appendRows(rows);
    for (int j = 0; j < widgets.size(); ++j) {
        // An index widget needs an existing row, hence the second loop after appendRows. With 20
        // items held before, new widget 0 goes to row 20.
        const QModelIndex index = m_model->index(held + j, 0);
        m_listView->setIndexWidget(index, widgets.at(j));
        widgets.at(j)->setModelIndex(index);
    }
    update();
    queueRelayout();
}

void AppCommentListView::clear()
{
    // The view drops the index widgets along with their rows, so the pointers in m_items and
    // m_byId must go in the same step.
    m_model->clear();
    m_items.clear();
    m_byId.clear();
    queueRelayout();
}

bool AppCommentListView::isEmpty() const
{
    return m_model->rowCount() == 0;
}

int AppCommentListView::hasNextPage() const
{
    return m_lastPage.has_nex_page;
}

int AppCommentListView::currentPage() const
{
    return m_lastPage.current_page;
}

void AppCommentListView::refreshCommentRepliesData(const QString &commentId)
{
    if (AppCommentWidget *item = m_byId.value(commentId))
        item->refreshCommentRepliesData(commentId);
}

QList<AppCommentWidget *> AppCommentListView::items() const
{
    return m_items;
}

void AppCommentListView::queueRelayout()
{
    // With the size when it runs: the last one wins.
    QMetaObject::invokeMethod(this, [this]() { mainResizeEvent(size()); }, Qt::QueuedConnection);
}

void AppCommentListView::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    QMetaObject::invokeMethod(this, [this, size]() { mainResizeEvent(size); }, Qt::QueuedConnection);
    QWidget::resizeEvent(event);
}

void AppCommentListView::mainResizeEvent(const QSize &size)
{
    if (m_items.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    // Sent only after the early return above, so that each "false" is followed by its "true".
    Q_EMIT hub->setUpdatesEnabled(false, 250);
    int total = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        AppCommentWidget *item = m_items.at(i);
        // What remains beside the avatar and its spacing: a width of 800 leaves 800 - 40 - 20 =
        // 740 for the text.
        item->setWidth(size.width() - AppCommentWidget::iconSize - AppCommentWidget::leftRightSpacing);
        const int h = item->calculateHeight();
        // Has to follow calculateHeight, which writes the item's own size as the hint; this puts
        // the full row width in its place.
        m_model->setData(m_model->index(i, 0), QSize(size.width(), h), Qt::SizeHintRole);
        total += h;
    }
    m_listView->setFixedHeight(total);
    m_listView->setSpacing(0);
    Q_EMIT hub->setUpdatesEnabled(true, 250);
    setFixedHeight(total);
}
