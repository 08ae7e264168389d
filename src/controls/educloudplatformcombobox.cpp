/*
 * Draws a drop-down field for choosing a location and the popup list it opens. setData on the
 * field fills its id map and then hands the card to the popup, which builds its rows and picks a
 * current one; a change of the current row sends the id back, and the field looks it up, shows the
 * name and passes on the uri. The popup is a sibling of the field, not a child, so the field
 * moves, shows, hides and deletes it. Focus proxies keep the focus on the field, which lets its
 * FocusOut close the list.
 */
#include "controls/educloudplatformcombobox.h"

#include "common/logging.h"
#include "controls/clicklabel.h"
#include "controls/inkcolour.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <rvk/widget/dlistview.h>

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QVBoxLayout>

using Location = StoreService::_EduCloudPlatform_Location_Def;

namespace {

constexpr int kRowWidth = 212;
constexpr int kLocationHeight = 32;
constexpr int kSeparatorHeight = 17;

void setWindowText(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Covers all three groups, so the text keeps its colour when the window is inactive or the
    // widget disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void enterAll(QMap<int, Location> &map, const StoreService::_EduCloudPlatform_Card &card)
{
    // The lists are entered in this order, so for an id found in several of them the last one,
    // province, wins.
    for (const QList<Location> *list : {&card.all, &card.nation, &card.province}) {
        for (const Location &location : *list)
            map.insert(location.id, location);
    }
}

} // namespace

EduCloudPlatformComboBox::EduCloudPlatformComboBox(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
{
    // Made here, not in the initialiser list: events reach event() while
    // they are being made.
    m_arrow = new ClickLabel(this);
    // Given the field's parent, so the list can reach beyond the field's 28 pixel height; a child
    // would be clipped.
    m_popup = new EduCloudPlatformComboBoxWidget(this, parent);
    m_shownText = QObject::tr("All Provinces");
    setAccessibleName(QStringLiteral("EduCloudPlatformComboBox"));
    initUI();
    initConnections();
}

EduCloudPlatformComboBox::~EduCloudPlatformComboBox()
{
    // The popup belongs to the field's parent, so destroying the field would not remove it.
    delete m_popup;
}

void EduCloudPlatformComboBox::initUI()
{
    setTextFormat(Qt::PlainText);
    setFixedSize(216, 28);
    // The 28 pixels at the right keep the text off the arrow, which is placed at x = 216 - 28 =
    // 188 and y = (28 - 24) / 2 = 2.
    setContentsMargins(12, 0, 28, 0);
    setFocusPolicy(Qt::ClickFocus);
    QFont font = this->font();
    font.setPixelSize(14);
    setFont(font);
    setText(m_shownText);

    m_arrow->setAlignment(Qt::AlignCenter);
    QFont iconFont = Utils::getFontIcon();
    iconFont.setPixelSize(8);
    m_arrow->setFont(iconFont);
    m_arrow->setText(IconGlyph::text(IconGlyph::kExpand));
    m_arrow->setFixedSize(QSize(24, 24));
    m_arrow->move(width() - 28, (height() - 24) / 2);
    // A click on the arrow is a click on the field.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_popup->setFixedWidth(220);
    m_popup->hide();
    applyColours();
}

void EduCloudPlatformComboBox::initConnections()
{
    connect(m_popup, &EduCloudPlatformComboBoxWidget::sigValueChanged, this,
            &EduCloudPlatformComboBox::slotValueChanged);
}

void EduCloudPlatformComboBox::applyColours()
{
    setWindowText(this, inkColour(this, 0.45));
    setWindowText(m_arrow, inkColour(this, 0.45));
}

void EduCloudPlatformComboBox::setData(const StoreService::_EduCloudPlatform_Card &card)
{
    // Done before the popup gets the card: it sends an id from inside its setData, and
    // slotValueChanged must find it here. Entries of earlier cards stay; an equal id is
    // overwritten.
    enterAll(m_locations, card);
    m_popup->setData(card);
}

QString EduCloudPlatformComboBox::shownText() const
{
    return m_shownText;
}

EduCloudPlatformComboBoxWidget *EduCloudPlatformComboBox::popup() const
{
    return m_popup;
}

ClickLabel *EduCloudPlatformComboBox::arrow() const
{
    return m_arrow;
}

void EduCloudPlatformComboBox::updateComboBoxWidgetPosition()
{
    QWidget *host = parentWidget();
    if (!host || !m_popup)
        return;
    if (m_popup->parentWidget() != host) {
        // setParent hides a widget, so its visibility is saved and put back.
        const bool shown = m_popup->isVisible();
        m_popup->setParent(host);
        m_popup->setVisible(shown);
    }
    // Both share one parent and so one coordinate system. bottom() is the last pixel row inside
    // the field: at top 10 and height 28 it is 37, and the list starts at 38.
    m_popup->move(geometry().left(), geometry().bottom() + 1);
}

void EduCloudPlatformComboBox::slotValueChanged(int id)
{
    if (m_popup)
        m_popup->hide();
    const auto found = m_locations.constFind(id);
    // An unknown id still closes the list, but the text stays and listeners hear nothing.
    if (found == m_locations.constEnd()) {
        qCWarning(logMain) << "Unknown location id:" << id;
        return;
    }
    m_shownText = found->name;
    setText(m_shownText);
    Q_EMIT sigValueChanged(found->uri);
}

bool EduCloudPlatformComboBox::event(QEvent *event)
{
    if (!m_popup)
        return Rvk::Widget::DLabel::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // A quick second press arrives as a double click; without this case it would not toggle the
    // list.
    case QEvent::MouseButtonDblClick:
        updateComboBoxWidgetPosition();
        if (m_popup->isVisible()) {
            m_popup->hide();
        } else {
            m_popup->show();
            // Siblings made after the popup would otherwise cover it.
            m_popup->raise();
        }
        break;
    case QEvent::FocusOut:
        // hasFocus() follows proxies, so asking the popup also asks the field behind it.
        if (!hasFocus() && !m_popup->hasFocus())
            m_popup->hide();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        m_hover = event->type() == QEvent::Enter;
        update();
        break;
    case QEvent::Move:
        updateComboBoxWidgetPosition();
        break;
    default:
        break;
    }
    return Rvk::Widget::DLabel::event(event);
}

void EduCloudPlatformComboBox::paintEvent(QPaintEvent *event)
{
    {
        // The painter's block ends before the base class paints, since two painters must not be
        // active on one widget at once.
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        QColor border;
        if (hasFocus() || (m_popup && m_popup->hasFocus()))
            border = QApplication::palette().color(QPalette::Highlight);
        else
            border = inkColour(this, m_hover ? 0.25 : 0.15);
        painter.setBrush(border);
        // The border is what is left of this shape once the inner one, 1 pixel smaller on each
        // side, is painted over it.
        painter.drawRoundedRect(rect(), 4, 4);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), 3, 3);
    }
    Rvk::Widget::DLabel::paintEvent(event);
}

