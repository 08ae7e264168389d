/*
 * Implements a line edit that rolls suggested words over its empty text area. A timer in the box
 * moves ScrollingLabel on by one word per timeout, while focus changes, program calls and window
 * events decide whether that timer runs. Focus events come through eventFilter to focusIn and
 * focusOut, which switch between the rolling label, the placeholder and typed text. A clear done
 * by myClear carries m_programmaticChange, so onTextChanged can tell it from the user's edits.
 * Clearing can also stop the label, so a caller that wants words on show restores them once the
 * text is gone.
 */
#include "mainwindow/scrollingsearchlineedit.h"

#include "controls/applicationtextlabel.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "routing/urlmanager.h"

#include <rvk/widget/dpalettehelper.h>

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kSearchButtonWidth = 40;
constexpr int kClearButtonSize = 16;

// The match is exact, so a longer address that merely begins with one of these does not count, and
// an empty address gives false.
bool isLocalFilterAddress(const QString &address)
{
    return address == QLatin1String("tab/update") || address == QLatin1String("tab/manager");
}

} // namespace

// ---- ScrollingLabel ----

ScrollingLabel::ScrollingLabel(QWidget *parent)
    : QWidget(parent)
{
    setFont(Utils::getRegularFont());
    // The label lies over the line edit's text area, so clicks have to pass through it to reach
    // the edit.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_display = makeLabel();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_display, 1, Qt::AlignLeft | Qt::AlignVCenter);
    // These two stay out of the layout because the animations set their geometry, and a layout
    // would pull them back.
    m_outgoing = makeLabel();
    m_incoming = makeLabel();
    m_outgoing->hide();
    m_incoming->hide();

    m_outgoingSlide = new QPropertyAnimation(m_outgoing, "geometry", this);
    m_incomingSlide = new QPropertyAnimation(m_incoming, "geometry", this);
    m_outgoingSlide->setDuration(kSlideMs);
    m_incomingSlide->setDuration(kSlideMs);
    m_group = new QParallelAnimationGroup(this);
    m_group->addAnimation(m_outgoingSlide);
    m_group->addAnimation(m_incomingSlide);
    connect(m_group, &QParallelAnimationGroup::finished, this, &ScrollingLabel::onAnimationFinished);
}

ScrollingLabel::~ScrollingLabel() = default;

ApplicationTextLabel *ScrollingLabel::makeLabel()
{
    auto *label = new ApplicationTextLabel(this);
    label->setWidthType(ApplicationTextLabel::FullTextWidth);
    return label;
}

void ScrollingLabel::setContent(const QStringList &words)
{
    if (words.isEmpty())
        return;
    m_queue.clear();
    // Prepending reverses the list: A, B, C is stored as C, B, A. The word on show is then the
    // last entry, where takeLast() and constLast() find it.
    for (const QString &word : words)
        m_queue.prepend(word);
    m_display->setText(m_queue.constLast());
    // A stop may have hidden it; the new words show from the first.
    m_display->show();
    layOut();
}

void ScrollingLabel::layOut()
{
    // The word may be drawn or slid before the event loop lays the label out.
    if (layout())
        layout()->activate();
}

// The queue turns at the start of a step, not at its end: C, B, A becomes A, C, B, and B is read
// as the incoming word. If the step is cut short, the queue therefore already stands at B while
// m_display still holds A.
void ScrollingLabel::startScroll()
{
    if (m_queue.size() < 2)
        return;
    layOut();
    const QString outgoing = m_queue.takeLast();
    m_outgoing->setText(outgoing);
    m_queue.prepend(outgoing);
    m_incoming->setText(m_queue.constLast());
    m_display->hide();
    const QRect shown = m_display->geometry();
    const int height = shown.height();
    // Both slides cover one word height, so the words move as a single strip. With a word at y 0
    // and 30 px high, the outgoing one goes from 0 to -30 and the incoming one from 30 to 0.
    m_outgoingSlide->setStartValue(shown);
    m_outgoingSlide->setEndValue(shown.translated(0, -height));
    m_incomingSlide->setStartValue(shown.translated(0, height));
    m_incomingSlide->setEndValue(shown);
    m_outgoing->move(0, 0);
    m_incoming->move(0, 0);
    m_outgoing->show();
    m_incoming->show();
    m_group->start();
}

