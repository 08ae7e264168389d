/*
 * Shows the replies under one comment: a few given at the start while folded, and pages fetched
 * from the comments client once expanded. A click on the expand button clears the list and queues
 * a request for page 1; the answer is matched by request id, turned into reply widgets and
 * followed by a queued relayout. That relayout sets the heights for the folded or expanded state
 * and emits heightChanged when the outcome differs. Model rows and m_replies are filled and
 * cleared together, since a reply's index in one serves as its row in the other.
 */
#include "controls/comments/commentreplieslistwidget.h"

#include "common/logging.h"
#include "controls/comments/appcommentwidget.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentsclient.h"
#include "controls/expandbuttonwidget.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/widget/dlistview.h>

#include <QEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

StoreService::_CommentData asComment(const StoreService::_ReplyData &reply)
{
    // Gives a reply the shape of a comment so that AppCommentWidget can show both. The author's
    // kind is called from in a reply and userType in a comment; fields not copied keep their
    // defaults.
    StoreService::_CommentData data;
    data.id = reply.id;
    data.content = reply.content;
    data.publish_time = reply.publish_time;
    data.nick_name = reply.nick_name;
    data.profile_image_url = reply.profile_image_url;
    data.thumbsUp_counts = reply.thumbsUp_counts;
    data.is_thumbsUp = reply.is_thumbsUp;
    data.location = reply.location;
    data.appVer = reply.appVer;
    data.archName = reply.archName;
    data.sysName = reply.sysName;
    data.userId = reply.userId;
    data.userType = reply.from;
    return data;
}

// The layout's own margins around the list: 20 above and 8 below.
constexpr int kOwnMargins = 40 - AppCommentWidget::replyTopBottomMargin;

} // namespace

