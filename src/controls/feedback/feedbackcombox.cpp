/*
 * Lets the user pick one reason in a feedback form through a drop-down box drawn by hand. Data
 * goes down: the form row passes the reasons to the box, the box to its pop-up, and the pop-up
 * makes one row for each choice. A click goes back up: the row flips its state, the pop-up
 * unchecks the others and hides, the box stores the reason and shows its name, and the form row
 * hides its alert. The box opens only after setData; until then, and after clearData, it shows a
 * waiting indicator.
 */
#include "controls/feedback/feedbackcombox.h"

#include "controls/arrowrectangle.h"
#include "controls/clicklabel.h"
#include "controls/feedback/feedbackhotlable.h"
#include "controls/feedback/formparts.h"
#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "controls/ringprogressbar.h"
#include "controls/scrollarea.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Used both for the gaps in the layout and for the height sum in FeedBackComboxWidget::setData, so
// the two stay in step.
constexpr int kSpacingBetweenReasons = 8;
constexpr int kSpacingUnderHeading = 4;
constexpr int kPopupMargin = 8;

QFont regularFont(int pixelSize)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(pixelSize);
    return font;
}

QPen borderPen(const QColor &colour)
{
    return QPen(colour, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QColor highlight(qreal alpha)
{
    return withAlpha(QApplication::palette().color(QPalette::Highlight), alpha);
}

} // namespace

// Shared by all rows. It starts as opaque black and gets its 5 percent alpha in the row
// constructor, before a row can paint with it.
QColor FeedBackComboxContentWidget::m_hoverBackColor = QColor(Qt::black);

FeedBackComboxContentWidget::FeedBackComboxContentWidget(QWidget *parent)
    : DLabel(parent)
{
    m_hoverBackColor.setAlphaF(0.05f);
    setTextFormat(Qt::PlainText);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The pop-up is white in both palettes.
    setFormTextColour(this, withAlpha(Qt::black, 0.85));
    setFont(regularFont(14));
    setIndent(textHorizalMargin);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

FeedBackComboxContentWidget::~FeedBackComboxContentWidget() = default;

void FeedBackComboxContentWidget::setData(const StoreService::_Fedbak_Title &title)
{
    m_title = title;
    setText(title.title_name);
}

bool FeedBackComboxContentWidget::getTitleInfo(StoreService::_Fedbak_Title &out) const
{
    out = m_title;
    return true;
}

void FeedBackComboxContentWidget::setCheckedStatus(int status)
{
    // Emits nothing, so the pop-up can uncheck rows from inside slot_statusChanged without being
    // called again.
    this->status = status;
    update();
}

int FeedBackComboxContentWidget::getCheckedStatus() const
{
    return status;
}

void FeedBackComboxContentWidget::setText(const QString &text)
{
    // The name has to fit between the two side margins; qMax keeps the room from going negative in
    // a very narrow row. The full name becomes the tool tip only when it was cut.
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, qMax(0, width() - 2 * textHorizalMargin));
    DLabel::setText(shown);
    setToolTip(shown != text ? plainToolTip(text) : QString());
}

QSize FeedBackComboxContentWidget::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(m_title.title_name) + 2 * textHorizalMargin,
                 fontMetrics().height() + 2 * textVerticalMargin);
}

bool FeedBackComboxContentWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt delivers the second press of a quick pair as a double click, so both types are needed for
    // each left press to flip the row.
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!rect().contains(mouse->position().toPoint()))
            break;
        m_hover = true;
        if (mouse->button() == Qt::LeftButton) {
            // A press on the checked row takes the choice back: Checked becomes Unchecked, and the
            // box then has no value.
            status = status == Checked ? Unchecked : Checked;
            Q_EMIT sig_statusChanged(m_title, status);
            update();
            return true;
        }
        update();
        break;
    }
    case QEvent::Enter:
        m_hover = true;
        update();
        break;
    case QEvent::Leave:
        m_hover = false;
        update();
        break;
    default:
        break;
    }
    return DLabel::event(event);
}