// Runs only when the slides reach their end, since stopping an animation does not emit finished().
// This is the one place where a step's new word reaches m_display.
void ScrollingLabel::onAnimationFinished()
{
    m_outgoing->hide();
    m_incoming->hide();
    m_display->setText(m_incoming->text());
    m_display->show();
}

void ScrollingLabel::stopScroll()
{
    if (m_group->state() != QAbstractAnimation::Stopped)
        m_group->stop();
    m_display->hide();
    m_outgoing->hide();
    m_incoming->hide();
    if (!m_queue.isEmpty())
        m_stopRecord = m_queue.constLast();
}

// Takes its word from the queue, so after a cut step from A to B it shows B. It also replaces a
// text put up by setDisplayLabelText().
void ScrollingLabel::recoveryScroll()
{
    if (m_queue.isEmpty())
        return;
    m_display->setText(m_queue.constLast());
    m_display->show();
    layOut();
}

// Hiding m_display leaves its text in place, so the word can still be read after the stop. For a
// step from A to B that was cut, this returns A and getStopRecordString() returns B.
QString ScrollingLabel::getCurrentText()
{
    stopScroll();
    return m_display->text();
}

QString ScrollingLabel::getStopRecordString()
{
    stopScroll();
    return m_stopRecord;
}

// Leaves the queue alone, so the rolling words are still there for recoveryScroll() afterwards.
void ScrollingLabel::setDisplayLabelText(const QString &text)
{
    m_display->setText(text);
    m_display->show();
    layOut();
}

QString ScrollingLabel::displayText() const
{
    return m_display->text();
}

bool ScrollingLabel::isWordShown() const
{
    return m_display->isVisible();
}

// The state checks matter because Qt warns when a stopped animation is paused or one that is not
// paused is resumed. With no step under way, nothing happens.
void ScrollingLabel::setStepPaused(bool paused)
{
    if (paused && m_group->state() == QAbstractAnimation::Running)
        m_group->pause();
    else if (!paused && m_group->state() == QAbstractAnimation::Paused)
        m_group->resume();
}

// The sliding labels have no layout to size them, so their width is set here.
void ScrollingLabel::resizeEvent(QResizeEvent *event)
{
    m_outgoing->setFixedWidth(width());
    m_incoming->setFixedWidth(width());
    QWidget::resizeEvent(event);
}

// ---- SearchWidget ----

SearchWidget::SearchWidget(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::ArrowCursor);
}

SearchWidget::~SearchWidget() = default;

QString SearchWidget::content() const
{
    return m_content;
}

void SearchWidget::setContent(const QString &content)
{
    m_content = content;
    update();
}

// clicked() goes out on the press and Released() on the release, so whatever clicked() sets up is
// in place before Released() is handled.
void SearchWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

void SearchWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT Released();
    QWidget::mouseReleaseEvent(event);
}

void SearchWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const qreal w = width() - 1;
    const qreal h = height() - 1;
    QPainterPath path;
    // Arc angles run anticlockwise from three o'clock, and the 16 px boxes give 8 px corners. At a
    // width of 40, w is 39: the fill spans x 4 to 39, leaving a strip at the left unpainted, and
    // the corner boxes begin at x 23.
    path.moveTo(w, h - 4);
    path.lineTo(w, 6);
    path.arcTo(QRectF(w - 16, 0, 16, 16), 0, 100);
    path.lineTo(4, 0);
    path.lineTo(4, h);
    path.lineTo(w - 8, h);
    path.arcTo(QRectF(w - 16, h - 16, 16, 16), 300, 60);
    painter.fillPath(path, palette().brush(QPalette::Highlight));

    painter.setPen(QPen(Qt::white, 2));
    if (m_content.isEmpty()) {
        // The magnifier, so the button reads without a glyph font.
        const QPointF centre(2 + width() / 2.0, height() / 2.0);
        painter.drawEllipse(centre + QPointF(-2, -2), 6, 6);
        painter.drawLine(centre + QPointF(2.5, 2.5), centre + QPointF(7, 7));
        return;
    }
    QFont glyphFont = font();
    glyphFont.setPixelSize(20);
    painter.setFont(glyphFont);
    painter.drawText(rect(), Qt::AlignCenter, m_content);
}

// ---- ScrollingSearchLineEdit ----

