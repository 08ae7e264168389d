/*
 * Builds one comment or reply from child widgets and keeps its height equal to the sum of its
 * visible parts. The constructor creates every part, hiding those that do not apply yet, and
 * setData fills them and decides which ones show. The owner then calls setWidth and
 * calculateHeight; the latter fixes the height, announces a change through heightChanged and
 * updates the size hint of the host list's row. A click on thumbs-up stores the id of the request
 * it sends, and thumbsUpAnswered accepts only the answer carrying that id.
 */
#include "controls/comments/appcommentwidget.h"

#include "cache/emojimanager.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentreplieslistwidget.h"
#include "controls/comments/commentsclient.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "services/account/accountproxy.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlistview.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QSpacerItem>
#include <QVBoxLayout>

using Rvk::Widget::DLabel;

namespace {

const QString kVersionText = QStringLiteral("App Version: %1");

QFont regularFont(int pixelSize)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(pixelSize);
    return font;
}

// Black at `alpha` on a light window, white on a dark one, for the text roles.
// `window` names the widget whose window colour decides; the text's own by default.
void recolour(QWidget *widget, qreal alpha, const QWidget *window = nullptr)
{
    const QColor ink = inkColour(window ? window : widget, alpha);
    // Labels draw with WindowText and text views with Text, so both roles are set and one helper
    // serves either kind.
    QPalette colours = Rvk::Widget::DPaletteHelper::instance()->palette(widget);
    colours.setColor(QPalette::WindowText, ink);
    colours.setColor(QPalette::Text, ink);
    Rvk::Widget::DPaletteHelper::instance()->setPalette(widget, colours);
}

void setInk(QWidget *widget, int pixelSize, qreal alpha)
{
    widget->setFont(regularFont(pixelSize));
    recolour(widget, alpha);
}

DLabel *plainLabel(QWidget *parent, int pixelSize, qreal alpha)
{
    auto *label = new DLabel(parent);
    // By default a QLabel guesses the format and would render text that looks like HTML; this
    // shows such text literally.
    label->setTextFormat(Qt::PlainText);
    setInk(label, pixelSize, alpha);
    return label;
}

QString orUnknown(const QString &value)
{
    // A free function has no translation context of its own, so this "Unknown" is looked up under
    // QObject, apart from the tr("Unknown") calls inside the class.
    return value.isEmpty() ? QObject::tr("Unknown") : value;
}

} // namespace

