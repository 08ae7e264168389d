/*
 * Keeps a paged list whose row heights are only known once a row is painted. The delegate breaks
 * every column's text into lines, works out the height and stores it with the link's state under
 * kStatusRole; sizeHint reads that height at a later layout, and linkRect uses the same status to
 * test a press. A press on the link changes the status, and the next paint shows the answer whole
 * or cut. The owner must append the title row first, because counting and clearing take row 0 to
 * be it. After asking for a page the list stays quiet until the owner resets the requesting flag.
 */
#include "myallfeedbacklistview.h"

#include "personallist.h"
#include "common/logging.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <cmath>

namespace {

constexpr int kMinHeight = 60;
constexpr int kAnswerLines = 3;

// The one font for both measuring and drawing ordinary rows, so lines broken by its metrics fit
// when painted. The size is set on a local copy and does not touch the shared font.
QFont regularFont()
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return font;
}

// The columns of a row: application, version, reason, time, answer; each
// text 20 px inside its column.
struct Columns
{
    QRect name, version, reason, time, answer;
};

// Splits the width left after a 40 px margin on both sides by fixed shares that add up to 1. Each
// share is rounded down, so a few pixels can stay free at the right. For a row 1090 px wide at
// left 0, c is 1010 and the columns are 171, 151, 161, 242 and 282 px, 1007 in all.
Columns columnsOf(const QRect &r)
{
    const int c = r.width() - 80;
    const int a = int(std::floor(0.17 * c));
    const int b = int(std::floor(0.15 * c));
    const int cc = int(std::floor(0.16 * c));
    const int d = int(std::floor(0.24 * c));
    const int e = int(std::floor(0.28 * c));
    const int x = r.left() + 40;
    // Insets the text by 20 px on both sides: with the numbers above, the name starts at 60 and is
    // 131 px wide, and the answer starts at 785 and is 242 px wide.
    auto text = [&r](int start, int width) { return QRect(start + 20, r.top(), width - 40, r.height()); };
    return {text(x, a), text(x + a, b), text(x + a + b, cc), text(x + a + b + cc, d), text(x + a + b + cc + d, e)};
}

// Looked up at each call rather than kept in a static, so a translator installed later takes
// effect at the next paint.
QString moreText()
{
    return QObject::tr("More");
}

QString collapseText()
{
    return QObject::tr("Collapse");
}

} // namespace

// Compares every field. A field left out here could change without being stored, because
// setModelItemStatusRoleData drops a status that compares equal.
bool MyAllFeedbackListview::statusContent::operator==(const statusContent &other) const
{
    return expanded == other.expanded && elided == other.elided && expandClicked == other.expandClicked
        && overThreeLines == other.overThreeLines && rowHeight == other.rowHeight && lineHeight == other.lineHeight
        && measuredWidth == other.measuredWidth && linkWidth == other.linkWidth;
}

// ---- the list ----

MyAllFeedbackListview::MyAllFeedbackListview(QWidget *parent)
    : QListView(parent)
{
    initListview();
    initConnection();
    viewport()->installEventFilter(this);
}

void MyAllFeedbackListview::initListview()
{
    m_delegate = new MyAllFeedbackListviewDelegate(this);
    m_model = new QStandardItemModel(this);
    // Without a column, index(row, 0) would be invalid and fillRow could store nothing.
    m_model->setColumnCount(1);
    PersonalList::setUpView(this, m_model, m_delegate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MyAllFeedbackListview::initConnection()
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MyAllFeedbackListview::onScrollbarValueChanged);
}

// Expects the row to exist already. The fresh status has measuredWidth 0, which makes the first
// paint measure the answer. The display role holds a MyFeedbackData, the type paint asks for;
// another type would come back as an empty record.
void MyAllFeedbackListview::fillRow(int row, const StoreService::_MyFeedbackData &data)
{
    const QModelIndex index = m_model->index(row, 0);
    m_model->setData(index, QVariant::fromValue(StoreService::MyFeedbackData(data)), Qt::DisplayRole);
    m_model->setData(index, QVariant::fromValue(statusContent()), kStatusRole);
}