void FeedBackComboxContentWidget::paintEvent(QPaintEvent *event)
{
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos()));
    // The real cursor position decides, so an m_hover left over from before the pop-up closed is
    // dropped here.
    if (!inside)
        m_hover = false;
    if (status == Checked || (inside && m_hover)) {
        // This painter ends with the block, before DLabel::paintEvent draws on the same widget;
        // the fill also has to come first to lie under the text.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, status == Checked ? highlight(0.15) : m_hoverBackColor);
    }
    DLabel::paintEvent(event);
}

void FeedBackComboxContentWidget::resizeEvent(QResizeEvent *event)
{
    DLabel::resizeEvent(event);
    // Starts again from the full name in m_title, since the label's text may already be shortened
    // and would never grow back.
    setText(m_title.title_name);
}

// A heading for a group of reasons; it handles no clicks and is not among the pop-up's rows, so it
// cannot be chosen.
FeedBackComboxTitleWidget::FeedBackComboxTitleWidget(const QString &text, QWidget *parent)
    : DLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFormTextColour(this, withAlpha(Qt::black, 0.45));
    setIndent(textHorizalMargin);
    setFont(regularFont(12));
    setFixedHeight(kHeight);
    setText(text);
}

FeedBackComboxTitleWidget::~FeedBackComboxTitleWidget() = default;

QSize FeedBackComboxTitleWidget::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text()) + 2 * textHorizalMargin,
                 fontMetrics().height() + 2 * textVerticalMargin);
}

FeedBackComboxWidget::FeedBackComboxWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, kPopupMargin, 0, kPopupMargin);
    layout->setSpacing(0);
    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    // The scroll area passes focus to the pop-up, and the pop-up passes it to the box. A click in
    // the list thus leaves the focus on the box, whose focusOutEvent would otherwise hide the
    // pop-up.
    m_scrollArea->setFocusProxy(this);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scrollArea);

    m_content = new QWidget;
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setAutoFillBackground(true);
    QPalette white = m_content->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    m_content->setPalette(white);
    m_scrollArea->viewport()->setPalette(white);
    m_rowsLayout = new QVBoxLayout(m_content);
    m_rowsLayout->setContentsMargins(4, 0, 4, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->setAlignment(Qt::AlignTop);
    m_scrollArea->setWidget(m_content);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 0);
    shadow->setColor(Qt::gray);
    shadow->setBlurRadius(20);
    setGraphicsEffect(shadow);
    setMouseTracking(true);
}

FeedBackComboxWidget::~FeedBackComboxWidget() = default;

// The row belongs to m_content; m_rows only refers to it, so clearData has to empty both.
FeedBackComboxContentWidget *FeedBackComboxWidget::addRow(const StoreService::_Fedbak_Title &title)
{
    auto *row = new FeedBackComboxContentWidget(m_content);
    connect(row, &FeedBackComboxContentWidget::sig_statusChanged, this, &FeedBackComboxWidget::slot_statusChanged);
    m_rows.append(row);
    row->setData(title);
    m_rowsLayout->addWidget(row);
    return row;
}

void FeedBackComboxWidget::setData(const QList<StoreService::_Fedbak_Title> &list)
{
    clearData();
    // The sum follows the layout step by step: two plain reasons give 16 + kHeight + 8 + kHeight.
    // A step added to the layout needs its height added here too, or the pop-up gets the wrong
    // size.
    int height = 2 * kPopupMargin;
    for (int i = 0; i < list.size(); ++i) {
        const StoreService::_Fedbak_Title &reason = list.at(i);
        if (i > 0) {
            m_rowsLayout->addSpacing(kSpacingBetweenReasons);
            height += kSpacingBetweenReasons;
        }
        if (reason.sub_titles.isEmpty()) {
            addRow(reason);
            height += FeedBackComboxContentWidget::kHeight;
            continue;
        }
        m_rowsLayout->addWidget(new FeedBackComboxTitleWidget(reason.title_name, m_content));
        m_rowsLayout->addSpacing(kSpacingUnderHeading);
        height += FeedBackComboxTitleWidget::kHeight + kSpacingUnderHeading;
        // Only one level is shown: the sub titles of a sub title are not read.
        for (const StoreService::_Fedbak_Title &sub : reason.sub_titles) {
            addRow(sub);
            height += FeedBackComboxContentWidget::kHeight;
        }
    }
    setFixedHeight(qMin(int(maxHeight), height));
}