// The host view is taken from the constructor's parent and remembered, because setIndexWidget
// later moves the item under the view's viewport, where a cast of parentWidget() would no longer
// find it. With any other parent m_host is null and no size hints are written.
AppCommentWidget::AppCommentWidget(bool isReply, bool isFirst, QWidget *parent)
    : AppApplicationItem(parent)
    , m_isReply(isReply)
    , m_isFirst(isFirst)
    , m_host(qobject_cast<Rvk::Widget::DListView *>(parent))
{
    CommentResources::init();
    m_goodBadge = Utils::renderSVG(QStringLiteral(":/images/good_commet_icon.png"), QSize(114, 90));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
    // In a first item m_divider and m_topGap stay null, so other methods must test m_isFirst or
    // the pointer before using them.
    if (!isFirst) {
        m_divider = new AppLineLabel(AppLineLabel::HorizontalLine, this);
        m_divider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_layout->addWidget(m_divider);
        m_topGap = new QSpacerItem(0, gap(), QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_layout->addItem(m_topGap);
    }
    auto *mainRow = new QHBoxLayout;
    mainRow->setContentsMargins(0, 0, 0, 0);
    mainRow->setSpacing(leftRightSpacing);
    m_avatar = new ImageItem(this);
    m_avatar->setFixedSize(iconSize, iconSize);
    m_avatar->setRadius(99);
    // A hidden widget takes no room in a layout, so a reply's text starts at the left edge.
    m_avatar->setVisible(!isReply);
    mainRow->addWidget(m_avatar, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop);

    m_nameRow = new QWidget(this);
    auto *nameLayout = new QHBoxLayout(m_nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(6);
    nameLayout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nick = plainLabel(m_nameRow, 14, 0.7);
    m_nick->setFixedHeight(21);
    m_nick->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_tag = new AppCommentUserTag(m_nameRow);
    m_tag->setContentsMargins(0, 2, 0, 1);
    m_tag->setFixedHeight(21);
    m_tag->setMargin(QMargins(6, 0, 6, 0));
    m_tag->setFont(regularFont(12));
    m_tag->hide();
    nameLayout->addWidget(m_nick);
    nameLayout->addWidget(m_tag);
    m_nameRow->setFixedHeight(21);
    column->addWidget(m_nameRow);
    // calculateHeight repeats this 3 and the 8 below the time as plain numbers; a change here must
    // be made there too.
    column->addSpacing(3);
    m_time = plainLabel(this, 12, 0.45);
    m_time->setFixedHeight(18);
    m_time->setTextInteractionFlags(Qt::TextBrowserInteraction);
    column->addWidget(m_time);
    column->addSpacing(8);
    m_content = new AppCommentContent(this);
    m_content->setMinimumWidth(50);
    setInk(m_content, 14, 0.85);
    // Read back after setInk so that the ink is kept and only the base changes. The transparent
    // base lets what the item paints, such as the badge, show behind the text.
    QPalette base = m_content->palette();
    base.setColor(QPalette::Base, Qt::transparent);
    m_content->setPalette(base);
    column->addWidget(m_content);

    m_tail = new QWidget(this);
    // 8 of the 26 are the layout's top margin, which leaves 18 for the labels.
    m_tail->setFixedHeight(26);
    auto *tailLayout = new QHBoxLayout(m_tail);
    tailLayout->setContentsMargins(0, 8, 0, 0);
    tailLayout->setSpacing(10);
    tailLayout->setAlignment(Qt::AlignLeft);
    m_version = new ApplicationTextLabel(m_tail);
    m_version->setWidthType(ApplicationTextLabel::FullTextWidth);
    // Wide enough for the caption with an empty version, so that a narrow row does not cut into
    // the caption.
    m_version->setMinimumWidth(m_version->fontMetrics().horizontalAdvance(tr("App Version: %1").arg(QString())));
    setInk(m_version, 12, 0.45);
    m_version->setText(tr("App Version: %1").arg(tr("Unknown")));
    m_arch = plainLabel(m_tail, 12, 0.45);
    m_arch->setText(tr("Architecture: %1").arg(tr("Unknown")));
    m_system = plainLabel(m_tail, 12, 0.45);
    m_system->setText(tr("System: %1").arg(tr("Unknown")));
    tailLayout->addWidget(m_version);
    tailLayout->addWidget(m_arch);
    tailLayout->addWidget(m_system);
    column->addWidget(m_tail);

    m_actionRow = new QWidget(this);
    auto *actions = new QHBoxLayout(m_actionRow);
    actions->setContentsMargins(0, 6, 0, 0);
    actions->setSpacing(10);
    m_thumbs = new AppCommentThumbWidget(m_actionRow);
    m_thumbs->setFixedHeight(18);
    m_reply = new AppCommentReplyWidget(m_actionRow);
    m_reply->setContentsMargins(0, 1, 0, 2);
    m_reply->setFixedHeight(21);
    setInk(m_reply, 14, 0.85);
    m_reply->setVisible(!isReply);
    m_expand = new AppCommentExpandButton(m_actionRow);
    m_expand->hide();
    m_delete = new GrayCommandLinkButton(tr("Delete"), m_actionRow);
    m_delete->hide();
    actions->addWidget(m_thumbs, 0, Qt::AlignLeft);
    actions->addWidget(m_reply, 0, Qt::AlignLeft);
    actions->addStretch();
    actions->addWidget(m_expand, 0, Qt::AlignRight);
    actions->addWidget(m_delete, 0, Qt::AlignRight);
    column->addWidget(m_actionRow);

    // The replies list works with the expand button in the action row, so the button has to be
    // created first.
    m_replies = new CommentRepliesListWidget(m_expand, this);
    m_replies->setContentsMargins(0, 12, 0, 0);
    column->addWidget(m_replies);
    mainRow->addLayout(column);
    m_layout->addLayout(mainRow);
    m_bottomGap = new QSpacerItem(0, gap(), QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_layout->addItem(m_bottomGap);
    // Goes to the base class directly, because the override would also run calculateHeight, before
    // the item has data or a width.
    AppApplicationItem::setBottomLineState(GapNoLine);

    connect(m_thumbs, &AppCommentThumbWidget::sigThumbsUpClicked, this, &AppCommentWidget::slotThumbsUpClicked);
    connect(m_reply, &AppCommentReplyWidget::clicked, this,
            [this]() { Q_EMIT sigReplyClicked(m_data.id, m_data.nick_name); });
    // A reply sends its own id as the second argument and leaves the comment id empty. In a
    // comment the click does nothing.
    connect(m_delete, &GrayCommandLinkButton::clicked, this, [this]() {
        if (m_isReply)
            Q_EMIT sigDeleteButtonClicked(QString(), m_data.id);
    });
    connect(m_replies, &CommentRepliesListWidget::heightChanged, this, &AppCommentWidget::calculateHeight);
    connect(m_replies, &CommentRepliesListWidget::expandButtonVisibleChanged, this, [this](bool visible) {
        m_expand->setVisible(visible);
        // The action row's size hint contains this margin, so the next calculateHeight picks up
        // the change.
        m_actionRow->layout()->setContentsMargins(0, visible ? 0 : 6, 0, 0);
    });
    connect(m_replies, &CommentRepliesListWidget::sigDeleteReply, this, &AppCommentWidget::sigDeleteButtonClicked);
    // The client's answers reach each item connected here, whichever item asked; thumbsUpAnswered
    // sorts them out by request id.
    if (CWareloftCommentsInterface *client = CommentsClient::get()) {
        connect(client, &CWareloftCommentsInterface::sigAddComplimentsFinish, this,
                [this](quint64 id, bool ok, const QString &commentId, qint64 count) {
                    thumbsUpAnswered(id, ok, commentId, count, true);
                });
        connect(client, &CWareloftCommentsInterface::sigRemoveComplimentsFinish, this,
                [this](quint64 id, bool ok, const QString &commentId, qint64 count) {
                    thumbsUpAnswered(id, ok, commentId, count, false);
                });
    }
}

// The space above and below the item: 12 in a reply, 20 in a comment. The spacers and
// calculateHeight both use it, which keeps the computed height in line with the layout.
int AppCommentWidget::gap() const
{
    return m_isReply ? replyTopBottomMargin : 20;
}

// Fills the item from one row. The tag and Delete are only ever switched on here and the version
// line only off, so use a new item for each row, as AppCommentListView does. The height is not
// recalculated for the new text; calculateHeight has to follow.
void AppCommentWidget::setData(const StoreService::_CommentData &data)
{
    m_data = data;
    // Set first, so that an author without a picture address keeps the default one.
    m_avatar->setPixmap(QPixmap(QStringLiteral(":/images/defaultUserAvatar.jpg")));
    if (!data.profile_image_url.isEmpty())
        m_avatar->setImage(data.profile_image_url, QSize(0, 0));
    m_nick->setText(data.nick_name);
    // Only types 2 and 3 carry a tag; for other values it stays hidden as the constructor left it.
    if (data.userType == 2 || data.userType == 3) {
        m_tag->setText(data.userType == 2 ? tr("Official") : tr("developer"));
        m_tag->show();
    }
    QString time = data.publish_time;
    if (!data.location.isEmpty())
        time += QStringLiteral(" · ") + data.location;
    m_time->setText(time);
    // The emoji manager may not exist yet. The static function then prepares the text without any
    // emojis, so setHtml is not handed the raw content in either case.
    m_content->setHtml(EmojiManager::existingInstance() ? EmojiManager::existingInstance()->escapeCommentText(data.content)
                                                        : EmojiManager::commentTextWith(data.content, {}));
    // One known value is enough to keep the line: with only archName given, the version and the
    // system read "Unknown".
    if (data.userType == 2 || (data.appVer.isEmpty() && data.archName.isEmpty() && data.sysName.isEmpty()))
        m_tail->hide();
    fillTailRow();
    m_thumbs->setThumbsUpState(data.is_thumbsUp != 0, data.thumbsUp_counts);
    if (m_isReply) {
        // The suffix is 7 characters long and is cut before the comparison, so "42_orvane" matches
        // a cached UserID of "42". The test for an empty author keeps a reply without one from
        // matching an account whose cached id is empty too.
        QString author = data.userId;
        if (author.endsWith(QLatin1String("_orvane")))
            author.chop(7);
        AccountProxy *account = AccountProxy::existingInstance();
        if (account && account->getCurrentLoginState() == StoreService::LoggedIn && !author.isEmpty()
            && account->getUserInfoCache().value(QStringLiteral("UserID")).toString() == author)
            m_delete->show();
    } else if (data.replyTotal > 0) {
        m_expand->setReplyTotal(data.replyTotal);
        // With 2 of 5 replies delivered the button shows, with 5 of 5 it does not. The replies
        // list can change this later through expandButtonVisibleChanged.
        m_expand->setVisible(data.officialReplyList.size() < data.replyTotal);
        m_replies->setData(data.id, data.replyTotal, data.officialReplyList);
    }
}

void AppCommentWidget::fillTailRow()
{
    // An empty version leaves the label as it is, which after construction means "Unknown"; the
    // other two labels are written each time.
    if (!m_data.appVer.isEmpty())
        m_version->setText(tr("App Version: %1").arg(m_data.appVer));
    m_arch->setText(tr("Architecture: %1").arg(orUnknown(m_data.archName)));
    m_system->setText(tr("System: %1").arg(orUnknown(m_data.sysName)));
}

// Sets widths only. The wrapped text may now need another height, so the caller has to run
// calculateHeight next, as the list's relayout does.
void AppCommentWidget::setWidth(int width)
{
    m_content->setWidth(width);
    m_replies->setWidth(width);
}

void AppCommentWidget::setModelIndex(const QModelIndex &index)
{
    m_index = index;
}

void AppCommentWidget::refreshCommentRepliesData(const QString &commentId)
{
    // Ids of other comments are ignored, so a refresh can be passed on without checking first.
    if (commentId == m_data.id)
        m_replies->setData(commentId);
}

// NoLine removes the bottom gap, Line and GapNoLine restore it, and any other state leaves the
// spacer as it was. Setting the current state again does nothing.
void AppCommentWidget::setBottomLineState(AppApplicationItem::BottomState state)
{
    if (state == bottomLineState())
        return;
    AppApplicationItem::setBottomLineState(state);
    if (state == NoLine)
        m_bottomGap->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Fixed);
    else if (state == Line || state == GapNoLine)
        m_bottomGap->changeSize(0, gap(), QSizePolicy::Ignored, QSizePolicy::Fixed);
    // A spacer's new size takes effect only once its layout has been invalidated.
    m_layout->invalidate();
    calculateHeight();
}

// Adds up the parts instead of asking the layout, so the result is available before the item has
// been laid out. A first comment with 42 of text, an action row of 27 and neither version line nor
// replies gives 21 + 3 + 18 + 8 + 42 + 27 + 20 = 139. A part added to the column in the
// constructor must be added here as well.
int AppCommentWidget::calculateHeight()
{
    m_content->calculateHeight();
    const QMargins margins = m_layout->contentsMargins();
    int h = margins.top() + m_nameRow->height() + 3 + m_time->height() + 8 + m_content->height()
            + m_actionRow->sizeHint().height() + m_bottomGap->geometry().height() + margins.bottom();
    // Until the layout has run, the spacer's geometry is 0 high and the sum above lacks the bottom
    // gap, so it is added here. With NoLine a height of 0 is correct and stays.
    if (m_bottomGap->geometry().height() == 0 && bottomLineState() != NoLine)
        h += gap() - m_bottomGap->geometry().height();
    // The divider and the gap under it, which the constructor creates only for items that are not
    // first.
    if (!m_isFirst)
        h += m_divider->sizeHint().height() + gap();
    // isHidden tells whether the part itself was hidden. isVisible would also be false while the
    // window is not shown yet, and the part would be left out.
    if (!m_tail->isHidden())
        h += m_tail->height();
    if (!m_replies->isHidden())
        h += m_replies->calculateHeight();
    // The signal goes out only on a real change. That ends the cycle with the list: its relayout
    // calls this method, a change queues another relayout, and that one finds the same height.
    if (h != height()) {
        setFixedHeight(h);
        Q_EMIT heightChanged();
    }
    // The index is invalid before setModelIndex and again once its row has been removed.
    if (m_host && m_index.isValid())
        m_host->model()->setData(m_index, size(), Qt::SizeHintRole);
    return h;
}

// Sends the request that fits the click and disables the control, so only one request per item is
// open at a time. Without a client nothing is sent and the control stays enabled.
void AppCommentWidget::slotThumbsUpClicked(bool isThumbsUp)
{
    CWareloftCommentsInterface *client = CommentsClient::get();
    if (!client)
        return;
    m_thumbs->setEnabled(false);
    m_thumbsRequest = isThumbsUp ? client->addCompliments(m_data.id) : client->removeCompliments(m_data.id);
}

void AppCommentWidget::thumbsUpAnswered(quint64 requestId, bool success, const QString &commentId, qint64 count,
                                        bool added)
{
    // 0 means that no request is open. An item waiting for request 7 ignores the answer to request
    // 5, and since the id is reset below, a second answer to 7 as well.
    if (requestId != m_thumbsRequest || m_thumbsRequest == 0)
        return;
    m_thumbsRequest = 0;
    m_thumbs->setEnabled(true);
    const QString failure = added ? tr("Failed to like it") : tr("Failed to unlike it");
    if (!success) {
        Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(QStringLiteral(":/images/warning_info.svg")),
                                                              failure);
        PerformanceLogManager::finishPostCompliments();
        return;
    }
    // An answer that names another comment is handled as a failure: its count belongs elsewhere
    // and must not be shown here.
    if (commentId != m_data.id) {
        Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(QStringLiteral(":/images/warning_info.svg")),
                                                              failure);
        qCWarning(logMain()).noquote()
            << QStringLiteral("Comment id not matched, expected: %1, received: %2").arg(m_data.id, commentId);
        return;
    }
    m_thumbs->setThumbsUpState(added, count);
}

