/*
 * Shows the user's comments and replies as a table drawn on a one-column list, with row 0 as the
 * header. Each row stores its record under DisplayRole and its layout state under kStatusRole.
 * Painting measures the text and writes the sizes into that state; sizeHint() and the mouse
 * handling read them back, so the geometry used for painting and for hit tests has to agree. A
 * deletion runs from click to dialog to request, and the row goes only when the result for that
 * request succeeds. Scrolling asks the owner for further pages, one request at a time.
 */
#include "myallcommentlistview.h"

#include "commentemojis.h"
#include "commentitemparts.h"
#include "commentsclient.h"
#include "personallist.h"
#include "common/logging.h"
#include "controls/inapplinks.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/widget/ddialog.h>
#include <rvk/widget/dmessagemanager.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace {

constexpr int kLineHeight = 22;
constexpr int kShownLines = 3;
constexpr int kMinWidth = 864;
constexpr int kMinHeight = 62;
// The "Starred" badge is 56 wide, so this indent leaves 8 pixels between it and the first line's
// text.
constexpr int kStarredIndent = 64;

QFont regularFont()
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return font;
}

QFont boldFont()
{
    QFont font = Utils::getBoldFont();
    font.setPixelSize(14);
    return font;
}

QColor linkColour(const QStyleOptionViewItem &option)
{
    return option.palette.color(option.palette.currentColorGroup(), QPalette::Highlight);
}

// Alpha is masked off and the number padded to six digits, so red 0, green 129, blue 255 becomes
// "#0081ff".
QString rgbText(const QColor &colour)
{
    return QStringLiteral("#%1").arg(colour.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString moreText()
{
    return QObject::tr("More");
}

QString collapseText()
{
    return QObject::tr("Collapse");
}

QString deleteText()
{
    return QObject::tr("Delete");
}

QString confirmationText(bool isComment)
{
    return isComment ? QObject::tr("Are you sure you want to delete this comment?")
                     : QObject::tr("Are you sure you want to delete this reply?");
}

// The areas a row's clicks and hover hit, from its visual rectangle.
struct RowAreas
{
    QRect deleteArea;
    QRect linkArea;
    QRect textArea;
};

// Repeats in whole pixels the columns that paint() lays out. A row 864 wide at x = 0 has c = 784
// and x0 = 40, so the delete area starts at 40 + 686 + 20 = 746, where paintOperation() puts its
// word. The text area gives up one line at the bottom when there is a link, so that a click on the
// link does not count as one on the text.
RowAreas areasOf(const QRect &v, const MyAllCommentListView::ContentStatus &status)
{
    const int c = v.width() - 80;
    const int x0 = v.x() + 40;
    RowAreas areas;
    areas.deleteArea = QRect(x0 + 7 * c / 8 + 20, v.y() + v.height() / 2 - status.lineSpacing / 2,
                             status.deleteWidth, status.lineSpacing);
    areas.linkArea = QRect(v.x() + 60, v.y() + v.height() - 20 - status.lineSpacing, status.linkWidth,
                           status.lineSpacing);
    const bool withLink = status.linkShown || status.expanded;
    areas.textArea = QRect(v.x() + 60, v.y() + 20, c / 4 - 40, v.height() - 40 - (withLink ? status.lineSpacing : 0));
    return areas;
}

} // namespace

// A field added to ContentStatus needs comparing here too; otherwise two statuses that differ only
// in it count as equal.
bool MyAllCommentListView::ContentStatus::operator==(const ContentStatus &other) const
{
    return textOverflow == other.textOverflow && linkShown == other.linkShown && expandClicked == other.expandClicked
        && expanded == other.expanded && hovered == other.hovered && rowHeight == other.rowHeight
        && lineSpacing == other.lineSpacing && linkWidth == other.linkWidth && deleteWidth == other.deleteWidth;
}

// ---- the list ----

MyAllCommentListView::MyAllCommentListView(QWidget *parent)
    : QListView(parent)
{
    // initUI() creates the dialog that initConnections() connects to, so it has to come first.
    initUI();
    initConnections();
    setMouseTracking(true);
    viewport()->installEventFilter(this);
}

void MyAllCommentListView::initUI()
{
    CommentResources::init();
    m_model = new QStandardItemModel(this);
    m_model->setColumnCount(1);
    m_delegate = new MyAllCommentListViewDelegate(this);
    PersonalList::setUpView(this, m_model, m_delegate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSpacing(0);
    initDialog();
}

void MyAllCommentListView::initDialog()
{
    using Rvk::Widget::DDialog;
    m_dialog = new DDialog(window());
    m_dialog->setModal(true);
    m_dialog->setIcon(QIcon::fromTheme(QStringLiteral("dialog-warning")));
    m_dialog->setMessage(confirmationText(true));
    // Button 0 is Cancel and button 1 is Delete; onConfirmation() acts on index 1 alone, so the
    // order of these two calls carries meaning.
    m_dialog->addButton(QObject::tr("Cancel"), false, DDialog::ButtonNormal);
    m_dialog->addButton(deleteText(), true, DDialog::ButtonWarning);
}

void MyAllCommentListView::initConnections()
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MyAllCommentListView::onScrollbarValueChanged);
    connect(m_dialog, &Rvk::Widget::DDialog::buttonClicked, m_dialog,
            [this](int index, const QString &) { onConfirmation(index); }, Qt::DirectConnection);
    // A dialog closed without an answer must not leave a row waiting for the next confirmation.
    connect(m_dialog, &Rvk::Widget::DDialog::closed, m_dialog, [this]() { m_pendingRow = QPersistentModelIndex(); },
            Qt::DirectConnection);
    connect(CommentsClient::get(), &CWareloftCommentsInterface::sigRemoveCommentFinish, this,
            &MyAllCommentListView::onReceiveRemoveCommentFinish);
}