void FeedBackComboxWidget::clearData()
{
    // Emptied first, since the widgets behind the pointers are deleted at once below. For the same
    // reason clearData must not run from a row's own signal, while that row's event handler is
    // still active.
    m_rows.clear();
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setFixedHeight(0);
}

bool FeedBackComboxWidget::hasData() const
{
    return true;
}

void FeedBackComboxWidget::slot_statusChanged(const StoreService::_Fedbak_Title &title, int status)
{
    if (status == FeedBackComboxContentWidget::Checked) {
        for (FeedBackComboxContentWidget *row : std::as_const(m_rows)) {
            StoreService::_Fedbak_Title shown;
            row->getTitleInfo(shown);
            // Rows are told apart by id, so the ids in one list need to differ for a single choice
            // to stay single.
            if (shown.id != title.id)
                row->setCheckedStatus(FeedBackComboxContentWidget::Unchecked);
        }
    }
    // Hidden before the signal, so listeners already find the pop-up closed.
    hide();
    Q_EMIT sig_statusChanged(title, status);
}

QList<FeedBackComboxContentWidget *> FeedBackComboxWidget::rows() const
{
    return m_rows;
}

ScrollArea *FeedBackComboxWidget::scrollArea() const
{
    return m_scrollArea;
}

void FeedBackComboxWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Stops the move here; if ignored, it would go on to the parent widget under the pop-up.
    event->accept();
}

void FeedBackComboxWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, Qt::white);
    }
    QWidget::paintEvent(event);
}

FeedBackCombox::FeedBackCombox(QWidget *parent)
    : DLabel(parent)
    , m_arrowLabel(new ClickLabel(this))
    , m_waitIndicator(new PreDownLoadWidget(this))
    , m_popup(new FeedBackComboxWidget)
    , m_placeholder(tr("Select a reason"))
{
    setTextFormat(Qt::PlainText);
    setFixedHeight(28);
    setFont(regularFont(14));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setIndent(textHorizalMargin);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, iconHorizalMargin, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(m_arrowLabel);
    layout->addWidget(m_waitIndicator);
    QFont glyphs = Utils::getFontIcon();
    glyphs.setPixelSize(8);
    m_arrowLabel->setFont(glyphs);
    m_arrowLabel->setText(QString(QChar(IconGlyph::kExpand)));
    m_arrowLabel->setAlignment(Qt::AlignCenter);
    m_arrowLabel->setFixedSize(QSize(iconSize, iconSize));
    m_waitIndicator->setFixedSize(iconSize, iconSize);
    m_waitIndicator->setColor(withAlpha(Qt::black, 0.08));

    setFocusPolicy(Qt::StrongFocus);
    m_popup->setFocusProxy(this);
    m_popup->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_popup->hide();
    connect(m_popup, &FeedBackComboxWidget::sig_statusChanged, this, &FeedBackCombox::slot_valueChanged);
    colourTexts();
    // Leaves the new box without reasons or value: placeholder text, running wait indicator, and
    // no opening until setData.
    clearData();
    clearValue();
}

FeedBackCombox::~FeedBackCombox()
{
    // The pop-up is made without a parent, not as a child of the box, so the box has to release
    // it.
    if (m_popup)
        m_popup->deleteLater();
}

// Takes the text's strength from m_valueStatus, so it has to run after each status change, and
// after a palette change because the pens store finished colours.
void FeedBackCombox::colourTexts()
{
    m_normalPen = borderPen(inkColour(this, 0.15));
    m_hoverPen = borderPen(inkColour(this, 0.25));
    m_focusPen = borderPen(QColor(QStringLiteral("#0080FF")));
    setFormTextColour(m_arrowLabel, inkColour(this, 0.45));
    setFormTextColour(this, inkColour(this, m_valueStatus == ValueShown ? m_valueAlpha : m_placeholderAlpha));
}

void FeedBackCombox::setData(const QList<StoreService::_Fedbak_Title> &list)
{
    m_list = list;
    m_popup->setData(list);
    setDataStatus(DataLoaded);
}

void FeedBackCombox::clearData()
{
    clearValue();
    m_list.clear();
    m_popup->clearData();
    setDataStatus(NoData);
}

