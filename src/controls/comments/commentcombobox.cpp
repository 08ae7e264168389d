/*
 * Builds a filter drop-down from a text label, an arrow and a separate list widget placed below
 * the label. A press on the box positions the list and shows or hides it; while it is open, the
 * box passes the moving keys on to the list view. A new current row travels from the view through
 * the list's sigValueChanged to the box, which closes the list, shows the text and reports the
 * filter. Each row holds its filter value and text as one pair, which the list and the delegate
 * both unpack. Both widgets renew their colours on a palette change, each with a flag against
 * re-entry.
 */
#include "controls/comments/commentcombobox.h"

#include "controls/clicklabel.h"
#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <rvk/gui/dpalette.h>
#include <rvk/widget/dlistview.h>
#include <rvk/widget/dpalettehelper.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using Rvk::Gui::DPalette;
using Rvk::Widget::DListView;
using Rvk::Widget::DPaletteHelper;

namespace {

using FilterRow = std::pair<int, QString>;

// Also the width in each row's size hint.
constexpr int kBoxWidth = 130;
constexpr int kBoxHeight = 28;
constexpr int kRowHeight = 32;
constexpr int kArrowSize = 24;
constexpr int kTextLeft = 12;
// The text of a row leaves this much room in all, left and right.
constexpr int kRowTextInsets = 24;

QPen outlinePen(const QColor &colour, double width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QFont pixelFont(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

// Covers a change of the widget's own palette as well as one of the application's default palette.
bool isPaletteChange(const QEvent *event)
{
    return event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange;
}

} // namespace

// ---- the box ----

CommentComboBox::CommentComboBox(QWidget *parent)
    : ApplicationTextLabel(parent)
{
    // Made in the body, not the initialiser list: adding the arrow already
    // runs event(), which reads the list pointer.
    m_arrow = new ClickLabel(this);
    // The list is a sibling of the box, not its child: a child would be clipped to the box's 28 px
    // of height.
    m_dropList = new CommentComboBoxWidget(this, parent);
    setFixedSize(kBoxWidth, kBoxHeight);
    setContentsMargins(kTextLeft, 0, 28, 0);
    setFocusPolicy(Qt::ClickFocus);
    setElideMode(Qt::ElideRight);
    const QMargins margins = contentsMargins();
    // The text gets what the margins and both borders leave: 130 - 12 - 28 - 2 = 88 px. The size
    // and the margins must be set before this.
    setTextWidth(int(std::floor(width() - margins.left() - margins.right() - 2 * m_borderWidth)));
    setFont(pixelFont(Utils::getRegularFont(), 14));

    m_arrow->setFont(pixelFont(Utils::getFontIcon(), 12));
    m_arrow->setText(IconGlyph::text(IconGlyph::kExpand));
    m_arrow->setFixedSize(QSize(kArrowSize, kArrowSize));
    m_arrow->setAlignment(Qt::AlignCenter);
    // Places the arrow at (102, 2): it fills 24 px of the right margin of 28 and leaves 4 px to
    // the edge.
    m_arrow->move(width() - 28, (height() - kArrowSize) / 2);
    // A press on the arrow is a press on the box.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyColours();

    m_dropList->setFixedWidth(width());
    m_dropList->hide();
    // Connected before the first row is set, because that row reaches the box's text through this
    // slot.
    connect(m_dropList, &CommentComboBoxWidget::sigValueChanged, this, &CommentComboBox::slotValueChanged);

    // The keys are the values that filterType() and sigFilterTypeChanged give out. The map is
    // filled before setCurrentIndex below, whose slot looks the text up here.
    m_filterTexts = {
        {0, tr("All Comments")},
        {1, tr("Current Version")},
        {2, tr("Current System")},
        {3, tr("Current Architechture")},
    };
    m_dropList->setData(m_filterTexts);
    // Takes the same way as a user's choice and so gives the box its first text. Nothing outside
    // can be connected to the box's own signal yet, as the constructor is still running.
    m_dropList->setCurrentIndex(0);
}

// If the list already went with its parent, the guarded pointer is null and the delete does
// nothing.
CommentComboBox::~CommentComboBox()
{
    // The list may live under another parent than the box: it goes with it.
    delete m_dropList.data();
}

int CommentComboBox::filterType() const
{
    return m_filterType;
}

// Null once the list has been deleted with its parent.
QWidget *CommentComboBox::dropListWidget() const
{
    return m_dropList;
}

void CommentComboBox::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void CommentComboBox::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

void CommentComboBox::updateComboBoxWidgetPosition()
{
    if (!m_dropList)
        return;
    // A list without a parent would be a window of its own: it joins the
    // box's window instead.
    if (!m_dropList->parentWidget() && window() != this) {
        // setParent resets the window flags and moves the list to the new parent's origin, so its
        // place is worked out only after this.
        m_dropList->setParent(window());
        m_dropList->hide();
    }
    // The way through global coordinates works for whichever widget is the host. A box at (40, 10)
    // directly in the host puts the list at (40, 38); a list without a host takes the global point
    // as it is.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QWidget *host = m_dropList->parentWidget();
    m_dropList->move(host ? host->mapFromGlobal(below) : below);
}

bool CommentComboBox::event(QEvent *event)
{
    // The pointer is null while the constructor adds the arrow, and again after the list has gone
    // with its parent; the box is then a plain label.
    if (!m_dropList)
        return ApplicationTextLabel::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A double-click comes as two presses and a double-click event:
        // only the presses toggle, so it opens and closes the list again.
        updateComboBoxWidgetPosition();
        if (m_dropList->isVisible()) {
            m_dropList->hide();
        } else {
            m_dropList->show();
            // The list is an ordinary child of its host, so siblings stacked above it would cover
            // it without this.
            m_dropList->raise();
        }
        break;
    case QEvent::KeyPress:
        // The list passes its focus on to the box: while it is open, the
        // keys that move through it reach it from here. Others, Tab among
        // them, stay the box's.
        if (m_dropList->isVisible()) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Escape:
                // Returning true marks the key as handled, so Escape closes just the list and does
                // not go on to a dialog around it. With the list closed, Escape takes its usual
                // way.
                m_dropList->hide();
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // sendEvent delivers at once, so an event on the stack is enough. A key that
                // changes the current row also chooses that filter and closes the list, through
                // slotCurrentChanged and slotValueChanged.
                QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                    ushort(key->count()));
                QCoreApplication::sendEvent(m_dropList->listView(), &forwarded);
                return true;
            }
            default:
                break;
            }
        }
        break;
    case QEvent::FocusOut:
        // Focus that passes to the list must not close it; focus that goes elsewhere does.
        if (!hasFocus() && !listHasFocus())
            m_dropList->hide();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // Enter and Leave share this branch; the flag makes the outline darker in paintEvent, 0.25
        // instead of 0.15.
        m_hovered = event->type() == QEvent::Enter;
        update();
        break;
    case QEvent::Move:
        // Keeps the list at the box's lower edge when the box moves within its parent.
        updateComboBoxWidgetPosition();
        break;
    default:
        break;
    }
    return ApplicationTextLabel::event(event);
}