Rvk::Widget::DDialog *MyAllCommentListView::confirmationDialog() const
{
    return m_dialog;
}

int MyAllCommentListView::pendingDeletionCount() const
{
    return int(m_pendingDeletions.size());
}

// Records belong at row 1 or below: row 0 is drawn as the header whatever it holds, and clear() is
// what makes sure it exists. The new row starts with a default status, and its real height is
// known after its first paint. Ids are not checked, so adding a record twice gives two rows.
void MyAllCommentListView::addModelItem(const StoreService::_MyCommentData &data)
{
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row)) {
        qCWarning(logMain()) << "MyAllCommentListView append comment failed";
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    m_model->setData(index, QVariant::fromValue(StoreService::MyCommentData(data)), Qt::DisplayRole);
    m_model->setData(index, QVariant::fromValue(ContentStatus()), kStatusRole);
}

// Keeps the header and drops the rest; on a model with no rows, setRowCount(1) creates the header.
// m_requesting is left as it is, so the owner resets it separately.
void MyAllCommentListView::clear()
{
    if (m_model->rowCount() > 1)
        m_model->removeRows(1, m_model->rowCount() - 1);
    m_model->setRowCount(1);
    verticalScrollBar()->setValue(0);
    // The rows they were for are gone; a late result finds nothing to remove.
    m_pendingDeletions.clear();
    m_pendingRow = QPersistentModelIndex();
}

// The header is not counted.
int MyAllCommentListView::getModelItemCount() const
{
    return m_model->rowCount() - 1;
}

// The owner has to pass false once a page has arrived or failed; until then scrolling asks for
// nothing more.
void MyAllCommentListView::setIsRequestingCommentPage(bool requesting)
{
    m_requesting = requesting;
}

// Takes the row out of the list alone: it sends no deletion and does not ask for the default page
// when the last record goes.
void MyAllCommentListView::removeRow(const QModelIndex &index)
{
    if (index.isValid())
        m_model->removeRow(index.row());
}

// paint() stores a status on each pass, so an unchanged one should not be written again: a write
// makes the model announce a change, and that causes another repaint.
void MyAllCommentListView::setModelStatusRoleItem(const QModelIndex &index, const ContentStatus &status)
{
    PersonalList::storeIfChanged(m_model, index, kStatusRole, status);
}

StoreService::_MyCommentData MyAllCommentListView::record(const QModelIndex &index) const
{
    return index.data(Qt::DisplayRole).value<StoreService::MyCommentData>();
}

MyAllCommentListView::ContentStatus MyAllCommentListView::status(const QModelIndex &index) const
{
    return index.data(kStatusRole).value<ContentStatus>();
}

void MyAllCommentListView::forwardAppDetailInfoPage(const StoreService::_MyCommentData &data)
{
    InAppLinks::openAtMyComment(QStringLiteral("app/%1").arg(data.appId));
}

void MyAllCommentListView::onScrollbarValueChanged(int currentValue)
{
    if (m_requesting || !PersonalList::pastPagingMark(verticalScrollBar(), currentValue))
        return;
    // Set before the signal, because a receiver that adds rows at once may move the scroll bar and
    // come back here.
    m_requesting = true;
    Q_EMIT needRequestNextPage();
}

