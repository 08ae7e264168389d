/*
 * Shows emojis as a grid of pictures under a title and reports the one clicked. A section keeps
 * the full list of records and hands the grid the part its maximum allows; the grid turns each
 * record into a model item, which the delegate paints and names in a tool tip. A click travels the
 * other way, from grid to section, and the section sends its whole list along with the picked
 * record. A change of records or maximum has to end in resetData(), which rebuilds the grid and
 * fits its height and the section's visibility.
 */
#include "controls/comments/emojilistview.h"

#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QFile>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;
using StoreService::EmojiData;

namespace {

// Decodes by the file's bytes, so a picture whose suffix does not match its format can still load.
// An empty path, a file that will not open and bytes that are no picture give a null pixmap.
QPixmap loadPicture(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QPixmap();
    return QPixmap::fromImage(QImage::fromData(file.readAll()));
}

} // namespace

// ---- the cell ----

EmojiItemDelegate::EmojiItemDelegate(QObject *parent)
    : QAbstractItemDelegate(parent)
{
}

void EmojiItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        // With no widget to take the ink from, black at alpha 26 of 255 gives about the same
        // tenth.
        painter->setBrush(option.widget ? inkColour(option.widget, 0.1) : QColor(0, 0, 0, 26));
        painter->drawRoundedRect(option.rect, 8, 8);
    }
    const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
    // The picture is stretched to the cell less one pixel a side, 24 x 24 in a 26-pixel cell,
    // whatever its own proportions.
    if (!picture.isNull())
        painter->drawPixmap(option.rect.adjusted(1, 1, -1, -1), picture);
    painter->restore();
}

QSize EmojiItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option)
    Q_UNUSED(index)
    return QSize(kCellSide, kCellSide);
}

QString EmojiItemDelegate::toolTipName(const EmojiData &emoji, const QLocale &locale)
{
    // The territory decides, not the language: an English locale set to Hong Kong gets `toast`.
    switch (locale.territory()) {
    case QLocale::China:
    case QLocale::HongKong:
    case QLocale::Macao:
    case QLocale::Taiwan:
        return emoji.toast;
    default:
        return emoji.toast_en;
    }
}

bool EmojiItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index)
{
    if (!event || event->type() != QEvent::ToolTip)
        return QAbstractItemDelegate::helpEvent(event, view, option, index);
    // Hiding first takes away the tip of the cell just left when this one has no name to show.
    QToolTip::hideText();
    const EmojiData emoji = index.data(Qt::DisplayRole).value<EmojiData>();
    // Names come from the server: shown as they stand.
    const QString name = Utils::getlineFeedString(toolTipName(emoji, QLocale()));
    if (!name.isEmpty())
        QToolTip::showText(event->globalPos(), plainToolTip(name), view);
    return false;
}

// ---- the grid ----

EmojiListView::EmojiListView(QWidget *parent)
    : QListView(parent)
    , m_delegate(new EmojiItemDelegate(this))
    , m_model(new QStandardItemModel(this))
{
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The section is as high as its rows: the pop-up scrolls, never the grid.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    // Cell and spacing together, 26 + 4, make the pitch of 30 that the section computes its width
    // and height from; change them together.
    setSpacing(4);
    setItemDelegate(m_delegate);
    setModel(m_model);
    QPalette colours = DPaletteHelper::instance()->palette(this);
    colours.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    DPaletteHelper::instance()->setPalette(this, colours);
    connect(this, &QAbstractItemView::clicked, this, &EmojiListView::slotSelectEmoji);
}

void EmojiListView::setData(const QList<EmojiData> &list)
{
    // Clearing deletes the old items; each new one belongs to the model from appendRow() on.
    m_model->clear();
    for (const EmojiData &emoji : list) {
        auto *item = new QStandardItem;
        // The whole record sits in DisplayRole, where a view normally expects text; the tool tip
        // and the click read it back from there.
        item->setData(QVariant::fromValue(emoji), Qt::DisplayRole);
        const QPixmap picture = loadPicture(emoji.file_path);
        if (!picture.isNull())
            item->setData(picture, Qt::DecorationRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
}

QStandardItemModel *EmojiListView::emojiModel() const
{
    return m_model;
}

void EmojiListView::slotSelectEmoji(const QModelIndex &index)
{
    if (index.isValid())
        Q_EMIT sigSelectEmoji(index.data(Qt::DisplayRole).value<EmojiData>());
}

// ---- a section ----

SelectEmojiWidget::SelectEmojiWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_listView(new EmojiListView(this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_listView->setFocusProxy(this);
    // Ten columns whatever the width left beside the pop-up's scroll bar.
    m_listView->setFixedWidth(kColumns * kRowHeight + 8);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = m_title->font();
    font.setPixelSize(12);
    m_title->setFont(font);
    titleRow->addWidget(m_title);
    layout->addLayout(titleRow);
    layout->addWidget(m_listView);
    connect(m_listView, &EmojiListView::sigSelectEmoji, this, &SelectEmojiWidget::slotSelectEmoji);
}

void SelectEmojiWidget::setData(const QString &title, const QList<EmojiData> &list, int maximum, Type type)
{
    m_records = list;
    m_maximum = maximum;
    m_type = type;
    m_title->setText(title);
    resetData();
}

// Dropping the same id first keeps a picked emoji from appearing twice. `data` must not refer to
// an element of m_records, because the removal would change it before it is prepended.
void SelectEmojiWidget::prependData(const EmojiData &data)
{
    m_records.removeIf([&data](const EmojiData &record) { return record.id == data.id; });
    m_records.prepend(data);
    resetData();
}

void SelectEmojiWidget::setMaximiumCount(int count)
{
    if (count == m_maximum)
        return;
    m_maximum = count;
    resetData();
}

void SelectEmojiWidget::resetData()
{
    // Records beyond the maximum stay in m_records, so raising the maximum later brings them back.
    const QList<EmojiData> shown = m_maximum < 0 ? m_records : m_records.mid(0, m_maximum);
    m_listView->setData(shown);
    const int rows = m_listView->emojiModel()->rowCount();
    // Rounds up to whole rows: 23 emojis give (23 + 9) / 10 = 3 rows, so 3 * 30 + 4 = 94 pixels.
    // The grid has no scroll bar, so a smaller height would cut rows off.
    m_listView->setFixedHeight((rows + kColumns - 1) / kColumns * kRowHeight + 4);
    // Goes by the records, not by the cells shown: a maximum of 0 over a filled list leaves the
    // title standing above an empty grid.
    setVisible(!m_records.isEmpty());
}

SelectEmojiWidget::Type SelectEmojiWidget::type() const
{
    return m_type;
}

QString SelectEmojiWidget::title() const
{
    return m_title->text();
}

QList<EmojiData> SelectEmojiWidget::records() const
{
    return m_records;
}

EmojiListView *SelectEmojiWidget::listView() const
{
    return m_listView;
}

void SelectEmojiWidget::slotSelectEmoji(const EmojiData &data)
{
    Q_EMIT sigSelectEmoji(m_records, data);
}