void FeedBackCombox::clearValue()
{
    m_chosen.clear();
    setValueStatus(NoValue);
}

void FeedBackCombox::setValue(const QList<StoreService::_Fedbak_Title> &list)
{
    m_chosen = list;
    setValueStatus(ValueShown);
}

QList<StoreService::_Fedbak_Title> FeedBackCombox::getValue() const
{
    return m_chosen;
}

bool FeedBackCombox::getIsVailValue() const
{
    return !m_chosen.isEmpty();
}

void FeedBackCombox::setlistParent(QWidget *parent)
{
    m_listParent = parent;
    // setParent drops the Tool window type, so the pop-up becomes a child drawn inside the parent,
    // and slot_arrowClicked has to place it in that parent's coordinates. The explicit hide keeps
    // it from appearing along with the parent.
    m_popup->setParent(parent);
    m_popup->hide();
}

void FeedBackCombox::setDataStatus(ComboxStatus status)
{
    m_dataStatus = status;
    // Arrow and indicator take turns in the same place, and the animation is stopped while the
    // indicator is hidden.
    if (status == DataLoaded) {
        m_waitIndicator->setIsRunning(false);
        m_waitIndicator->hide();
        m_arrowLabel->show();
    } else if (status == NoData) {
        m_waitIndicator->setIsRunning(true);
        m_waitIndicator->show();
        m_arrowLabel->hide();
    }
}

// Reads m_chosen, so callers fill it first. The names "A" and "B" are joined to "A B ". No signal
// is sent, so setValue and clearValue stay silent.
void FeedBackCombox::setValueStatus(ValueStatus status)
{
    m_valueStatus = status;
    if (status == ValueShown) {
        QString text;
        for (const StoreService::_Fedbak_Title &title : std::as_const(m_chosen))
            text += QStringLiteral("%1 ").arg(title.title_name);
        setText(fontMetrics().elidedText(text, Qt::ElideRight, width()));
    } else {
        setText(m_placeholder);
    }
    colourTexts();
}

FeedBackCombox::ComboxStatus FeedBackCombox::dataStatus() const
{
    return m_dataStatus;
}

FeedBackCombox::ValueStatus FeedBackCombox::valueStatus() const
{
    return m_valueStatus;
}

QVariant FeedBackCombox::getVaildValue()
{
    return QVariant();
}

FeedBackComboxWidget *FeedBackCombox::popup() const
{
    return m_popup;
}

PreDownLoadWidget *FeedBackCombox::waitIndicator() const
{
    return m_waitIndicator;
}

ClickLabel *FeedBackCombox::arrowLabel() const
{
    return m_arrowLabel;
}

QSize FeedBackCombox::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(text()) + textHorizalMargin + iconSize + iconHorizalMargin,
                 qMax(iconSize + 2 * iconVerticalMargin, fontMetrics().height() + 2 * textVerticalMargin));
}

void FeedBackCombox::slot_arrowClicked()
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    if (m_dataStatus != DataLoaded)
        return;
    m_popup->setFixedWidth(width());
    // With the box 28 pixels high the point is y = 27, and the 5 added below make it 32, which
    // leaves 4 free pixels under the box. Global coordinates suit a window; with a list parent
    // they are converted, as move then counts from that parent.
    QPoint point = mapToGlobal(QPoint(0, height() - 1));
    if (m_listParent)
        point = m_listParent->mapFromGlobal(point);
    point.ry() += 5;
    m_popup->move(point);
    m_popup->show();
    m_popup->raise();
}

void FeedBackCombox::slot_valueChanged(StoreService::Fedbak_Title title, int iState)
{
    // m_chosen is filled before the status and the signal, so the text and the listeners see the
    // new reason. Only a choice emits sig_valueChanged; taking one back does not.
    m_chosen.clear();
    if (iState == FeedBackComboxContentWidget::Checked) {
        m_chosen.append(title);
        setValueStatus(ValueShown);
        Q_EMIT sig_valueChanged();
    } else {
        setValueStatus(NoValue);
    }
}