bool MyAllCommentListView::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events reach the viewport first, so the filter sits there; returning true keeps the
    // view from scrolling on them.
    if (watched == viewport() && PersonalList::swallowsWheel(verticalScrollBar(), event))
        return true;
    return QListView::eventFilter(watched, event);
}

// For when rows move under a pointer that stays still and no mouse event comes.
void MyAllCommentListView::updateItemHoverStatus()
{
    updateHover(viewport()->mapFromGlobal(QCursor::pos()));
}

// Goes through every row, not just the one under the pointer, so that the row just left loses its
// hover. Only the text area counts, since hover underlines the comment, and the header never
// hovers.
void MyAllCommentListView::updateHover(const QPoint &position)
{
    const QModelIndex under = indexAt(position);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        ContentStatus rowStatus = status(index);
        rowStatus.hovered = index == under && row != 0
                         && areasOf(visualRect(index), rowStatus).textArea.contains(position);
        setModelStatusRoleItem(index, rowStatus);
    }
}

void MyAllCommentListView::mouseMoveEvent(QMouseEvent *event)
{
    updateHover(event->position().toPoint());
    QListView::mouseMoveEvent(event);
}

void MyAllCommentListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    ContentStatus rowStatus = status(index);
    const RowAreas areas = areasOf(visualRect(index), rowStatus);
    const bool withLink = rowStatus.linkShown || rowStatus.expanded;
    if (index.row() != 0 && areas.deleteArea.contains(point)) {
        // A persistent index follows the row if others are added or removed while the dialog is
        // open, and turns invalid if the row itself goes.
        m_pendingRow = QPersistentModelIndex(index);
        m_dialog->setMessage(confirmationText(record(index).isComment != 0));
        m_dialog->show();
        // The size is fixed after show(), when the dialog has been laid out for the message just
        // set.
        m_dialog->setFixedSize(m_dialog->size());
    } else if (withLink && areas.linkArea.contains(point)) {
        // Changes only the state; the next paint works out the new height. The header needs no
        // check here, as its text height of 0 never gives it a link.
        rowStatus.expandClicked = !rowStatus.expandClicked;
        rowStatus.expanded = rowStatus.expandClicked;
        setModelStatusRoleItem(index, rowStatus);
    } else if (index.row() != 0 && areas.textArea.contains(point)) {
        m_pendingRow = QPersistentModelIndex(index);
        forwardAppDetailInfoPage(record(index));
    }
    QListView::mouseReleaseEvent(event);
}

void MyAllCommentListView::resizeEvent(QResizeEvent *event)
{
    // Setting the spacing makes a visible list lay its items out again, so the rows take up the
    // new width.
    setSpacing(0);
    QListView::resizeEvent(event);
}

void MyAllCommentListView::onConfirmation(int index)
{
    // The row is copied and forgotten before anything else, so one answer can start at most one
    // deletion.
    const QPersistentModelIndex row = m_pendingRow;
    m_pendingRow = QPersistentModelIndex();
    if (index != 1 || !row.isValid())
        return;
    const StoreService::_MyCommentData data = record(row);
    const bool isComment = data.isComment != 0;
    // The id goes in the first argument for a comment and in the second for a reply; the other
    // stays empty. onReceiveRemoveCommentFinish() tells the two apart by the same rule.
    const quint64 requestId = isComment ? CommentsClient::get()->deleteCommentOrReply(data.id, QString())
                                        : CommentsClient::get()->deleteCommentOrReply(QString(), data.id);
    // Entered once the call has returned with its id, so the result has to arrive later: one
    // reported during the call would find no entry and be ignored.
    m_pendingDeletions.insert(requestId, PendingDeletion{data.id, isComment});
}

// Compares the kind as well as the id, so a comment and a reply with the same id are not mixed up.
// The search starts below the header and gives -1 when the row is gone.
int MyAllCommentListView::rowOf(const PendingDeletion &deletion) const
{
    for (int row = 1; row < m_model->rowCount(); ++row) {
        const StoreService::_MyCommentData data = record(m_model->index(row, 0));
        if (data.id == deletion.id && (data.isComment != 0) == deletion.isComment)
            return row;
    }
    return -1;
}