void CommentComboBox::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the base class paints, as a widget can have
        // just one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor pen;
        if (hasFocus() || listHasFocus())
            pen = palette().color(QPalette::Highlight);
        else
            pen = inkColour(this, m_hovered ? 0.25 : 0.15);
        painter.setPen(outlinePen(pen, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        // A pen runs centred on its path. Moving the path in by half the width, 0.5 px for a
        // border of 1.0, keeps the whole outline inside the widget.
        const qreal half = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }
    ApplicationTextLabel::paintEvent(event);
}

void CommentComboBox::changeEvent(QEvent *event)
{
    ApplicationTextLabel::changeEvent(event);
    // applyColours sets palettes itself, which brings a PaletteChange back to this method; the
    // flag keeps that from recursing.
    if (isPaletteChange(event) && !m_applyingColours)
        applyColours();
}

void CommentComboBox::slotValueChanged(int filterType)
{
    if (m_dropList)
        m_dropList->hide();
    // Stored before the signal goes out, so that a receiver that asks filterType() gets the new
    // value. A value missing from the map would give an empty text.
    m_filterType = filterType;
    setText(m_filterTexts.value(filterType));
    Q_EMIT sigFilterTypeChanged(filterType);
}

void CommentComboBox::applyColours()
{
    // Black ink on the light window, white on the dark one: set again when
    // the theme changes.
    m_applyingColours = true;
    DPaletteHelper *helper = DPaletteHelper::instance();
    QPalette colours = helper->palette(this);
    colours.setColor(QPalette::WindowText, inkColour(this, 0.85));
    helper->setPalette(this, colours);
    QPalette arrow = helper->palette(m_arrow);
    arrow.setColor(QPalette::WindowText, inkColour(this, 0.45));
    helper->setPalette(m_arrow, arrow);
    m_applyingColours = false;
}

bool CommentComboBox::listHasFocus() const
{
    // The check of the guarded pointer comes first, since the list can be gone while the box still
    // paints.
    return m_dropList && ( m_dropList->hasFocus() || m_dropList->listView()->hasFocus());
}

// ---- the open list ----

