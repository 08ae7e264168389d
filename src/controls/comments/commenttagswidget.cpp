/*
 * Shows comment tags as a scrolling row of chips of which at most one is selected by clicking.
 * setData() rebuilds the row; a chip reports its click with its tag id but does not change its own
 * selection. The row does that in slotTagClicked(), then announces the selected id, or 0 when the
 * click cleared it. Chips paint themselves from palette colours that the row assigns and renews
 * when its own palette changes.
 */
#include "controls/comments/commenttagswidget.h"

#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kChipSpacing = 10;

} // namespace

CommentTagItemWidget::CommentTagItemWidget(QWidget *parent)
    : AdsWatermarkLabel(parent)
{
    setFixedHeight(28);
    setCursor(Qt::PointingHandCursor);
    setMargin(QMargins(10, 4, 10, 4));
    setAttribute(Qt::WA_Hover);
}

// The label combines name and count: a tag "Fast" with a total of 12 reads "Fast (12)".
void CommentTagItemWidget::setData(const StoreService::_CommentTagStat &stat)
{
    m_tagId = stat.tagId;
    setText(QStringLiteral("%1 (%2)").arg(stat.tagName).arg(stat.total));
}

int CommentTagItemWidget::tagId() const
{
    return m_tagId;
}

bool CommentTagItemWidget::selected() const
{
    return m_selected;
}

void CommentTagItemWidget::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

bool CommentTagItemWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_pressed = true;
        update();
        break;
    case QEvent::MouseButtonDblClick:
        // The second half of a double-click: its release is no new click,
        // so a double-click toggles the chip once and reloads once.
        m_inDoubleClick = true;
        break;
    case QEvent::MouseButtonRelease:
        // A double-click arrives as press, release, double-click, release, so only the first
        // release gets through. The flag is cleared on each release, which lets the next ordinary
        // click count.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !m_inDoubleClick)
            Q_EMIT clicked(m_tagId);
        m_inDoubleClick = false;
        m_pressed = false;
        update();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        m_hovered = event->type() == QEvent::Enter;
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CommentTagItemWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette colours = palette();
    const QColor highlight = colours.color(QPalette::Highlight);
    const qreal half = m_borderWidth / 2;
    // A pen is centred on the outline it draws, so the face is inset by half the border; a border
    // of 2 moves each edge in by 1 and is not cut off at the widget's edge.
    const QRectF face = QRectF(rect()).adjusted(half, half, -half, -half);
    QColor text;
    if (m_selected) {
        painter.setPen(QPen(highlight, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(withAlpha(highlight, 0.1));
        text = highlight;
    } else {
        painter.setPen(Qt::transparent);
        painter.setBrush(withAlpha(colours.color(QPalette::Window), m_hovered ? 0.1 : 0.05));
        text = m_pressed ? highlight : withAlpha(colours.color(QPalette::WindowText), m_hovered ? 1.0 : 0.85);
    }
    painter.drawRoundedRect(face, m_radius, m_radius);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, this->text());
    QWidget::paintEvent(event);
}

CommentTagsWidget::CommentTagsWidget(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new ScrollArea(this))
{
    // A chip's height of 28 plus the bottom margin of 16 below the chips makes 44.
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    auto *content = new QWidget;
    m_chipLayout = new QHBoxLayout(content);
    m_chipLayout->setContentsMargins(0, 0, 0, 16);
    m_chipLayout->setSpacing(kChipSpacing);
    m_chipLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_scrollArea->setWidget(content);
}

void CommentTagsWidget::setData(const QList<StoreService::_CommentTagStat> &tags, int selectedTagId)
{
    // takeAt() hands the item over to the caller, and deleting it does not delete its widget, so
    // each is disposed of separately.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *chip = item->widget()) {
            chip->disconnect();
            chip->setParent(nullptr);
            chip->hide();
            // Deletion is deferred because a listener may call setData() in answer to a click,
            // while that chip's event() is still running and will touch its members after the
            // signal.
            chip->deleteLater();
        }
        delete item;
    }
    m_chips.clear();
    if (tags.isEmpty()) {
        hide();
        return;
    }
    int width = 0;
    for (const StoreService::_CommentTagStat &stat : tags) {
        auto *chip = new CommentTagItemWidget(this);
        connect(chip, &CommentTagItemWidget::clicked, this, &CommentTagsWidget::slotTagClicked);
        m_chips.insert(stat.tagId, chip);
        QFont font = Utils::getRegularFont();
        font.setPixelSize(14);
        chip->setFont(font);
        applyChipColours(chip);
        chip->setData(stat);
        // Preselecting emits nothing, so filling the row does not look like a click to its owner.
        if (stat.tagId == selectedTagId)
            chip->setSelected(true);
        m_chipLayout->addWidget(chip);
        width += chip->width() + kChipSpacing;
    }
    // The width ends with the last chip, without its trailing gap: chips of 80, 60 and 100 add up
    // to 270 with their gaps, giving a maximum of 260. In less room the row scrolls.
    setMaximumWidth(width - kChipSpacing);
    show();
}

// The ink is worked out from the row, not the chip, whose own palette still holds the colours
// assigned last time.
void CommentTagsWidget::applyChipColours(CommentTagItemWidget *chip) const
{
    QPalette colours = Rvk::Widget::DPaletteHelper::instance()->palette(chip);
    colours.setColor(QPalette::WindowText, inkColour(this, 0.85));
    colours.setColor(QPalette::Window, inkColour(this, 0.05));
    Rvk::Widget::DPaletteHelper::instance()->setPalette(chip, colours);
}

void CommentTagsWidget::changeEvent(QEvent *event)
{
    // The chips keep colours of their own, which a new palette passes by.
    if (event->type() == QEvent::PaletteChange) {
        for (CommentTagItemWidget *chip : std::as_const(m_chips))
            applyChipColours(chip);
    }
    QWidget::changeEvent(event);
}

QList<CommentTagItemWidget *> CommentTagsWidget::chips() const
{
    return m_chips.values();
}

void CommentTagsWidget::slotTagClicked(int id)
{
    // The chip is found through sender(), so this works only as a slot; a direct call changes
    // nothing.
    auto *chip = qobject_cast<CommentTagItemWidget *>(sender());
    if (!chip)
        return;
    // Read before the loop, which deselects this chip too. Clicking chip 7 while 3 is selected
    // emits 7; clicking 7 again finds it selected, leaves it off and emits 0.
    const bool was = chip->selected();
    for (CommentTagItemWidget *other : std::as_const(m_chips))
        other->setSelected(false);
    chip->setSelected(!was);
    Q_EMIT sigTagClicked(chip->selected() ? id : 0);
}