void MyAllCommentListView::onReceiveRemoveCommentFinish(qulonglong requestcount, StoreService::ServicesInterface ret,
                                                        QString commentId, QString replyId)
{
    // The client is shared, so results of deletions this list did not send can arrive too; their
    // numbers are not in the map and they are dropped.
    const auto pending = m_pendingDeletions.constFind(requestcount);
    if (pending == m_pendingDeletions.constEnd())
        return;
    // Copied before the erase, which invalidates the iterator. Erasing at once also means that a
    // result is handled a single time, whether it succeeded or not.
    const PendingDeletion deletion = pending.value();
    m_pendingDeletions.erase(pending);
    if (deletion.id != (replyId.isEmpty() ? commentId : replyId))
        return;
    // On failure the row stays, and the user can try again.
    if (ret != StoreService::ServicesSuccess) {
        qCWarning(logMain()) << "Delete Comment or reply failed";
        const QString text = replyId.isEmpty() ? QObject::tr("Failed to delete your comment")
                                               : QObject::tr("Failed to delete your reply");
        Rvk::Widget::DMessageManager::instance()->sendMessage(window(), QIcon(QStringLiteral(":/images/warning_info.svg")),
                                                              text);
        return;
    }
    // Found now: rows may have come and gone since the deletion was sent.
    const int row = rowOf(deletion);
    if (row < 0)
        return;
    m_model->removeRow(row);
    // Just the header is left, so the owner is asked to show its empty page.
    if (m_model->rowCount() == 1)
        Q_EMIT needShowDefaultPage();
}

// ---- the delegate ----

MyAllCommentListViewDelegate::MyAllCommentListViewDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_list(qobject_cast<MyAllCommentListView *>(view))
{
}

// Reads the height that the last paint() stored, so a row gets its true height after it has been
// painted once. The minimum width of 864 makes a narrower view scroll sideways instead of
// squeezing the columns.
QSize MyAllCommentListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto status = index.data(MyAllCommentListView::kStatusRole).value<MyAllCommentListView::ContentStatus>();
    return QSize(qMax(kMinWidth, option.rect.width()), qMax(kMinHeight, status.rowHeight));
}

void MyAllCommentListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    if (!index.isValid() || !index.model() || !m_list) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const auto data = index.data(Qt::DisplayRole).value<StoreService::MyCommentData>();
    auto status = index.data(MyAllCommentListView::kStatusRole).value<MyAllCommentListView::ContentStatus>();
    const bool header = index.row() == 0;

    const QFont font = regularFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    status.lineSpacing = metrics.lineSpacing();

    const QRectF r = option.rect;
    const double w = qMax<double>(kMinWidth, r.width());
    const double c = w - 80;
    const double x0 = r.x() + 40;
    const double h = r.height();

    // The comment: escaped first, then the catalogue's ids made pictures,
    // so that no markup of the text is ever read.
    QTextDocument document;
    document.setDocumentMargin(0);
    double textHeight = 0;
    if (!header) {
        QTextCursor cursor(&document);
        QTextBlockFormat block = cursor.blockFormat();
        block.setTextIndent(kStarredIndent);
        block.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
        block.setProperty(QTextFormat::TextUnderlineStyle, true);
        cursor.setBlockFormat(block);
        QStringList styles{QStringLiteral("color: %1;").arg(
            rgbText(status.hovered ? linkColour(option) : inkColour(m_list, 0.85)))};
        if (data.is_good_comment != 0)
            styles << QStringLiteral("text-indent: %1px;").arg(kStarredIndent);
        if (status.hovered)
            styles << QStringLiteral("text-decoration: underline;");
        cursor.insertHtml(QStringLiteral("<p style=\"%1\">").arg(styles.join(QLatin1Char(' ')))
                          + CommentEmojis::commentHtml(data.content) + QStringLiteral("</p>"));
        // The paragraph the markup made has a format of its own: give it the
        // fixed lines that three shown lines are counted in.
        QTextBlockFormat lines;
        lines.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
        cursor.select(QTextCursor::Document);
        cursor.mergeBlockFormat(lines);
        document.adjustSize();
        // The width has to be set before the height is read, since wrapping decides the number of
        // lines: with c = 784 the text is 196 - 40 = 156 wide.
        document.setTextWidth(c / 4 - 40);
        textHeight = document.size().height();
    }
    const double threeLines = kShownLines * kLineHeight;
    status.textOverflow = status.linkShown = textHeight > threeLines;
    // Three lines are 66 pixels. A comment of five lines is 110 high: collapsed it shows 66,
    // expanded 110, and both add one line for the link.
    double shown = status.expanded ? textHeight : qMin(textHeight, threeLines);
    if (textHeight > threeLines)
        shown += status.lineSpacing;
    status.linkWidth = metrics.horizontalAdvance(moreText());
    status.deleteWidth = metrics.horizontalAdvance(deleteText());

    if (header)
        paintHeaderBackground(painter, option, QRectF(x0, r.y(), c, h - 1));

    const QList<QString> nameLines = this->nameLines(data.app_name, metrics, int(std::floor(3 * c / 16 - 40)));
    const int nameBlock = status.lineSpacing * int(nameLines.size());
    double commentTop = 20;
    double nameTop = 20;
    // The taller of comment and name sets the row height, with 20 pixels above and below, and the
    // other is centred. With a line spacing of 20, a 66-pixel comment beside one name line gives a
    // row of 106 and the name at 43; a 22-pixel comment beside two name lines gives a row of 80
    // and the comment at 29.
    if (nameBlock <= shown) {
        status.rowHeight = int(std::ceil(shown + 40));
        nameTop = (status.rowHeight - nameBlock) / 2;
    } else {
        status.rowHeight = nameBlock + 40;
        commentTop = (status.rowHeight - shown) / 2;
    }
    // Has to come before the cells are painted: paintComment() reads the overflow flag and line
    // spacing back from the model, not from this copy.
    m_list->setModelStatusRoleItem(index, status);

    // The columns take 4, 3, 3, 2, 2 and 2 sixteenths of c. The first and last are also worked out
    // in areasOf(), so a change here must be made there too.
    const QRectF commentCell(x0, r.y(), c / 4, h);
    const QRectF nameCell(x0 + c / 4, r.y(), 3 * c / 16, h);
    const QRectF dateCell(x0 + 7 * c / 16, r.y(), 3 * c / 16, h);
    const QRectF likesCell(x0 + 10 * c / 16, r.y(), c / 8, h);
    const QRectF repliesCell(x0 + 12 * c / 16, r.y(), c / 8, h);
    const QRectF actionCell(x0 + 14 * c / 16, r.y(), c / 8, h);
    if (header) {
        paintTitle(painter, commentCell, QObject::tr("Comment/Reply"));
        paintTitle(painter, nameCell, QObject::tr("Name"));
        paintTitle(painter, dateCell, QObject::tr("Date"));
        paintTitle(painter, likesCell, QObject::tr("Likes"));
        paintTitle(painter, repliesCell, QObject::tr("Replies"));
        paintTitle(painter, actionCell, QObject::tr("Action"));
    } else {
        paintComment(painter, option, index, commentCell, document, commentTop);
        paintAppName(painter, index, nameCell, nameLines, status.lineSpacing, nameTop);
        paintPublishTime(painter, index, dateCell, data.publish_time);
        paintLikes(painter, index, likesCell, data.thumbsUp_counts);
        paintReplies(painter, index, repliesCell, data.replyTotal, data.isComment);
        paintOperation(painter, option, index, actionCell);
    }
    paintBottomLine(painter, QRectF(x0, r.y() + h - 1, c, 0));
    painter->restore();
}

QList<QString> MyAllCommentListViewDelegate::nameLines(const QString &name, const QFontMetrics &metrics,
                                                       int width) const
{
    // Width comes first because digits cannot contain the separator, so no two pairs share a key.
    // With c = 784 the width is 147 - 40 = 107, and the key reads "107|" and the name.
    const QString key = QString::number(width) + QLatin1Char('|') + name;
    if (const QList<QString> *lines = m_nameLines.object(key))
        return *lines;
    auto *lines = new QList<QString>;
    Utils::getCurrentShowList(name, true, metrics, width, *lines, false, 0, 0);
    // Copied before the insert, which hands the list to the cache; the cache may delete it at
    // once.
    const QList<QString> result = *lines;
    m_nameLines.insert(key, lines);
    return result;
}

void MyAllCommentListViewDelegate::paintHeaderBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                                         const QRectF &rect) const
{
    painter->save();
    painter->fillRect(rect, withAlpha(linkColour(option), 0.08));
    painter->restore();
}