void MyAllFeedbackListview::addFeedbackModelItem(const StoreService::_MyFeedbackData &data)
{
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row)) {
        qCWarning(logMain()) << "MyAllFeedbackListView append feedback failed";
        return;
    }
    fillRow(row, data);
}

// Inserts all rows in one step, so the view hears of one insertion instead of one per entry, then
// fills them in order. With only the titles present, three entries go to rows 1 to 3.
void MyAllFeedbackListview::addFeedbackModelItems(const QList<StoreService::_MyFeedbackData> &list)
{
    if (list.isEmpty())
        return;
    const int first = m_model->rowCount();
    if (!m_model->insertRows(first, int(list.size()))) {
        qCWarning(logMain()) << "MyAllFeedbackListView append feedback list failed";
        return;
    }
    for (int i = 0; i < list.size(); ++i)
        fillRow(first + i, list.at(i));
}

// Leaves m_requesting as it is; an owner that starts over resets it through
// setIsRequestingFeedbackPage().
void MyAllFeedbackListview::clearFeedbackModel()
{
    if (m_model->rowCount() > 1)
        m_model->removeRows(1, m_model->rowCount() - 1);
}

// Takes the title row off the count, so a model without any row gives -1.
int MyAllFeedbackListview::feedbackItemModelCount() const
{
    return m_model->rowCount() - 1;
}

void MyAllFeedbackListview::setIsRequestingFeedbackPage(const bool &requesting)
{
    m_requesting = requesting;
}

// The delegate calls this while painting. Storing an equal status each time would emit
// dataChanged, which schedules another paint, and so on without end.
void MyAllFeedbackListview::setModelItemStatusRoleData(const QModelIndex &index, const statusContent &status)
{
    PersonalList::storeIfChanged(m_model, index, kStatusRole, status);
}

void MyAllFeedbackListview::removeFeedbackModelItem(const QModelIndex &index)
{
    if (index.isValid())
        m_model->removeRow(index.row());
}

void MyAllFeedbackListview::onScrollbarValueChanged(int currentValue)
{
    if (m_requesting || !PersonalList::pastPagingMark(verticalScrollBar(), currentValue))
        return;
    // Set before the signal, so further scroll steps don't ask again. A directly connected slot
    // may also reset the flag during the emit, and that reset must not be overwritten afterwards.
    m_requesting = true;
    Q_EMIT needRequestNextPage();
}

// Returning true keeps a swallowed wheel event from reaching the viewport; everything else takes
// the base class's path.
bool MyAllFeedbackListview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && PersonalList::swallowsWheel(verticalScrollBar(), event))
        return true;
    return QListView::eventFilter(watched, event);
}

// Works from the row's right and bottom edges: 40 px of margin less the 20 px text inset leaves
// 20, then the answer column's share as in columnsOf. The 20 px at the bottom are half of the
// padding paint adds to the height. Until a link has been painted linkWidth is 0, and the empty
// rectangle contains no point.
QRect MyAllFeedbackListview::linkRect(const QModelIndex &index) const
{
    const QRect v = visualRect(index);
    const auto status = index.data(kStatusRole).value<statusContent>();
    const int e = int(std::floor(0.28 * (v.width() - 80)));
    return QRect(v.right() - 20 - e, v.bottom() - 20 - status.lineHeight, status.linkWidth, status.lineHeight);
}

void MyAllFeedbackListview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (index.isValid() && linkRect(index).contains(point)) {
        auto status = index.data(kStatusRole).value<statusContent>();
        // On "More" the row is cut and not expanded, so both flags become true. On "Collapse"
        // expanded is already true, so both become false and the next paint cuts the answer again.
        const bool expand = !status.expanded && status.elided;
        status.expanded = expand;
        status.expandClicked = expand;
        setModelItemStatusRoleData(index, status);
    }
    // Passed on after a press on the link too, so the base class still handles the current item
    // and selection.
    QListView::mousePressEvent(event);
}