CommentComboBoxWidget::CommentComboBoxWidget(CommentComboBox *box, QWidget *parent)
    : QWidget(parent)
    , m_box(box)
    , m_listView(new DListView(this))
    , m_model(new QStandardItemModel(m_listView))
    , m_shadow(new QGraphicsDropShadowEffect(this))
{
    // setItemDelegate takes no ownership; the delegate is deleted with the view because the view
    // is its parent.
    m_listView->setItemDelegate(new CommentComboBoxItemDelegate(m_listView));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(m_listView);

    // Focus meant for the view goes to this widget and from here to the box. The box therefore
    // shows the focus outline and receives the keys, which its event() forwards.
    m_listView->setFocusProxy(this);
    setFocusProxy(m_box);

    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setItemMargins(QMargins(0, 0, 0, 0));
    m_listView->setSpacing(0);
    m_listView->setModel(m_model);
    m_listView->setFont(pixelFont(Utils::getRegularFont(), 14));
    // The face is this widget's own: the list draws only its rows on it.
    m_listView->setAutoFillBackground(false);
    m_listView->viewport()->setAutoFillBackground(false);
    // Has the viewport repainted as the mouse enters and leaves, which the delegate's hover face
    // depends on.
    m_listView->viewport()->setAttribute(Qt::WA_Hover);

    m_shadow->setOffset(0, 0);
    // The initial radius of 8 gives a blur of 16.
    m_shadow->setBlurRadius(2 * m_radius);
    setGraphicsEffect(m_shadow);
    applyColours();

    // qOverload picks the signal with one index; the item view classes also have a protected slot
    // of this name that takes two.
    connect(m_listView, qOverload<const QModelIndex &>(&DListView::currentChanged), this,
            &CommentComboBoxWidget::slotCurrentChanged);
}

CommentComboBoxWidget::~CommentComboBoxWidget() = default;

void CommentComboBoxWidget::setData(const QMap<int, QString> &texts)
{
    m_texts = texts;
    m_model->clear();
    m_model->setRowCount(0);
    const QMargins margins = layout()->contentsMargins();
    // Sums the margins and the rows: four texts give 4 + 4 + 4 * 32 = 136 px, room for every row
    // without scrolling.
    int height = margins.top() + margins.bottom();
    int row = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it, ++row) {
        QStandardItem *item = m_model->item(row, 0);
        // The model has just been emptied, so there is no item at this row yet. setItem below adds
        // the row and takes ownership of the item.
        if (!item)
            item = new QStandardItem;
        // The display role holds the pair and not a string, so a delegate has to unpack it to show
        // the text; whoever changes the type must change each reader too.
        item->setData(QVariant::fromValue(FilterRow(it.key(), it.value())), Qt::DisplayRole);
        item->setData(QSize(kBoxWidth, kRowHeight), Qt::SizeHintRole);
        m_model->setItem(row, 0, item);
        // Has to be the same height as in the size hint above, or the rows would not fill the list
        // exactly.
        height += kRowHeight;
    }
    setFixedHeight(height);
}

void CommentComboBoxWidget::setCurrentIndex(int index)
{
    // With four rows, -1 and 4 both become row 0. In an empty model even row 0 gives an invalid
    // index, which slotCurrentChanged passes over.
    const int row = index >= 0 && index < m_model->rowCount() ? index : 0;
    m_listView->setCurrentIndex(m_model->index(row, 0));
}

void CommentComboBoxWidget::setRadius(int radius)
{
    m_radius = radius;
    update();
}

int CommentComboBoxWidget::radius() const
{
    return m_radius;
}

void CommentComboBoxWidget::setBorderWidth(int width)
{
    m_borderWidth = width;
    update();
}

DListView *CommentComboBoxWidget::listView() const
{
    return m_listView;
}

void CommentComboBoxWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DPalette colours = DPaletteHelper::instance()->palette(this);
        // Reads back the border and face colours that applyColours stored in this widget's
        // palette.
        painter.setPen(outlinePen(colours.color(DPalette::FrameBorder), m_borderWidth));
        painter.setBrush(colours.color(QPalette::Base));
        const qreal half = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(contentsRect()).adjusted(half, half, -half, -half), m_radius, m_radius);
    }
    QWidget::paintEvent(event);
}

void CommentComboBoxWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (isPaletteChange(event) && !m_applyingColours)
        applyColours();
}

// The signal brings the row that was current before, so the new one is asked from the view.
void CommentComboBoxWidget::slotCurrentChanged(QModelIndex previous)
{
    Q_UNUSED(previous)
    const QModelIndex current = m_listView->currentIndex();
    // No current row, as in an emptied model, is not a choice and is not reported.
    if (!current.isValid())
        return;
    // Reports the map key and not the row number: with the keys 2 and 5, row 1 sends 5.
    Q_EMIT sigValueChanged(current.data(Qt::DisplayRole).value<FilterRow>().first);
}