ScrollingSearchLineEdit::ScrollingSearchLineEdit(QWidget *parent)
    : Rvk::Widget::DLineEdit(parent)
{
    // The label gets the same font below, so rolled words match the size of typed ones.
    QFont boxFont = font();
    boxFont.setPixelSize(14);
    setFont(boxFont);
    setAccessibleName(QStringLiteral("ScrollingSearchLineEdit"));
    setFocusPolicy(Qt::StrongFocus);
    setClearButtonEnabled(false);
    lineEdit()->setTextMargins(0, 0, 55, 0);
    setPlaceholderText(searchPlaceholder());

    m_label = new ScrollingLabel(lineEdit());
    m_label->setFont(boxFont);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::All, QPalette::WindowText, getActiveColor());
    labelPalette.setColor(QPalette::All, QPalette::Text, getActiveColor());
    m_label->setPalette(labelPalette);
    m_label->hide();

    m_clearButton = new QToolButton(this);
    m_clearButton->setObjectName(QStringLiteral("searchClearButton"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setCursor(Qt::ArrowCursor);
    m_clearButton->setFixedSize(kClearButtonSize, kClearButtonSize);
    m_clearButton->setText(QStringLiteral("\u00D7"));
    // With a focus policy here, pressing the button would take the focus from the edit, and
    // focusOut() would hide the button before its click was complete.
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->hide();

    m_searchButton = new SearchWidget(this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setFixedWidth(kSearchButtonWidth);

    m_rollTimer = new QTimer(this);
    m_rollTimer->setInterval(kRollIntervalMs);
    connect(m_rollTimer, &QTimer::timeout, this, &ScrollingSearchLineEdit::onSwitchTimerTimeout);

    m_addressLookup = [] {
        UrlManager *router = UrlManager::instance();
        return router ? router->getCurrentUrl() : QString();
    };

    connect(lineEdit(), &QLineEdit::textChanged, this, &ScrollingSearchLineEdit::onTextChanged);
    connect(lineEdit(), &QLineEdit::textEdited, this, &ScrollingSearchLineEdit::onTextEdited);
    connect(m_clearButton, &QToolButton::clicked, this, &ScrollingSearchLineEdit::onClearButtonClicked);
    // The focus must come first: it can run focusIn(), which sets NoUserText when the box is empty
    // and has hot words. Setting UserText before it would be undone.
    connect(m_searchButton, &SearchWidget::clicked, this, [this] {
        lineEdit()->setFocus(Qt::MouseFocusReason);
        if (m_hasHotWords) {
            m_status = UserText;
            setActiveColour();
        }
    });
    connect(m_searchButton, &SearchWidget::Released, this, &ScrollingSearchLineEdit::editFinished);

    installEventFilter(this);
    layoutChildren();
}

ScrollingSearchLineEdit::~ScrollingSearchLineEdit() = default;

QString ScrollingSearchLineEdit::searchPlaceholder()
{
    return QObject::tr("Search");
}

void ScrollingSearchLineEdit::setCurrentAddressLookup(AddressLookup lookup)
{
    m_addressLookup = std::move(lookup);
}

bool ScrollingSearchLineEdit::onLocalFilterPage() const
{
    return m_addressLookup && isLocalFilterAddress(m_addressLookup());
}

QColor ScrollingSearchLineEdit::getActiveColor() const
{
    return inkColour(this, 0.85);
}

void ScrollingSearchLineEdit::setActiveColour()
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(lineEdit());
    palette.setBrush(QPalette::All, QPalette::Text, getActiveColor());
    helper->setPalette(lineEdit(), palette);
}

// While the box has the focus, new words are only stored; focusOut() starts them once the user
// leaves an empty box. An empty list ends the roll but does not reach the label, whose
// setContent() ignores it.
void ScrollingSearchLineEdit::setHotWords(const QStringList &words)
{
    if (words.isEmpty()) {
        setRolling(false);
        m_hasHotWords = false;
        m_label->hide();
        setPlaceholderText(searchPlaceholder());
        return;
    }
    m_label->setContent(words);
    m_hasHotWords = true;
    if (lineEdit()->hasFocus())
        return;
    // The label is drawn over the edit, so the placeholder and any text must go, or they would
    // show through the rolling words.
    setPlaceholderText(QString());
    lineEdit()->clear();
    m_label->show();
    setRolling(true);
}

QString ScrollingSearchLineEdit::getHotWord() const
{
    return m_hotWord;
}

ScrollingSearchLineEdit::Status ScrollingSearchLineEdit::getStatus() const
{
    return m_status;
}

void ScrollingSearchLineEdit::onSwitchTimerTimeout()
{
    m_label->startScroll();
}

void ScrollingSearchLineEdit::onTextEdited(const QString &text)
{
    m_status = lineEdit()->text().isEmpty() ? NoUserText : UserText;
    m_clearButton->setVisible(m_status == UserText);
    setActiveColour();
    Q_EMIT textValueChanged(text, m_status);
}

// Called for user edits and program changes alike. A marked change is reported as NoUserText and
// uses up the mark, so each mark covers one change. An unmarked change to empty text does nothing
// here; for typing, onTextEdited() handles that case.
void ScrollingSearchLineEdit::onTextChanged(const QString &text)
{
    if (m_programmaticChange) {
        m_status = NoUserText;
        Q_EMIT textValueChanged(text, NoUserText);
        m_programmaticChange = false;
        m_clearButton->hide();
        return;
    }
    if (!text.isEmpty()) {
        m_status = UserText;
        m_clearButton->show();
    }
}

// clear() emits textChanged at once, so the mark is set before it and is gone when it returns.
// With no text there would be no signal to use up the mark, hence the early return. That return
// also leaves the placeholder alone, so callers needing a certain placeholder set it after this
// call.
void ScrollingSearchLineEdit::myClear()
{
    if (lineEdit()->text().isEmpty())
        return;
    m_programmaticChange = true;
    lineEdit()->clear();
    setPlaceholderText(m_hasHotWords ? m_label->getStopRecordString() : searchPlaceholder());
}

void ScrollingSearchLineEdit::onClearButtonClicked()
{
    myClear();
    lineEdit()->setFocus(Qt::MouseFocusReason);
}

void ScrollingSearchLineEdit::stopRolling()
{
    m_label->stopScroll();
    m_label->hide();
    setRolling(false);
}

// m_rolling records the wish to roll even when the timer cannot run yet; followWindow() reads it
// to start the timer once the box is seen.
void ScrollingSearchLineEdit::setRolling(bool on)
{
    m_rolling = on;
    if (on && rollSeen())
        m_rollTimer->start();
    else
        m_rollTimer->stop();
}

// A roll nobody sees would only wake the program.
bool ScrollingSearchLineEdit::rollSeen() const
{
    // isVisible() stays true for a minimised window, so that state has to be asked for separately.
    return isVisible() && !window()->isMinimized();
}

// Holds both the timer and a step in mid-slide. The isActive() check keeps a running timer from
// starting its interval again on each show or state event.
void ScrollingSearchLineEdit::followWindow()
{
    const bool seen = rollSeen();
    m_label->setStepPaused(!seen);
    if (!seen)
        m_rollTimer->stop();
    else if (m_rolling && !m_rollTimer->isActive())
        m_rollTimer->start();
}

void ScrollingSearchLineEdit::recoveryScrollingState()
{
    if (!m_hasHotWords) {
        if (lineEdit()->hasFocus())
            return;
        m_status = NoUserText;
        myClear();
        m_label->hide();
        setPlaceholderText(searchPlaceholder());
        setRolling(false);
        return;
    }
    // A roll already under way is left alone, so repeated calls neither restart the interval nor
    // change the word.
    if (lineEdit()->hasFocus() || m_rolling)
        return;
    // With text in the box, myClear() stops the label and fills the placeholder with a hot word.
    // The label and the empty placeholder must therefore be restored after it.
    myClear();
    m_label->show();
    m_label->recoveryScroll();
    setPlaceholderText(QString());
    setRolling(true);
}

// m_hasHotWords is kept, so recoveryScrollingState() can start the roll again later. The
// placeholder is set after myClear(), which may have put a hot word there.
void ScrollingSearchLineEdit::initAppUpdateOrManagerSearchState()
{
    if (lineEdit()->hasFocus())
        return;
    m_status = NoUserText;
    myClear();
    setPlaceholderText(searchPlaceholder());
    m_label->hide();
    setRolling(false);
}

void ScrollingSearchLineEdit::setTextByPorg(const QString &text)
{
    // Without hot words the still word needs the label as well, or the
    // search page's keyword would not show in an empty box.
    if (lineEdit()->text().isEmpty()) {
        m_label->show();
        m_label->recoveryScroll();
        setPlaceholderText(QString());
    }
    m_label->setDisplayLabelText(text);
    m_clearButton->hide();
    setRolling(false);
    update();
}

void ScrollingSearchLineEdit::onSearchRecommendWindowHide()
{
    if (m_hasHotWords) {
        m_label->recoveryScroll();
        m_label->show();
        setPlaceholderText(QString());
        setRolling(true);
        return;
    }
    m_status = NoUserText;
    setPlaceholderText(searchPlaceholder());
}

// Only observes: the events still go on to the base class, so the edit handles its focus as usual.
bool ScrollingSearchLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::WindowStateChange)
        followWindow();
    if (watched == lineEdit()) {
        if (event->type() == QEvent::FocusIn)
            focusIn(static_cast<QFocusEvent *>(event)->reason());
        else if (event->type() == QEvent::FocusOut)
            focusOut(static_cast<QFocusEvent *>(event)->reason());
    }
    return Rvk::Widget::DLineEdit::eventFilter(watched, event);
}

