/*
 * Arranges items left to right over at most two lines and hides the widgets that would start a
 * third. Measuring and placing share one routine, layoutPass: heightForWidth runs it as a dry run,
 * setGeometry runs it for real. The set m_hiddenForRoom carries knowledge from one pass to the
 * next, because it separates widgets hidden for lack of room from those their owner hid. The
 * container widget at the end reports its resizes through a signal.
 */
#include "controls/flowlayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    // A margin of -1 is no size here: QLayout then takes the margin from the style.
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // QLayout leaves deleting the items to its subclass. takeAt returns null once the list is
    // empty, which ends the loop; the widgets themselves belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int FlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    // A layout's parent is either a widget or another layout, so the casts need no further check.
    // A nested layout takes over the spacing of the one around it.
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    return static_cast<QLayout *>(owner)->spacing();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    // The set must not keep a pointer to a widget that has left the layout. Only the record goes:
    // a widget hidden for room stays hidden after it is taken.
    if (item->widget())
        m_hiddenForRoom.remove(item->widget());
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return layoutPass(QRect(0, 0, width, 0), true);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Items can wrap, so the largest one counts and not their sum: 80x30 and 50x40 give 80x40 plus
    // the margins.
    for (QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    layoutPass(rect, false);
}

QSize FlowLayout::hintOf(QLayoutItem *item) const
{
    QWidget *widget = item->widget();
    if (!widget || !m_hiddenForRoom.contains(widget))
        return item->sizeHint();
    // Hidden, the item reads as empty (no size): the widget's own size
    // tells whether it fits again.
    return widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

// With a width of 200, no margins, a spacing of 10 and items 90 wide, two items fit at x 0 and
// 100; the third would end at 290 and wraps, and the fifth would open line three and is hidden.
int FlowLayout::layoutPass(const QRect &rect, bool testOnly) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    int line = 1;

    for (QLayoutItem *item : m_items) {
        QWidget *widget = item->widget();
        const QSize hint = hintOf(item);
        int spaceX = horizontalSpacing();
        int spaceY = verticalSpacing();
        // Still -1 means that neither the caller nor the parent gave a spacing, so this item's own
        // style is asked.
        if (widget && spaceX == -1)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
        if (widget && spaceY == -1)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);

        int nextX = x + hint.width() + spaceX;
        // Without the test of lineHeight, an item wider than the area would wrap even at the start
        // of a line and use up a line for nothing.
        if (x + hint.width() > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
            ++line;
        }

        const bool hiddenForRoom = widget && m_hiddenForRoom.contains(widget);
        if (line > 2) {
            // x and the line height stay: every later item lands here too.
            if (!testOnly) {
                item->setGeometry(QRect());
                // A widget item reads as empty once its widget is hidden. One hidden by its owner
                // is therefore not recorded, and no later pass shows it.
                if (widget && !item->isEmpty()) {
                    m_hiddenForRoom.insert(widget);
                    widget->hide();
                }
            }
            continue;
        }
        if (!testOnly) {
            item->setGeometry(QRect(QPoint(x, y), hint));
            if (widget && hiddenForRoom) {
                m_hiddenForRoom.remove(widget);
                widget->show();
            } else if (widget && !item->isEmpty()) {
                widget->show();
            }
        }
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // The height counts from the top of rect with both margins: margins of 10, two lines of 30 and
    // a spacing of 5 give 10 + 30 + 5 + 30 + 10 = 85.
    return y + lineHeight - rect.y() + margins.bottom();
}

AppFilterWidget::AppFilterWidget(QWidget *parent)
    : QWidget(parent)
{
}

AppFilterWidget::~AppFilterWidget() = default;

void AppFilterWidget::resizeEvent(QResizeEvent *event)
{
    Q_EMIT sigSizeChanged();
    QWidget::resizeEvent(event);
}