void CommentComboBoxWidget::applyColours()
{
    // The face is the theme's Base (white on the light one) and the ink
    // follows the theme, so the dark list keeps its text readable.
    m_applyingColours = true;
    DPaletteHelper *helper = DPaletteHelper::instance();
    DPalette colours = helper->palette(this);
    const DPalette theme = helper->palette(nullptr);
    // A palette keeps separate colours for active, inactive and disabled widgets, and Base may
    // differ between them, so it is copied group by group.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto colourGroup = QPalette::ColorGroup(group);
        colours.setColor(colourGroup, QPalette::Base, theme.color(colourGroup, QPalette::Base));
        colours.setColor(colourGroup, DPalette::FrameBorder, inkColour(this, 0.2));
        colours.setColor(colourGroup, QPalette::Shadow, inkColour(this, 0.25));
    }
    helper->setPalette(this, colours);
    // The effect has a colour of its own and does not follow the palette, so it is set again after
    // each change.
    m_shadow->setColor(colours.color(QPalette::Shadow));
    m_applyingColours = false;
}

// ---- the rows ----

CommentComboBoxItemDelegate::CommentComboBoxItemDelegate(DListView *view)
    : DStyledItemDelegate(view)
{
}

void CommentComboBoxItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The helpers below change pen, brush and font; the view uses the same painter for the next
    // row.
    painter->save();
    const FilterRow row = index.data(Qt::DisplayRole).value<FilterRow>();
    QRectF rect = option.rect;
    // The face comes first, as the text is drawn over it.
    drawMouseHoverBackground(painter, rect, option);
    drawText(painter, rect, option, row.second);
    painter->restore();
}

bool CommentComboBoxItemDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // An empty text hides a tip still open from another row.
    QToolTip::showText(QPoint(), QString());
    if (event && event->type() == QEvent::ToolTip) {
        const QString text = index.data(Qt::DisplayRole).value<FilterRow>().second;
        // Uses the same font size and room as drawText, so the tip appears just when the row is
        // shortened: a row of 130 px has 106 px for its text. If one of the two changes, the other
        // has to follow.
        const int room = option.rect.width() - kRowTextInsets;
        const QFontMetrics metrics(pixelFont(option.font, 14));
        if (metrics.elidedText(text, Qt::ElideRight, room) != text)
            QToolTip::showText(event->globalPos(), plainToolTip(Utils::getlineFeedString(text)), view);
        return false;
    }
    return QAbstractItemDelegate::helpEvent(event, view, option, index);
}

void CommentComboBoxItemDelegate::drawMouseHoverBackground(QPainter *painter, QRectF &rect,
                                                           const QStyleOptionViewItem &option) const
{
    QColor face = Qt::transparent;
    // A chosen row keeps its highlight while hovered, as this test comes first; a row in neither
    // state gets a transparent face.
    if (option.state & QStyle::State_Selected)
        face = withAlpha(option.palette.color(QPalette::Highlight), 0.15);
    else if (option.state & QStyle::State_MouseOver)
        face = option.widget ? inkColour(option.widget, 0.05) : withAlpha(Qt::black, 0.05);
    painter->setPen(Qt::NoPen);
    painter->setBrush(face);
    // The face stays 4 px clear of both sides: a row of 130 px gets one of 122 px.
    painter->drawRoundedRect(QRectF(rect.x() + 4, rect.y(), rect.width() - 8, rect.height()), 4, 4);
}

void CommentComboBoxItemDelegate::drawText(QPainter *painter, QRectF &rect, const QStyleOptionViewItem &option,
                                           const QString &text) const
{
    const QFont font = pixelFont(option.font, 14);
    painter->setFont(font);
    // An option without a widget offers no window to take the ink from, so black is used.
    painter->setPen(option.widget ? inkColour(option.widget, 0.85) : withAlpha(Qt::black, 0.85));
    const QFontMetrics metrics(font);
    const int room = int(std::floor(rect.width() - kRowTextInsets));
    const QString shown = metrics.elidedText(text, Qt::ElideRight, room);
    const qreal lineHeight = metrics.lineSpacing();
    // The text starts 12 px in and, with 24 px taken off its room, ends 12 px before the right
    // edge. A line of 20 px in a row of 32 starts 6 px down.
    const QRectF textRect(rect.x() + kTextLeft, rect.y() + (rect.height() - lineHeight) / 2, room, lineHeight);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
