/*
 * Shows a row of text choices side by side, held in a standard item model and measured and painted
 * by a delegate. addData fills the model, the view asks the delegate for the sizes and the
 * painting, and a change of the current item leaves through currentChanged as plain row numbers.
 * Measuring and painting share indentOf and the 20 pixel font size; if one changed alone, texts
 * would no longer fit their cells.
 */
#include "controls/sortselectionlistview.h"

#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStandardItemModel>

namespace {

QFont choiceFont()
{
    QFont font = Utils::getBoldFont();
    font.setPixelSize(20);
    return font;
}

} // namespace

SortSelectionDelegate::SortSelectionDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

SortSelectionDelegate::~SortSelectionDelegate() = default;

int SortSelectionDelegate::indentOf(int row)
{
    return row == 0 ? 40 : 32;
}

void SortSelectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QRect textRect = option.rect;
    textRect.setLeft(textRect.left() + indentOf(index.row()));
    QFont font = option.state.testFlag(QStyle::State_Selected) ? Utils::getBoldFont() : option.font;
    font.setPixelSize(20);
    painter->setFont(font);
    // The window's ink, so the choices read in the dark palette as well.
    painter->setPen(option.widget ? inkColour(option.widget, 0.85) : QColor(0, 0, 0, qRound(0.85 * 255)));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize SortSelectionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    const QFontMetrics metrics(choiceFont());
    // Measured in the bold face also for unselected rows, so selecting a choice does not change
    // its width. A text 60 pixels wide asks for 100 in row 0 and 92 in a later row.
    return QSize(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + indentOf(index.row()), 22);
}

SortSelectionListView::SortSelectionListView(QWidget *parent)
    : QListView(parent)
    , m_model(new QStandardItemModel(this))
    , m_delegate(new SortSelectionDelegate(this))
{
    setModel(m_model);
    setItemDelegate(m_delegate);
    setFlow(QListView::LeftToRight);
    setMouseTracking(true);
    setMovement(QListView::Static);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(30);
    setAutoFillBackground(false);
    QPalette colours = palette();
    // With an alpha of 0 the viewport shows what lies behind the list.
    colours.setBrush(QPalette::All, QPalette::Base, QColor(255, 255, 255, 0));
    colours.setBrush(QPalette::Inactive, QPalette::Base, colours.brush(QPalette::Active, QPalette::Base));
    setPalette(colours);
}

SortSelectionListView::~SortSelectionListView() = default;

void SortSelectionListView::addData(QList<QString> &texts)
{
    // qAsConst keeps the loop from detaching the caller's shared list.
    for (const QString &text : qAsConst(texts)) {
        auto *item = new QStandardItem(text);
        item->setEditable(false);
        // The model takes ownership of the item.
        m_model->appendRow(item);
    }
}

void SortSelectionListView::clear()
{
    m_model->clear();
}

void SortSelectionListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class goes first, so the view has handled the change before a listener hears of it.
    QListView::currentChanged(current, previous);
    Q_EMIT itemChanged(current.row(), previous.row());
}