void ScrollingSearchLineEdit::focusIn(Qt::FocusReason reason)
{
    const QString text = lineEdit()->text();
    switch (reason) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        if (!text.isEmpty()) {
            m_clearButton->show();
            m_status = UserText;
            Q_EMIT textValueChanged(text, UserText);
        }
        // A hot word is offered as placeholder only in an empty box away from the local-filter
        // pages. The text itself stays empty, so the status is NoUserText, and getHotWord()
        // supplies the word.
        if (m_hasHotWords && text.isEmpty() && !onLocalFilterPage()) {
            m_label->stopScroll();
            m_label->hide();
            m_hotWord = m_label->getCurrentText();
            if (text == m_hotWord) {
                Q_EMIT textValueChanged(text, m_status);
            } else {
                setPlaceholderText(m_hotWord);
                m_status = NoUserText;
                Q_EMIT textValueChanged(text, NoUserText);
            }
        } else {
            // A still word shown by the program gives way to the typing.
            if (text.isEmpty())
                m_label->hide();
            setPlaceholderText(searchPlaceholder());
            Q_EMIT textValueChanged(text, m_status);
        }
        setRolling(false);
        break;
    // Pairs with the early return in focusOut(): switching windows or opening a popup keeps text
    // and status, and coming back reports them again unchanged.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        m_label->stopScroll();
        m_label->hide();
        Q_EMIT textValueChanged(text, m_status);
        setRolling(false);
        break;
    // Other reasons, such as a plain setFocus() call, start the box afresh: the roll stops and any
    // text is cleared.
    default:
        setActiveColour();
        stopRolling();
        // myClear() marks its own change; a mark left on an empty box
        // would take the user's first key for the program's.
        myClear();
        break;
    }
}