void EduCloudPlatformComboBox::changeEvent(QEvent *event)
{
    Rvk::Widget::DLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_arrow)
        applyColours();
}

EduCloudPlatformComboBoxWidget::EduCloudPlatformComboBoxWidget(EduCloudPlatformComboBox *owner, QWidget *parent)
    : QWidget(parent)
    , m_owner(owner)
    , m_listView(new Rvk::Widget::DListView(this))
    , m_model(new QStandardItemModel(m_listView))
{
    setAccessibleName(QStringLiteral("EduCloudPlatformComboBoxWidget"));
    qRegisterMetaType<Location>("EduCloudPlatform_Location_Def");
    initUI();
    initConnections();
}

EduCloudPlatformComboBoxWidget::~EduCloudPlatformComboBoxWidget() = default;

void EduCloudPlatformComboBoxWidget::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    layout->addWidget(m_listView);

    // Focus given to the list goes to the popup and from there to the field, so choosing a row
    // sends the field no FocusOut that would close the list early.
    m_listView->setFocusProxy(this);
    setFocusProxy(m_owner);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setViewMode(QListView::ListMode);
    m_listView->setMovement(QListView::Static);
    m_listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listView->setItemMargins(QMargins(0, 0, 0, 0));
    m_listView->setItemSpacing(0);
    m_listView->setSpacing(0);
    m_listView->setModel(m_model);
    m_listView->setItemDelegate(new EduCloudPlatformComboBoxItemDelegate(m_listView));
    m_listView->setMouseTracking(true);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 10);
    shadow->setBlurRadius(20);
    shadow->setColor(QColor(0, 0, 0, 64));
    setGraphicsEffect(shadow);
}