CommentRepliesListWidget::CommentRepliesListWidget(AppCommentExpandButton *expandButton, QWidget *parent)
    : QWidget(parent)
    , m_expandButton(expandButton)
    , m_scrollArea(new ScrollArea(this))
    , m_listView(new Rvk::Widget::DListView)
    , m_more(new ExpandButtonWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    // Top 20 and bottom 20 less the reply margin add up to kOwnMargins, which relayout adds to the
    // height. Change both together.
    layout->setContentsMargins(20, 20, 0, 20 - AppCommentWidget::replyTopBottomMargin);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    // Area and list must be see-through, or they would cover the rounded background drawn in
    // paintEvent.
    QPalette clear = m_scrollArea->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    m_scrollArea->setPalette(clear);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    // These 20 on the right and the outer 20 on the left are the 40 taken off the width for list
    // and replies.
    contentLayout->setContentsMargins(0, 0, 20, 0);
    m_listView->setParent(content);
    m_model = new QStandardItemModel(m_listView);
    m_listView->setModel(m_model);
    m_listView->setMouseTracking(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setItemMargins(QMargins());
    m_listView->setSpacing(0);
    m_listView->setPalette(clear);
    contentLayout->addWidget(m_listView);
    m_scrollArea->setWidget(content);
    layout->addWidget(m_scrollArea);
    m_more->setContentsMargins(0, 0, 0, AppCommentWidget::replyTopBottomMargin);
    m_more->setFontPixelSize(12);
    m_more->setSpacing(4);
    m_more->setExpanded(false);
    // Stays hidden until an answer reports a further page.
    m_more->hide();
    layout->addWidget(m_more, 0, Qt::AlignLeft);
    m_scrollArea->viewport()->installEventFilter(this);

    // The button is optional, so its uses are guarded by a null check.
    if (m_expandButton)
        connect(m_expandButton, &AppCommentExpandButton::clicked, this,
                &CommentRepliesListWidget::slotExpandButtonClicked);
    connect(m_more, &ExpandButtonWidget::clicked, this, &CommentRepliesListWidget::slotLoadMoreClicked);
    // The client's signal reaches every widget connected to it, so the slot has to sort out the
    // answers to its own request.
    if (CWareloftCommentsInterface *client = CommentsClient::get())
        connect(client, &CWareloftCommentsInterface::sigGetCommentRepliesFinished, this,
                &CommentRepliesListWidget::slotGetCommentRepliesFinished);
}

void CommentRepliesListWidget::clear(const QString &commentId)
{
    m_commentId = commentId;
    // Forgotten before the rows go, because the view owns the reply widgets and no pointer to a
    // removed one may remain here.
    m_replies.clear();
    m_listView->removeItems(0, m_model->rowCount());
    m_model->clear();
    // The next reply added is again created as the first one.
    m_first = true;
}

void CommentRepliesListWidget::setData(const QString &commentId)
{
    clear(commentId);
    if (commentId.isEmpty()) {
        calculateHeight();
        return;
    }
    // Queued, so the request starts after the caller has finished. Having this widget as context
    // drops the call if the widget is gone by then, and the id is read when the call runs.
    QMetaObject::invokeMethod(this, [this]() { fetchData(1); }, Qt::QueuedConnection);
}

void CommentRepliesListWidget::setData(const QString &commentId, qint64 replyTotal,
                                       const QList<StoreService::_ReplyData> &replies)
{
    clear(commentId);
    if (commentId.isEmpty()) {
        calculateHeight();
        return;
    }
    if (m_expandButton) {
        m_expandButton->setReplyTotal(replyTotal);
        m_expandButton->setExpanded(false);
    }
    // This many replies stay in view when folded; later pages do not change it.
    m_initialCount = int(replies.size());
    addData(replies);
}

void CommentRepliesListWidget::addData(const QList<StoreService::_ReplyData> &replies)
{
    for (const StoreService::_ReplyData &reply : replies) {
        auto *widget = new AppCommentWidget(true, m_first, m_listView);
        connect(widget, &AppCommentWidget::sigDeleteButtonClicked, this,
                [this](const QString &, const QString &replyId) { Q_EMIT sigDeleteReply(m_commentId, replyId); });
        widget->setData(asComment(reply));
        m_first = false;
        m_replies.append(widget);
        auto *item = new QStandardItem;
        item->setEditable(false);
        m_model->appendRow(item);
        const QModelIndex index = m_model->index(m_model->rowCount() - 1, 0);
        // The view takes ownership of the widget. Appending one row per widget keeps row i and
        // m_replies[i] the same reply, which relayout relies on.
        m_listView->setIndexWidget(index, widget);
        widget->setModelIndex(index);
    }
    update();
    // Measured once control is back in the event loop; the height returned by a calculateHeight
    // called before then may still change, which heightChanged reports.
    QMetaObject::invokeMethod(this, [this]() { relayout(m_width, true); }, Qt::QueuedConnection);
}

void CommentRepliesListWidget::setWidth(int width)
{
    m_width = width;
    // A width of 600 gives the list 560. The floor of 0 covers widths below 40, as a fixed width
    // must not be negative. Heights are not touched here, so calculateHeight has to follow.
    m_listView->setFixedWidth(qMax(0, width - 40));
    for (AppCommentWidget *reply : std::as_const(m_replies))
        reply->setWidth(width - 40);
}

int CommentRepliesListWidget::calculateHeight()
{
    // Silent, as the caller gets the height as the result; a signal here could send an owner that
    // answers it with this call round in circles.
    return relayout(m_width, false);
}

int CommentRepliesListWidget::relayout(int width, bool announce)
{
    const QMargins margins = contentsMargins();
    int full = 0;
    int folded = 0;
    // Both sums are built in one pass. Replies 60, 70, 80 and 50 high with an initial count of 3
    // give 260 in full and 210 folded; with own margins of 28 the widget becomes 288 or 238 high.
    // With no replies the margins are left out too.
    if (!m_replies.isEmpty()) {
        int sum = 0;
        int foldedSum = 0;
        for (int i = 0; i < m_replies.size(); ++i) {
            AppCommentWidget *reply = m_replies.at(i);
            if (announce)
                reply->setWidth(width - 40);
            const int h = reply->calculateHeight();
            sum += h;
            if (i < m_initialCount)
                foldedSum = sum;
            // The view sizes a row by this hint and not by the widget in it, so the measured
            // height must be stored in the model.
            m_model->setData(m_model->index(i, 0), QSize(width - 40, h), Qt::SizeHintRole);
        }
        m_listView->setFixedHeight(sum);
        // Folding removes nothing: the list keeps its full height and the area shows its upper
        // part.
        m_scrollArea->setFixedHeight(m_expanded ? sum : foldedSum);
        full = sum + margins.top() + margins.bottom() + kOwnMargins;
        folded = foldedSum + margins.top() + margins.bottom() + kOwnMargins;
        m_listView->setSpacing(0);
    }
    // isHidden() tells the button's own setting. isVisible() would also be false while a parent is
    // not shown, and the height would come out short.
    if (!m_more->isHidden()) {
        full += m_more->sizeHint().height();
        folded += m_more->sizeHint().height();
    }
    const int before = height();
    int result = folded;
    if (m_expanded) {
        setVisible(true);
        result = full;
    } else {
        // Folded with no initial replies, the widget disappears; expanded it stays, even while the
        // first page is on its way.
        setVisible(m_initialCount > 0);
    }
    setFixedHeight(result);
    // Emitted on a real change alone, so repeated relayouts do not disturb the owner.
    if (announce && result != before)
        Q_EMIT heightChanged();
    return result;
}

void CommentRepliesListWidget::fetchData(int page)
{
    CWareloftCommentsInterface *client = CommentsClient::get();
    if (!client)
        return;
    // Blocked until the answer comes, so a second click cannot ask for the same page twice.
    m_more->setEnabled(false);
    // A newer request replaces the id, and the answer to the older one is then ignored.
    m_pending = client->getCommentReplies(m_commentId, page, kPageSize);
}

void CommentRepliesListWidget::slotGetCommentRepliesFinished(quint64 requestId, StoreService::ServicesInterface ret,
                                                             const QString &commentId,
                                                             const StoreService::CommentRepliesData &data)
{
    // An id of 0 means that nothing is awaited.
    if (requestId != m_pending || m_pending == 0)
        return;
    m_pending = 0;
    // Released before the result is checked, so after a failure the user can press again.
    m_more->setEnabled(true);
    if (ret != StoreService::ServicesSuccess)
        return;
    if (commentId != m_commentId) {
        qCWarning(logMain()).noquote()
            << QStringLiteral("Comment id not matched, expected: %1, received: %2").arg(m_commentId, commentId);
        return;
    }
    // Stored on success alone: after a failed page 3 the last page is still 2, and the next click
    // asks for 3 again.
    m_lastPage = data;
    if (m_expandButton)
        m_expandButton->setReplyTotal(data.total);
    m_more->setExpanded(!data.has_nex_page);
    m_more->setVisible(m_expanded && data.has_nex_page);
    // True for a sole first page that is empty or holds a single row with from equal to 2. A
    // single row with another value still counts as something to expand.
    const bool nothingMore = data.current_page == 1 && !data.has_nex_page
                             && (data.rows.isEmpty() || (data.rows.size() == 1 && data.rows.first().from == 2));
    if (nothingMore) {
        m_expanded = false;
        if (m_expandButton)
            m_expandButton->setExpanded(false);
        m_more->hide();
        Q_EMIT expandButtonVisibleChanged(false);
    } else {
        Q_EMIT expandButtonVisibleChanged(true);
    }
    // Appends in both cases. On page 1 the list was emptied by setData; later pages go below the
    // replies already there.
    addData(data.rows);
}

void CommentRepliesListWidget::slotLoadMoreClicked()
{
    if (m_collapse) {
        m_collapse = false;
        m_expanded = false;
        m_more->setExpanded(false);
        relayout(m_width, true);
    } else if (m_lastPage.has_nex_page) {
        const int next = m_lastPage.current_page + 1;
        // Queued like the first page, with the page number captured at the click.
        QMetaObject::invokeMethod(this, [this, next]() { fetchData(next); }, Qt::QueuedConnection);
    } else {
        m_collapse = true;
        m_expanded = true;
        m_more->setExpanded(true);
        relayout(m_width, true);
    }
}

void CommentRepliesListWidget::slotExpandButtonClicked(bool expanded)
{
    if (expanded) {
        // Expanding drops the loaded replies and asks for page 1 anew, so the rows are gone until
        // the answer arrives. Folding sends no request and keeps them, cut down to the initial
        // ones.
        setData(m_commentId);
        m_expanded = true;
        m_more->setVisible(m_lastPage.has_nex_page);
    } else {
        m_expanded = false;
        m_more->hide();
    }
    // Applies the new state at once; when the rows arrive, addData queues another relayout.
    relayout(m_width, true);
}

QList<AppCommentWidget *> CommentRepliesListWidget::replyWidgets() const
{
    // The widgets belong to the list view, so callers should not keep these pointers past the next
    // setData.
    return m_replies;
}

ExpandButtonWidget *CommentRepliesListWidget::moreButton() const
{
    return m_more;
}

bool CommentRepliesListWidget::isExpanded() const
{
    return m_expanded;
}

quint64 CommentRepliesListWidget::pendingRequest() const
{
    // 0 once the awaited answer has come, whether it succeeded or failed.
    return m_pending;
}

bool CommentRepliesListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Folded replies stay out of sight: the area never scrolls.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}

void CommentRepliesListWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // A faint tint of the ink, looked up at each paint, so the background follows a change between
    // light and dark.
    painter.setBrush(inkColour(this, 0.05));
    painter.drawRoundedRect(contentsRect(), 8, 8);
    QWidget::paintEvent(event);
}