void AppCommentWidget::changeEvent(QEvent *event)
{
    // The texts' ink was taken from the window the item was made in; a
    // change between light and dark takes it again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // The alphas repeat those given in the constructor and must be changed together with them.
        // The ink is derived from this item's window colour, not from each child's. Setting a
        // child's palette does not send a palette change to its parent, so this does not call
        // itself again.
        for (const auto &[text, alpha] : {std::pair<QWidget *, qreal>{m_nick, 0.7}, {m_time, 0.45}, {m_content, 0.85},
                                          {m_version, 0.45}, {m_arch, 0.45}, {m_system, 0.45}, {m_reply, 0.85}})
            recolour(text, alpha, this);
    }
    QWidget::changeEvent(event);
}

void AppCommentWidget::paintEvent(QPaintEvent *event)
{
    if (m_data.is_good_comment != 0 && !m_goodBadge.isNull()) {
        // The painter lives only in this block, so it has ended before the base class paints; a
        // widget can have only one active painter.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Size in logical pixels: a pixmap of 228 x 180 at a device pixel ratio of 2 gives 114 x
        // 90. In an item 700 wide the badge then starts at x = 586.
        const QSize badge = m_goodBadge.deviceIndependentSize().toSize();
        const int top = m_isFirst ? 0 : (m_topGap ? m_topGap->geometry().height() : 0);
        painter.drawPixmap(QRect(QPoint(width() - badge.width(), top), badge), m_goodBadge);
    }
    AppApplicationItem::paintEvent(event);
}