void EduCloudPlatformComboBoxWidget::initConnections()
{
    connect(m_listView, qOverload<const QModelIndex &>(&Rvk::Widget::DListView::currentChanged), this,
            &EduCloudPlatformComboBoxWidget::slotCurrentChanged);
}

Rvk::Widget::DListView *EduCloudPlatformComboBoxWidget::listView() const
{
    return m_listView;
}

QStandardItemModel *EduCloudPlatformComboBoxWidget::model() const
{
    return m_model;
}

int EduCloudPlatformComboBoxWidget::rowOf(int id) const
{
    return m_rows.value(id, -1);
}

// Fills the row in place, making an item only where there is none, so rows of an earlier card are
// reused. For a location it also records the row under its id; with a repeated id the later row
// wins.
void EduCloudPlatformComboBoxWidget::setRow(int row, const Location &location, bool separator)
{
    QStandardItem *item = m_model->item(row);
    if (!item) {
        item = new QStandardItem;
        m_model->setItem(row, item);
    }
    if (separator) {
        // A separator's mark under its role is the item's flags role too:
        // the row can be neither chosen nor made current.
        item->setData(QVariant(), Qt::DisplayRole);
        item->setFlags(Qt::NoItemFlags);
        item->setData(QSize(kRowWidth, kSeparatorHeight), Qt::SizeHintRole);
        return;
    }
    // Set again each time, as the reused item may have been a separator without flags.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setData(QVariant::fromValue(location), Qt::DisplayRole);
    item->setData(QSize(kRowWidth, kLocationHeight), Qt::SizeHintRole);
    m_rows.insert(location.id, row);
}

// Lays out the first entry of `all`, then nation, then province, counting rows and height
// together. For one entry of `all`, one nation and two provinces, with both separators, the height
// is 4 + 4 + 4 × 32 + 2 × 17 = 170, before the cap.
void EduCloudPlatformComboBoxWidget::setData(const StoreService::_EduCloudPlatform_Card &card)
{
    m_locations.clear();
    enterAll(m_locations, card);
    // The old ids must go before setRow enters new ones, or a dropped id would still point at a
    // row.
    m_rows.clear();

    const QMargins margins = layout()->contentsMargins();
    int height = margins.top() + margins.bottom();
    int row = 0;
    int allId = -1;
    if (!card.all.isEmpty()) {
        setRow(row++, card.all.first(), false);
        height += kLocationHeight;
        allId = card.all.first().id;
    }
    const bool hasAll = !card.all.isEmpty();
    const bool hasNation = !card.nation.isEmpty();
    const bool hasProvince = !card.province.isEmpty();
    const bool firstSeparator = hasAll && (hasNation || hasProvince);
    const bool secondSeparator = hasProvince && (hasAll || hasNation);
    if (firstSeparator) {
        setRow(row++, Location(), true);
        height += kSeparatorHeight;
    }
    for (const Location &location : card.nation) {
        setRow(row++, location, false);
        height += kLocationHeight;
    }
    if (secondSeparator) {
        setRow(row++, Location(), true);
        height += kSeparatorHeight;
    }
    for (const Location &location : card.province) {
        setRow(row++, location, false);
        height += kLocationHeight;
    }
    if (m_model->rowCount() > row)
        m_model->removeRows(row, m_model->rowCount() - row);
    setFixedHeight(qMin(height, kMaxHeight));

    const int current = card.currentLocation.id;
    // The card's own current location is taken if it has a row, else the `all` row, else the first
    // row. Row 0 is no separator then: without `all` the list begins with a nation or province
    // entry.
    if (m_rows.contains(current)) {
        m_listView->setCurrentIndex(m_model->index(m_rows.value(current), 0));
    } else if (allId < 0) {
        qCWarning(logMain) << "Need to select \"All Provinces\", but allLocationId is invalid. Trying to fallback "
                              "to the first item...";
        if (m_model->rowCount() > 0)
            m_listView->setCurrentIndex(m_model->index(0, 0));
    } else {
        m_listView->setCurrentIndex(m_model->index(m_rows.value(allId, 0), 0));
    }
    // Sent even when the view's current row stayed the same, so the field hears the card's current
    // id in any case. An id the field does not know leaves its text as it is.
    Q_EMIT sigValueChanged(current);
}

