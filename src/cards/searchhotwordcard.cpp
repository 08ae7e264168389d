/*
 * Shows popular search words as clickable chips that paint themselves. updateData() checks the
 * header, makes one chip per word and hands it to the flow layout; resizeEvent() then caps the
 * chips' maximum width, from which each chip derives its size hint and its elided text. A left
 * release emits the chip's address, and the card announces the click before it opens the page. A
 * chip's hover and press state is set in event() and corrected in paintEvent() when the pointer is
 * no longer over it.
 */
#include "cards/searchhotwordcard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/flowlayout.h"
#include "controls/inkcolour.h"
#include "controls/plaintooltip.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <QCursor>
#include <QEnterEvent>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The only card_type that updateData() accepts.
constexpr int kHotWords = 18;
constexpr int kChipHeight = 28;
// The chip's padding, both sides together; the card's side margins likewise.
constexpr int kChipPadding = 32;
constexpr int kCardMargins = 32;
constexpr int kTipDelayMs = 1000;
// The ink's alpha for the text and the faces at rest, hovered and pressed.
constexpr int kTextAlpha = 216;
constexpr int kNormalAlpha = 12;
constexpr int kHoverAlpha = 25;
constexpr int kPressedAlpha = 38;

// Converts an alpha of 0 to 255 into the fraction inkColour() takes: 216 becomes about 0.85 and 12
// about 0.05. The widget is passed on, so the colour is worked out anew at each paint.
QColor inkAt(const QWidget *widget, int alpha)
{
    return inkColour(widget, alpha / 255.0);
}

} // namespace

SearchHotWordLabel::SearchHotWordLabel(QWidget *parent)
    : Rvk::Widget::DLabel(parent)
    , m_tipTimer(new QTimer(this))
{
    QFont chipFont = Utils::getRegularFont();
    chipFont.setPixelSize(13);
    setFont(chipFont);
    // One tip for each time the pointer enters: the timer does not repeat, and event() starts it
    // again on the next entry.
    m_tipTimer->setSingleShot(true);
    connect(m_tipTimer, &QTimer::timeout, this, &SearchHotWordLabel::showTip);
    new TouchClickFilter(this);
}

SearchHotWordLabel::~SearchHotWordLabel() = default;

QString SearchHotWordLabel::fullText() const
{
    return m_text;
}

QString SearchHotWordLabel::clickedUrl() const
{
    return m_clickedUrl;
}

SearchHotWordLabel::State SearchHotWordLabel::state() const
{
    return m_state;
}

QString SearchHotWordLabel::shownText() const
{
    // With a maximum width of 100 the text gets 68 pixels. Until a maximum is set, Qt's very large
    // default applies and the word stays whole.
    return fontMetrics().elidedText(m_text, Qt::ElideRight, maximumWidth() - kChipPadding);
}

QTimer *SearchHotWordLabel::tipTimer() const
{
    return m_tipTimer;
}

// Hides the base label's setText() instead of overriding it, so a call through a QLabel pointer
// would bypass m_text and have the base hold the word.
void SearchHotWordLabel::setText(const QString &text)
{
    m_text = text;
    setFixedHeight(kChipHeight);
    // The base label never receives the word, so the layout has to be told here that the size hint
    // changed.
    updateGeometry();
    update();
}

void SearchHotWordLabel::setClickedUrl(const QString &uri)
{
    m_clickedUrl = uri;
}

QSize SearchHotWordLabel::sizeHint() const
{
    // A text advance of 60 gives a width of 92; under a maximum width of 80 the hint is 80 and
    // shownText() elides to the 48 pixels left.
    const int width = qMin(fontMetrics().horizontalAdvance(m_text) + kChipPadding, maximumWidth());
    // setText() fixes the minimum and maximum height at the same value, so from then on this gives
    // exactly 28 whatever the base label asks for.
    const int height = qBound(minimumHeight(), DLabel::sizeHint().height(), maximumHeight());
    return QSize(width, height);
}

// Left presses and releases end here with true, so the base label never sees them. Everything else
// is passed on after the chip has updated its own state.
bool SearchHotWordLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_state = Pressed;
            update();
            // Accepting the press keeps it from the parent and makes this chip the receiver of the
            // matching release.
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Provisional, since the release can come with the pointer outside the chip; the
            // repaint requested below then sets the state back to Normal.
            m_state = Hovered;
            Q_EMIT clicked(m_clickedUrl);
            update();
            event->accept();
            return true;
        }
        break;
    case QEvent::Enter:
        m_state = Hovered;
        // The tip will appear where the pointer came in, not where it rests when the timer runs
        // out.
        m_tipPos = static_cast<QEnterEvent *>(event)->globalPosition().toPoint();
        m_tipTimer->start(kTipDelayMs);
        update();
        break;
    case QEvent::Leave:
        m_state = Normal;
        // Without this the tip would still open after the pointer had left the chip.
        m_tipTimer->stop();
        update();
        break;
    case QEvent::FocusIn:
        update();
        break;
    default:
        break;
    }
    return DLabel::event(event);
}

