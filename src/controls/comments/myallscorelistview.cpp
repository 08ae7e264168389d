/*
 * Keeps ratings in a one-column model and paints them as a table of name, stars and date.
 * addModelItem stores a record and a starting height in a new row, and the delegate reads both
 * back, drawing row 0 as titles. A name that wraps makes the delegate store a greater height
 * through the view while painting, which sizeHint then returns at the next layout. Scrolling near
 * the end emits needRequestNextPage once; the owner must call setIsRequestingScorePage(false)
 * before the list asks again.
 */
#include "myallscorelistview.h"

#include "personallist.h"
#include "common/logging.h"
#include "controls/inkcolour.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>

#include <cmath>

namespace {

constexpr int kMinHeight = 60;
constexpr int kStarCount = 5;

QFont sizedFont(QFont font)
{
    font.setPixelSize(14);
    return font;
}

} // namespace

// ---- the list ----

MyAllScoreListview::MyAllScoreListview(QWidget *parent)
    : QListView(parent)
{
    initListView();
    initConnention();
    // Wheel events go to the viewport, not to the list itself, so the filter has to sit there.
    viewport()->installEventFilter(this);
}

void MyAllScoreListview::initListView()
{
    m_model = new QStandardItemModel(this);
    m_delegate = new MyAllSocreListviewDelegate(this);
    m_model->setColumnCount(1);
    PersonalList::setUpView(this, m_model, m_delegate);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MyAllScoreListview::initConnention()
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MyAllScoreListview::onScrollbarValueChanged);
}

void MyAllScoreListview::addModelItem(const StoreService::_MyScoreData &data)
{
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row)) {
        qCWarning(logMain()) << "MyAllScoreListView append score failed";
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    // paint() asks the variant for MyScoreData, so the record is converted to that type before it
    // is stored.
    m_model->setData(index, QVariant::fromValue(StoreService::MyScoreData(data)), Qt::DisplayRole);
    m_model->setData(index, kMinHeight, kHeightRole);
}

void MyAllScoreListview::clear()
{
    // Five rows lose the last four. An empty model gains a blank row 0 from setRowCount(1), which
    // still paints as the header because the titles go by row number.
    if (m_model->rowCount() > 1)
        m_model->removeRows(1, m_model->rowCount() - 1);
    m_model->setRowCount(1);
    // m_requesting stays as it was, so an owner that clears during a request still has to end it.
    verticalScrollBar()->setValue(0);
}

int MyAllScoreListview::getModelItemCount() const
{
    return m_model->rowCount() - 1;
}

void MyAllScoreListview::setIsRequestingScorePage(bool requesting)
{
    m_requesting = requesting;
}

void MyAllScoreListview::setItemHeight(const QModelIndex &index, const int &height)
{
    PersonalList::storeIfChanged(m_model, index, kHeightRole, height);
}

void MyAllScoreListview::onScrollbarValueChanged(int currentValue)
{
    if (m_requesting || !PersonalList::pastPagingMark(verticalScrollBar(), currentValue))
        return;
    // Set before the signal, so that further scroll steps, or a slot that moves the scroll bar,
    // can't ask for the same page twice.
    m_requesting = true;
    Q_EMIT needRequestNextPage();
}

bool MyAllScoreListview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport() && PersonalList::swallowsWheel(verticalScrollBar(), event))
        return true;
    return QListView::eventFilter(watched, event);
}

// ---- the delegate ----

MyAllSocreListviewDelegate::MyAllSocreListviewDelegate(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // Ready-made strings of 0 to 5 stars. paintAppscore looks up both the gold and the pale part
    // here, and either count may be 0.
    m_stars.insert(0, QString());
    for (int n = 1; n <= kStarCount; ++n)
        m_stars.insert(n, IconGlyph::text(IconGlyph::kStar).repeated(n));
}

QString MyAllSocreListviewDelegate::starCountText(int score)
{
    // Without a loaded translation tr() fills in the number but leaves "stars" plural, so 1 has
    // its own text.
    return score == 1 ? QObject::tr("1 star") : QObject::tr("%n stars", "", score);
}

QSize MyAllSocreListviewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row with no stored height, such as a header made by clear(), reads as 0 and gets
    // kMinHeight.
    return QSize(option.rect.width(), qMax(kMinHeight, index.data(MyAllScoreListview::kHeightRole).toInt()));
}

void MyAllSocreListviewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    if (!index.isValid() || !index.model()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    const QRect r = option.rect;
    // At a width of 690, c is 610, d is 201 and e is 207. The name then starts at 60 and is 161
    // wide; the rating starts at 261 and the date at 462, both 167 wide.
    const int c = r.width() - 80;
    const int d = int(std::floor(0.33 * c));
    const int e = int(std::floor(0.34 * c));
    const auto data = index.data(Qt::DisplayRole).value<StoreService::MyScoreData>();
    paintAppname(painter, option, index, data.app_name, QRect(r.left() + 60, r.top(), d - 40, r.height()));
    paintAppscore(painter, option, index, data.score, QRect(r.left() + 60 + d, r.top(), e - 40, r.height()));
    paintPublishTime(painter, option, index, data.publish_time,
                     QRect(r.left() + 60 + 2 * d, r.top(), e - 40, r.height()));
    painter->fillRect(QRect(QPoint(r.left() + 40, r.bottom() - 2), QPoint(r.right() - 40, r.bottom() - 2)),
                      inkColour(m_view, 0.1));
    // The tint goes over titles already drawn, so it must stay nearly transparent.
    if (index.row() == 0) {
        const QColor highlight = option.palette.color(option.palette.currentColorGroup(), QPalette::Highlight);
        painter->fillRect(QRect(QPoint(r.left() + 40, r.top()), QPoint(r.right() - 40, r.bottom() - 1)),
                          withAlpha(highlight, 0.08));
    }
    painter->restore();
}

void MyAllSocreListviewDelegate::paintTitle(QPainter *painter, const QRect &rect, const QString &title) const
{
    painter->save();
    painter->setFont(sizedFont(Utils::getBoldFont()));
    painter->setPen(inkColour(m_view, 0.85));
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, title);
    painter->restore();
}

void MyAllSocreListviewDelegate::paintAppname(QPainter *painter, const QStyleOptionViewItem &,
                                              const QModelIndex &index, const QString &name, const QRect &rect) const
{
    if (index.row() == 0) {
        paintTitle(painter, rect, QObject::tr("Name"));
        return;
    }
    painter->save();
    painter->setPen(inkColour(m_view, 0.85));
    const QFont font = sizedFont(Utils::getRegularFont());
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    QList<QString> lines;
    Utils::getCurrentShowList(name, true, metrics, rect.width(), lines, false, 0, 0);
    const int needed = h * int(lines.size()) + 40;
    // A row that grew keeps its height: only a greater need is stored.
    if (needed > kMinHeight)
        if (auto *list = qobject_cast<MyAllScoreListview *>(m_view))
            list->setItemHeight(index, needed);
    for (int k = 0; k < lines.size(); ++k)
        painter->drawText(QRect(rect.left(), rect.top() + 15 + k * h, rect.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                          lines.at(k));
    painter->restore();
}

void MyAllSocreListviewDelegate::paintAppscore(QPainter *painter, const QStyleOptionViewItem &,
                                               const QModelIndex &index, const int &score, const QRect &rect) const
{
    if (index.row() == 0) {
        paintTitle(painter, rect, QObject::tr("Rating"));
        return;
    }
    painter->save();
    // Only the glyphs are bounded; the words use the score as given. With a star 16 wide, a score
    // of 3 draws gold stars over 48 pixels, two pale ones from there, and the words at 90, where
    // they start for every score.
    const int stars = qBound(0, score, kStarCount);
    const QFont icons = sizedFont(Utils::getFontIcon());
    painter->setFont(icons);
    const int a = QFontMetrics(icons).horizontalAdvance(IconGlyph::text(IconGlyph::kStar));
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    painter->setPen(QColor(QStringLiteral("#FFCC00")));
    painter->drawText(QRect(rect.left(), rect.top(), a * stars, rect.height()), align, m_stars.value(stars));
    painter->setPen(inkColour(m_view, 0.1));
    painter->drawText(QRect(QPoint(rect.left() + a * stars, rect.top()), rect.bottomRight()), align,
                      m_stars.value(kStarCount - stars));
    painter->setFont(sizedFont(Utils::getRegularFont()));
    painter->setPen(inkColour(m_view, 0.85));
    painter->drawText(QRect(QPoint(rect.left() + 5 * a + 10, rect.top()), rect.bottomRight()), align,
                      starCountText(score));
    painter->restore();
}

void MyAllSocreListviewDelegate::paintPublishTime(QPainter *painter, const QStyleOptionViewItem &,
                                                  const QModelIndex &index, const QString &time, const QRect &rect) const
{
    if (index.row() == 0) {
        paintTitle(painter, rect, QObject::tr("Date"));
        return;
    }
    // The date stays on one line and has no part in the row's height.
    painter->save();
    painter->setFont(sizedFont(Utils::getRegularFont()));
    painter->setPen(inkColour(m_view, 0.85));
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, time);
    painter->restore();
}