void AppCommentWidget::resizeEvent(QResizeEvent *event)
{
    if (!m_tail->isHidden()) {
        const QFontMetrics metrics(m_version->font());
        // A short version gets exactly the width of its text, a long one at most the width of the
        // sample, which leaves the rest of the row to the architecture and the system.
        const int width = qMin(metrics.horizontalAdvance(tr("App Version: %1").arg(QStringLiteral("x.x.x.xxxx..."))),
                               metrics.horizontalAdvance(m_version->text()));
        m_version->setMaximumWidth(width);
        m_version->setTextWidth(width);
        m_arch->setFixedWidth(m_arch->fontMetrics().horizontalAdvance(m_arch->text()));
        m_system->setFixedWidth(m_system->fontMetrics().horizontalAdvance(m_system->text()));
        fillTailRow();
    }
    AppApplicationItem::resizeEvent(event);
}

// data() returns a copy, so changing it does not affect the item. The widget getters below return
// children that the constructor always creates, so they are not null even where the part is
// hidden; they are deleted with the item.
StoreService::_CommentData AppCommentWidget::data() const { return m_data; }
bool AppCommentWidget::isReply() const { return m_isReply; }
bool AppCommentWidget::isFirst() const { return m_isFirst; }
AppCommentThumbWidget *AppCommentWidget::thumbWidget() const { return m_thumbs; }
AppCommentExpandButton *AppCommentWidget::expandButton() const { return m_expand; }
CommentRepliesListWidget *AppCommentWidget::repliesList() const { return m_replies; }
GrayCommandLinkButton *AppCommentWidget::deleteButton() const { return m_delete; }
AppCommentContent *AppCommentWidget::content() const { return m_content; }
// The text as displayed, with " · " and the location after the time when there is a location.
QString AppCommentWidget::timeText() const { return m_time->text(); }
QString AppCommentWidget::nickText() const { return m_nick->text(); }
AppCommentUserTag *AppCommentWidget::userTag() const { return m_tag; }
AppCommentReplyWidget *AppCommentWidget::replyControl() const { return m_reply; }
QWidget *AppCommentWidget::tailRow() const { return m_tail; }