void SearchHotWordLabel::showTip()
{
    // Hot words are the server's text: never read as markup.
    QToolTip::showText(m_tipPos, plainToolTip(m_text), this);
}

void SearchHotWordLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Half the height makes the ends full semicircles: 14 for a chip 28 high.
    const int radius = height() / 2;
    QPainterPath face;
    face.addRoundedRect(QRectF(0, 0, width(), height()), radius, radius, Qt::AbsoluteSize);
    int alpha = kNormalAlpha;
    // Asks for the real pointer position because m_state can be stale, as after a release outside
    // the chip. The reset needs no further update(), since this paint already uses the resting
    // alpha. A press dragged outside may turn Normal here and still click, as the release does not
    // look at m_state.
    if (rect().contains(mapFromGlobal(QCursor::pos()))) {
        if (m_state == Pressed)
            alpha = kPressedAlpha;
        else if (m_state == Hovered)
            alpha = kHoverAlpha;
    } else {
        m_state = Normal;
    }
    painter.fillPath(face, inkAt(this, alpha));
    painter.setPen(inkAt(this, kTextAlpha));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, shownText());
    if (hasFocus()) {
        painter.setPen(QPen(QColor::fromString("#0081ff"), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // The painter has no brush, so this draws the focus outline alone and leaves the face and
        // the word as painted.
        painter.drawPath(face);
    }
}

SearchHotWordCard::SearchHotWordCard(QWidget *parent)
    : BaseCard(parent)
{
    if (Utils::getBAppIsFinished())
        return;
    setAccessibleName(QStringLiteral("SearchHotWordCard"));
    initUi();
}

SearchHotWordCard::~SearchHotWordCard() = default;

void SearchHotWordCard::initUi()
{
    // The left and right 16 add up to kCardMargins, which resizeEvent() subtracts; change the two
    // together.
    setContentsMargins(16, 0, 16, 0);
    setSizePolicy(QSizePolicy::Expanding, sizePolicy().verticalPolicy());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleLabel = CardParts::makeCaption(this);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(16);
    auto *chips = new QWidget(this);
    m_flowLayout = new FlowLayout(chips, 0, 8, 12);
    layout->addWidget(chips);
}

QLabel *SearchHotWordCard::titleLabel() const
{
    return m_titleLabel;
}

QList<SearchHotWordLabel *> SearchHotWordCard::wordLabels() const
{
    return m_wordLabels;
}

void SearchHotWordCard::updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data)
{
    // A header of another type, or no record, would be read as hot words.
    if (Utils::getBAppIsFinished() || !m_flowLayout || !data || cardType.card_type != kHotWords)
        return;
    // The cast is unchecked and relies on the card_type test above, so that test has to stay in
    // front of it.
    const QList<StoreService::_AppBriefInfo> words = static_cast<StoreService::_HotWord_Card *>(data)->datas;
    // An empty record withdraws the card but does not return: the caption is still set, and the
    // loop has nothing to add.
    if (words.isEmpty()) {
        setVisible(false);
        setNeedVisible(false);
    }
    m_titleLabel->setText(cardType.name);
    for (const StoreService::_AppBriefInfo &word : words) {
        auto *chip = new SearchHotWordLabel(this);
        chip->setText(word.name);
        chip->setClickedUrl(word.uri);
        connect(chip, &SearchHotWordLabel::clicked, this, &SearchHotWordCard::onWordClicked);
        m_wordLabels.append(chip);
        m_flowLayout->addWidget(chip);
    }
}

void SearchHotWordCard::onWordClicked(const QString &uri)
{
    // Listeners hear of the click before the page opens.
    Q_EMIT itemClickedText();
    CardParts::openPage(uri);
}

void SearchHotWordCard::resizeEvent(QResizeEvent *event)
{
    for (SearchHotWordLabel *chip : std::as_const(m_wordLabels))
        chip->setMaximumWidth(qMax(0, width() - kCardMargins));
    BaseCard::resizeEvent(event);
}

void SearchHotWordCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    // The caption's colour has to be set again for the new palette. The label is null in a card
    // built during shutdown, and change events can reach that card too.
    if (event->type() == QEvent::PaletteChange && m_titleLabel)
        CardParts::colourCaption(m_titleLabel, this);
}