// ---- the delegate ----

MyAllFeedbackListviewDelegate::MyAllFeedbackListviewDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_list(qobject_cast<MyAllFeedbackListview *>(view))
{
}

// Before the first paint rowHeight is its default of 20, so the row gets the minimum of 60 px.
QSize MyAllFeedbackListviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto status = index.data(MyAllFeedbackListview::kStatusRole).value<MyAllFeedbackListview::statusContent>();
    return QSize(option.rect.width(), qMax(kMinHeight, status.rowHeight));
}

void MyAllFeedbackListviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // m_list is null when the delegate was made for another kind of view; such rows get the
    // standard painting. This returns before save(), which keeps save and restore paired.
    if (!index.isValid() || !index.model() || !m_list) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const auto data = index.data(Qt::DisplayRole).value<StoreService::MyFeedbackData>();
    auto status = index.data(MyAllFeedbackListview::kStatusRole).value<MyAllFeedbackListview::statusContent>();
    const bool title = index.row() == 0;
    const QFont font = regularFont();
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    const QRect r = option.rect;
    const Columns columns = columnsOf(r);

    // Asks for the text as for an expanded answer, with no line limit, so these four columns are
    // shown whole and can make the row taller.
    auto linesOf = [&metrics](const QString &text, int width) {
        QList<QString> lines;
        Utils::getCurrentShowList(text, true, metrics, width, lines, false, 0, 0);
        return lines;
    };
    const QList<QString> name = linesOf(data.app_name, columns.name.width());
    const QList<QString> version = linesOf(data.app_version, columns.version.width());
    const QList<QString> time = linesOf(data.fedbak_time, columns.time.width());
    const QList<QString> reason = linesOf(data.content_title, columns.reason.width());

    // Whether the answer needs more than three lines is asked again only
    // when the row's width changes.
    if (status.measuredWidth != r.width()) {
        QList<QString> discarded;
        // Measured as collapsed whatever the present state is, so the result still tells an
        // expanded answer that it needs a "Collapse" line. Only the returned flag is used.
        status.overThreeLines = Utils::getCurrentShowList(data.reply_content, false, metrics, columns.answer.width(),
                                                          discarded, false, 0, kAnswerLines);
        status.measuredWidth = r.width();
    }
    QList<QString> answer;
    status.elided = Utils::getCurrentShowList(data.reply_content, status.expanded, metrics, columns.answer.width(),
                                              answer, false, 0, status.expanded ? 0 : kAnswerLines);

    const qsizetype n = qMax(qMax(qMax(name.size(), version.size()), qMax(time.size(), reason.size())), answer.size());
    const bool linkLine = (status.elided || status.expandClicked) && status.overThreeLines;
    // The tallest column sets the height, plus a line for the link and 20 px of padding above and
    // below. With 20 px lines, one line gives 60, a cut answer with its link 20 * 4 + 40 = 120,
    // and five expanded lines with "Collapse" 160.
    status.rowHeight = h * int(n + (linkLine ? 1 : 0)) + 40;
    status.lineHeight = h;
    // Must come before the answer is painted: paintAppFeedbackAnswer reads the status back from
    // the model and adds the link's width to it.
    m_list->setModelItemStatusRoleData(index, status);

    if (title)
        paintTitleBackground(painter, option, r);
    paintAppFeedbackName(painter, name, h, status.rowHeight, columns.name, title);
    paintAppFeedbackName(painter, version, h, status.rowHeight, columns.version, title);
    paintAppFeedbackName(painter, reason, h, status.rowHeight, columns.reason, title);
    paintAppFeedbackName(painter, time, h, status.rowHeight, columns.time, title);
    paintAppFeedbackAnswer(painter, option, answer, index, h, status.rowHeight, columns.answer, title);
    paintBottomLine(painter, r);
    painter->restore();
}

void MyAllFeedbackListviewDelegate::paintTitleBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                                         QRect rect) const
{
    const QColor highlight = option.palette.color(option.palette.currentColorGroup(), QPalette::Highlight);
    painter->fillRect(QRect(QPoint(rect.left() + 40, rect.top()), QPoint(rect.right() - 40, rect.bottom())),
                      withAlpha(highlight, 0.08));
}