bool FeedBackCombox::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_hover = true;
        update();
        break;
    case QEvent::Leave:
        m_hover = false;
        update();
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        if (m_arrowLabel)
            colourTexts();
        break;
    default:
        break;
    }
    return DLabel::event(event);
}

void FeedBackCombox::mouseReleaseEvent(QMouseEvent *event)
{
    // The press before this has already given the box focus through StrongFocus, so a later loss
    // of focus can close the pop-up.
    slot_arrowClicked();
    DLabel::mouseReleaseEvent(event);
}

void FeedBackCombox::focusInEvent(QFocusEvent *event)
{
    DLabel::focusInEvent(event);
}

void FeedBackCombox::focusOutEvent(QFocusEvent *event)
{
    m_hover = false;
    if (m_popup->isVisible())
        m_popup->hide();
    update();
    DLabel::focusOutEvent(event);
}

void FeedBackCombox::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::transparent);
        QPen pen = m_hover ? m_hoverPen : m_normalPen;
        // Focus wins over hover, and its pen takes the current highlight colour instead of the one
        // stored in colourTexts.
        if (hasFocus() || m_popup->hasFocus()) {
            pen = m_focusPen;
            pen.setColor(QApplication::palette().color(QPalette::Highlight));
            pen.setWidthF(m_borderWidth);
        }
        painter.setPen(pen);
        // A pen is centred on its path, so half the border width is taken off each side to keep
        // the line inside the box.
        const qreal inset = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(contentsRect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    }
    DLabel::paintEvent(event);
}

FeedBackComboxDialogItem::FeedBackComboxDialogItem(QWidget *parent)
    : QWidget(parent)
    , FeedBackWidgetItem(QString())
    , m_caption(new FeedBackHotLable(tr("Reason"), this))
    , m_box(new FeedBackCombox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    m_caption->setBIsNecessary(true);
    layout->addWidget(m_caption, 0, Qt::AlignTop);
    layout->addWidget(m_box);
    // Over the whole form, not inside the row.
    m_box->setlistParent(parentWidget());
    m_alert = makeFormAlert(this, tr("Reason not selected"));
    connect(m_box, &FeedBackCombox::sig_valueChanged, this, [this] { showNoVaildAlert(false); });
}

FeedBackComboxDialogItem::~FeedBackComboxDialogItem()
{
    if (m_alert)
        m_alert->deleteLater();
}

void FeedBackComboxDialogItem::setData(const QList<StoreService::_Fedbak_Title> &list)
{
    // An empty list would count as loaded and open a pop-up without rows. The single reason
    // "Others" takes its place, so a choice is possible and getVaildValue then gives 1.
    if (!list.isEmpty()) {
        m_box->setData(list);
        return;
    }
    StoreService::_Fedbak_Title others;
    others.id = 1;
    others.title_name = tr("Others");
    m_box->setData({others});
}

bool FeedBackComboxDialogItem::getisValid()
{
    return m_box->getIsVailValue();
}

// An invalid QVariant means that nothing is chosen; otherwise it holds the id of the first reason,
// and a choice in the pop-up stores just one.
QVariant FeedBackComboxDialogItem::getVaildValue()
{
    const QList<StoreService::_Fedbak_Title> chosen = m_box->getValue();
    return chosen.isEmpty() ? QVariant() : QVariant(chosen.constFirst().id);
}

void FeedBackComboxDialogItem::showNoVaildAlert(bool show)
{
    if (!m_alert)
        return;
    if (!show) {
        m_alert->hide();
        return;
    }
    showFormAlertUnder(m_alert, m_box);
}

void FeedBackComboxDialogItem::clearData()
{
    // Back to waiting: the box does not open until the next setData.
    m_box->clearData();
}

FeedBackHotLable *FeedBackComboxDialogItem::caption() const
{
    return m_caption;
}

FeedBackCombox *FeedBackComboxDialogItem::box() const
{
    return m_box;
}

ArrowRectangle *FeedBackComboxDialogItem::alert() const
{
    return m_alert;
}

QSize FeedBackComboxDialogItem::sizeHint() const
{
    // The taller of box and caption sets the height; the alert is not counted.
    return QSize(QWidget::sizeHint().width(), qMax(m_box->sizeHint().height(), m_caption->sizeHint().height()));
}