void MyAllCommentListViewDelegate::paintBottomLine(QPainter *painter, const QRectF &rect) const
{
    painter->save();
    QPen pen(inkColour(m_list, 0.1), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    painter->drawLine(rect.topLeft(), rect.topRight());
    painter->restore();
}

void MyAllCommentListViewDelegate::paintComment(QPainter *painter, const QStyleOptionViewItem &option,
                                                const QModelIndex &index, const QRectF &rect, QTextDocument &document,
                                                double top) const
{
    painter->save();
    const auto data = index.data(Qt::DisplayRole).value<StoreService::MyCommentData>();
    auto status = index.data(MyAllCommentListView::kStatusRole).value<MyAllCommentListView::ContentStatus>();
    // What is left after the margins and the link line. A collapsed row 126 high with top 20 and a
    // line spacing of 20 leaves 66, so the document is cut after its third line.
    const double clipHeight = rect.height() - 2 * top - (status.textOverflow ? status.lineSpacing : 0);
    painter->save();
    // The document draws from its own origin, so the painter is moved to the cell; the inner
    // restore puts it back before the link and badge are drawn in row coordinates.
    painter->translate(rect.x() + 20, rect.y() + top);
    document.drawContents(painter, QRectF(0, 0, rect.width() - 40, clipHeight));
    painter->restore();
    const QColor link = linkColour(option);
    painter->setPen(link);
    if (status.textOverflow) {
        const QString text = status.expanded ? collapseText() : moreText();
        painter->drawText(QRectF(rect.x() + 20, rect.y() + top + clipHeight, rect.width() - 40, status.lineSpacing),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
        // The two words differ in length, so the link's clickable width is taken from the one just
        // drawn and the status stored again.
        status.linkWidth = painter->fontMetrics().horizontalAdvance(text);
        m_list->setModelStatusRoleItem(index, status);
    }
    if (data.is_good_comment != 0) {
        // Ends level with the first 22-pixel line: a line spacing of 20 starts it 2 pixels below
        // the top. Its word gets 56 - 16 = 40 pixels and is elided beyond that.
        const QRectF badge(rect.x() + 20, rect.y() + top + kLineHeight - status.lineSpacing, 56, status.lineSpacing);
        QPainterPath path;
        path.addRoundedRect(badge, 2, 2);
        painter->fillPath(path, withAlpha(link, 0.08));
        QFont small = painter->font();
        small.setPixelSize(12);
        painter->setFont(small);
        painter->drawText(badge.adjusted(8, 0, -8, 0), Qt::AlignCenter,
                          QFontMetrics(small).elidedText(QObject::tr("Starred"), Qt::ElideRight, 56 - 16));
    }
    painter->restore();
}

void MyAllCommentListViewDelegate::paintAppName(QPainter *painter, const QModelIndex &, const QRectF &rect,
                                                const QList<QString> &lines, int lineHeight, double top) const
{
    painter->save();
    painter->setPen(inkColour(m_list, 0.85));
    for (int k = 0; k < lines.size(); ++k)
        painter->drawText(QRectF(rect.x() + 20, rect.y() + top + k * lineHeight, rect.width() - 40, lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines.at(k));
    painter->restore();
}

void MyAllCommentListViewDelegate::paintPublishTime(QPainter *painter, const QModelIndex &, const QRectF &rect,
                                                    const QString &time) const
{
    paintCellText(painter, rect, time);
}

void MyAllCommentListViewDelegate::paintLikes(QPainter *painter, const QModelIndex &, const QRectF &rect,
                                              qint64 count) const
{
    paintCellText(painter, rect, QString::number(count));
}

void MyAllCommentListViewDelegate::paintReplies(QPainter *painter, const QModelIndex &, const QRectF &rect,
                                                qint64 count, int isComment) const
{
    // A reply has no count of its own to show and gets a slash.
    paintCellText(painter, rect, isComment != 0 ? QString::number(count) : QStringLiteral("/"));
}

void MyAllCommentListViewDelegate::paintOperation(QPainter *painter, const QStyleOptionViewItem &option,
                                                  const QModelIndex &, const QRectF &rect) const
{
    painter->save();
    painter->setPen(linkColour(option));
    // The 20-pixel inset must match the one in areasOf(), or the word and its clickable area drift
    // apart.
    painter->drawText(rect.adjusted(20, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, deleteText());
    painter->restore();
}

void MyAllCommentListViewDelegate::paintTitle(QPainter *painter, const QRectF &rect, const QString &title) const
{
    painter->save();
    painter->setFont(boldFont());
    painter->setPen(inkColour(m_list, 0.85));
    painter->drawText(rect.adjusted(20, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void MyAllCommentListViewDelegate::paintCellText(QPainter *painter, const QRectF &rect, const QString &text) const
{
    painter->save();
    painter->setPen(inkColour(m_list, 0.85));
    painter->drawText(rect.adjusted(20, 0, -20, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}