void EduCloudPlatformComboBoxWidget::slotCurrentChanged(const QModelIndex &previous)
{
    // The argument is ignored; the row now current is read from the view. With no current row the
    // id is that of a default Location.
    Q_UNUSED(previous)
    Q_EMIT sigValueChanged(EduCloudPlatformComboBoxItemDelegate::locationOf(m_listView->currentIndex()).id);
}

void EduCloudPlatformComboBoxWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(inkColour(this, 0.2));
    painter.drawRoundedRect(rect(), 8, 8);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRect(1, 1, width() - 2, height() - 2), 7, 7);
}

EduCloudPlatformComboBoxItemDelegate::EduCloudPlatformComboBoxItemDelegate(Rvk::Widget::DListView *view)
    : Rvk::Widget::DStyledItemDelegate(view)
{
}

// Gives a default Location for an invalid index and for a separator, whose display data setRow has
// cleared.
Location EduCloudPlatformComboBoxItemDelegate::locationOf(const QModelIndex &index)
{
    const QVariant data = index.data(Qt::DisplayRole);
    if (!data.isValid() || !data.canConvert<Location>())
        return Location();
    return data.value<Location>();
}

void EduCloudPlatformComboBoxItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    // The view hands one painter to row after row, so the pen, font and brush set here must not
    // leak into the next.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const Location location = locationOf(index);
    // An id below 0 is drawn as a separator, so a location with a negative id would appear as a
    // line without its name.
    if (location.id < 0) {
        drawSeparator(painter, option.rect, option);
    } else {
        drawMouseHoverBackground(painter, option.rect, option);
        drawText(painter, option.rect, option, location.name);
    }
    painter->restore();
}

void EduCloudPlatformComboBoxItemDelegate::drawSeparator(QPainter *painter, const QRect &rect,
                                                         const QStyleOptionViewItem &option) const
{
    QPen pen(inkColour(option.widget ? option.widget : qobject_cast<QWidget *>(parent()), 0.1), 1, Qt::SolidLine,
             Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    const int y = rect.top() + rect.height() / 2;
    painter->drawLine(rect.left() + 12, y, rect.width() - 12, y);
}

void EduCloudPlatformComboBoxItemDelegate::drawMouseHoverBackground(QPainter *painter, const QRect &rect,
                                                                    const QStyleOptionViewItem &option) const
{
    QColor brush = Qt::transparent;
    // Selection wins over hover; a row with neither gets a transparent shape.
    if (option.state & QStyle::State_Selected)
        brush = withAlpha(QApplication::palette().color(QPalette::Highlight), 0.15);
    else if (option.state & QStyle::State_MouseOver)
        brush = inkColour(option.widget ? option.widget : qobject_cast<QWidget *>(parent()), 0.05);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect.x() + 4, rect.y(), rect.width() - 8, rect.height()), 4, 4);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(path);
}

void EduCloudPlatformComboBoxItemDelegate::drawText(QPainter *painter, const QRect &rect,
                                                    const QStyleOptionViewItem &option, const QString &text) const
{
    QFont font = painter->font();
    font.setPixelSize(14);
    painter->setFont(font);
    painter->setPen(inkColour(option.widget ? option.widget : qobject_cast<QWidget *>(parent()), 0.85));
    const QFontMetrics metrics(font);
    // 12 pixels stay free on each side, so a row 212 wide leaves 188 for the name; a longer one
    // ends in an ellipsis.
    const QString elided = metrics.elidedText(text, Qt::ElideRight, rect.width() - 24);
    const QRect textRect(rect.x() + 12, rect.y() + (rect.height() - metrics.height()) / 2,
                         metrics.horizontalAdvance(elided), metrics.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, elided);
}