void ScrollingSearchLineEdit::focusOut(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    // The text stays in the box although the status drops to NoUserText; a later click or Tab into
    // the box makes it UserText again.
    if (!lineEdit()->text().isEmpty()) {
        stopRolling();
        m_clearButton->hide();
        m_status = NoUserText;
        Q_EMIT hideSearchCompletionWindow();
    } else if (m_hasHotWords && !onLocalFilterPage()) {
        m_label->recoveryScroll();
        m_label->show();
        myClear();
        setPlaceholderText(QString());
        setRolling(true);
    } else {
        m_status = NoUserText;
        myClear();
        setPlaceholderText(searchPlaceholder());
    }
}

void ScrollingSearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enterPressed();
        break;
    case Qt::Key_Up:
        Q_EMIT upKeyPressed();
        break;
    case Qt::Key_Down:
        Q_EMIT downKeyPressed();
        break;
    default:
        break;
    }
    // The box is its own edit here, so the edit's handler types the key.
    Rvk::Widget::DLineEdit::keyPressEvent(event);
}

// The right-hand 55 px matches the edit's text margin. For an edit 300 px wide, the label covers x
// 12 to 245, the clear button starts at 243 and the search button at 261.
void ScrollingSearchLineEdit::layoutChildren()
{
    const QRect edit = lineEdit()->rect();
    m_clearButton->move(edit.right() - m_searchButton->width() - 16,
                        edit.top() + (edit.height() - m_clearButton->height()) / 2);
    m_searchButton->resize(m_searchButton->width(), edit.height() + 1);
    m_searchButton->move(edit.right() - m_searchButton->width() + 2, edit.top());
    m_label->setFixedHeight(edit.height());
    m_label->setFixedWidth(qMax(0, edit.width() - 12 - 55));
    m_label->move(12, 0);
}

// Repeating the layout on each paint does not cause a paint loop, because Qt ignores a move or
// resize to the geometry a widget already has.
void ScrollingSearchLineEdit::paintEvent(QPaintEvent *event)
{
    layoutChildren();
    Rvk::Widget::DLineEdit::paintEvent(event);
}

void ScrollingSearchLineEdit::resizeEvent(QResizeEvent *event)
{
    Rvk::Widget::DLineEdit::resizeEvent(event);
    layoutChildren();
}

// A minimised window's widgets hear of it by spontaneous hide and show
// events; the window's own state change is watched as well, in case the
// window shows before it leaves the minimised state.
void ScrollingSearchLineEdit::showEvent(QShowEvent *event)
{
    Rvk::Widget::DLineEdit::showEvent(event);
    // The box filters its own events already.
    QWidget *const shownIn = window();
    // The box may have been moved to another window since it was last shown, so the filter moves
    // with it. When the box is its own window, the filter set in the constructor has to stay,
    // hence the comparisons with this.
    if (m_watchedWindow != shownIn) {
        if (m_watchedWindow && m_watchedWindow != this)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = shownIn;
        if (shownIn != this)
            shownIn->installEventFilter(this);
    }
    followWindow();
}

void ScrollingSearchLineEdit::hideEvent(QHideEvent *event)
{
    Rvk::Widget::DLineEdit::hideEvent(event);
    followWindow();
}