// Changes the painter's font and pen for good, so callers wrap it in save() and restore().
void MyAllFeedbackListviewDelegate::useTitleLook(QPainter *painter) const
{
    painter->setFont(Utils::getBoldFont());
    painter->setPen(inkColour(m_list, 0.85));
}

// Centres the block of lines in the row: two 20 px lines in a 120 px row start 40 px below its
// top.
void MyAllFeedbackListviewDelegate::paintText(QPainter *painter, const QList<QString> &lines, int lineHeight,
                                              int rowHeight, const QRect &rect) const
{
    const int top = rect.top() + (rowHeight - int(lines.size()) * lineHeight) / 2;
    for (int k = 0; k < lines.size(); ++k)
        painter->drawText(QRect(rect.left(), top + k * lineHeight, rect.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines.at(k));
}

void MyAllFeedbackListviewDelegate::paintAppFeedbackName(QPainter *painter, const QList<QString> &lines,
                                                         int lineHeight, int rowHeight, const QRect &rect,
                                                         bool isTitle) const
{
    painter->save();
    if (isTitle)
        useTitleLook(painter);
    paintText(painter, lines, lineHeight, rowHeight, rect);
    painter->restore();
}

// Centres text and link as one block and returns the line just below the text, where the caller
// draws the link. Three 20 px lines with a link in a 120 px row start at 20, and the link's line
// at 80.
QRect MyAllFeedbackListviewDelegate::paintAnswerText(QPainter *painter, const QList<QString> &lines, bool withLink,
                                                     int lineHeight, int rowHeight, const QRect &rect) const
{
    const int count = int(lines.size()) + (withLink ? 1 : 0);
    const int top = rect.top() + (rowHeight - count * lineHeight) / 2;
    for (int k = 0; k < lines.size(); ++k)
        painter->drawText(QRect(rect.left(), top + k * lineHeight, rect.width(), lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter, lines.at(k));
    return QRect(rect.left(), top + int(lines.size()) * lineHeight, rect.width(), lineHeight);
}

void MyAllFeedbackListviewDelegate::paintAppFeedbackAnswer(QPainter *painter, const QStyleOptionViewItem &option,
                                                           const QList<QString> &lines, const QModelIndex &index,
                                                           int lineHeight, int rowHeight, const QRect &rect,
                                                           bool isTitle) const
{
    painter->save();
    if (isTitle)
        useTitleLook(painter);
    auto status = index.data(MyAllFeedbackListview::kStatusRole).value<MyAllFeedbackListview::statusContent>();
    QString link;
    // "Collapse" also needs overThreeLines, so when a wider row lets the expanded answer fit into
    // three lines the link goes away.
    if (!status.elided && status.expandClicked && status.overThreeLines)
        link = collapseText();
    else if (status.elided && !status.expandClicked)
        link = moreText();
    const QRect below = paintAnswerText(painter, lines, !link.isEmpty(), lineHeight, rowHeight, rect);
    if (!link.isEmpty()) {
        // Set after the answer is drawn, so the highlight colour applies to the link alone.
        painter->setPen(option.palette.color(option.palette.currentColorGroup(), QPalette::Highlight));
        painter->drawText(below, Qt::AlignLeft | Qt::AlignVCenter, link);
        // Taken from the font the link was drawn in; linkRect uses it as the width that reacts to
        // a press.
        status.linkWidth = painter->fontMetrics().horizontalAdvance(link);
    }
    m_list->setModelItemStatusRoleData(index, status);
    painter->restore();
}

void MyAllFeedbackListviewDelegate::paintBottomLine(QPainter *painter, QRect rect) const
{
    // The divider's faint black, in the window's ink so that it shows in
    // both palettes.
    painter->fillRect(QRect(rect.left() + 40, rect.bottom() - 2, rect.width() - 80, 1), inkColour(m_list, 0.1));
}
