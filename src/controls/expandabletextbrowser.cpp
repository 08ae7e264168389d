/*
 * Fills a browser with paragraphs, measures them at the widget's width and fixes the widget's
 * height to the whole text or to a number of lines. Everything runs through setText: expanding,
 * removing the extra widget and each resize call it again with the stored text. The scroll bars
 * are hidden, so the position is put back to the top after each layout, or the cut text could
 * start in the middle.
 */
#include "controls/expandabletextbrowser.h"

#include "controls/commandlinkbuttons.h"
#include "controls/inapplinks.h"
#include "controls/inkcolour.h"
#include "controls/richtextcommon.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

ExpandableTextBrowser::ExpandableTextBrowser(QWidget *parent)
    : QWidget(parent)
{
    m_browser = new QTextBrowser(this);
    m_button = new NoBearigCommandLinkButton(tr("More"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_browser);
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(0, 0, 0, 0);
    m_buttonRow->setSpacing(0);
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttonRow->addWidget(m_button, 0, Qt::AlignRight);
    layout->addLayout(m_buttonRow);

    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Cut text reads as cut; "More" shows the rest.
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Breaks even inside a word, so a long one without spaces cannot run past the edge, where no
    // scroll bar would reach it.
    m_browser->setWordWrapMode(QTextOption::WrapAnywhere);
    m_browser->setReadOnly(true);
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->document()->setDocumentMargin(0);
    QFont textFont = font();
    textFont.setPixelSize(14);
    m_browser->setFont(textFont);
    m_button->setFont(textFont);
    // Fixed here because setText adds this height even before the button has been shown.
    m_button->setFixedHeight(QFontMetrics(textFont).lineSpacing());

    connect(m_browser, &QTextBrowser::anchorClicked, this, &ExpandableTextBrowser::slotAnchorClicked);
    connect(m_button, &QAbstractButton::clicked, this, &ExpandableTextBrowser::slotButtonClicked);
    m_browser->installEventFilter(this);
    applyColours();
}

ExpandableTextBrowser::~ExpandableTextBrowser() = default;

QString ExpandableTextBrowser::text() const
{
    return m_text;
}

bool ExpandableTextBrowser::isExpanded() const
{
    return m_expanded;
}

int ExpandableTextBrowser::documentHeight() const
{
    QTextDocument *document = m_browser->document();
    document->adjustSize();
    // Must follow adjustSize, which picks a width of its own; the height is then that of the text
    // as wrapped in this widget.
    document->setTextWidth(width());
    return int(std::ceil(document->size().height()));
}

void ExpandableTextBrowser::setText(const QString &text)
{
    // Callers here pass m_text itself, so the parameter is not read again after this assignment.
    m_text = RichText::normalisedBreaks(text);
    m_text.remove(QLatin1Char('\r'));

    m_browser->clear();
    for (const QString &part : m_text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_browser->append(part);

    const int textHeight = documentHeight();
    int height = textHeight;
    bool buttonShown = false;
    if (m_defaultLineCount > 0) {
        const QFontMetrics metrics(font());
        // With 5 lines, a line spacing of 20 and a line width of 1 the limit is 105. A text 200
        // high with a button of 20 gives 125 collapsed and 220 expanded; a text of exactly 105 is
        // shown whole, without the button.
        const int limit = m_defaultLineCount * (metrics.lineSpacing() + metrics.lineWidth());
        if (limit < textHeight) {
            buttonShown = true;
            height = (m_expanded ? textHeight : limit) + m_button->height();
        }
    }
    m_button->setVisible(buttonShown);
    // With the button shown, the button's height already stands for the row they share.
    if (m_extraWidget && !buttonShown)
        height += m_extraWidget->sizeHint().height();

    // While expanded, a directly connected slot still sees the old height(); while collapsed it
    // sees the new one. The new height can bring a resizeEvent and so a nested setText, which ends
    // once the height comes out unchanged.
    if (m_expanded) {
        Q_EMIT heightChanged(height);
        setFixedHeight(height);
    } else {
        setFixedHeight(height);
        Q_EMIT heightChanged(height);
    }
    slotSetScrollBarValue(0);
}

void ExpandableTextBrowser::setExpanded(bool on)
{
    m_expanded = on;
    setText(m_text);
}

void ExpandableTextBrowser::setDefaultLineCount(int lines)
{
    m_defaultLineCount = lines;
}

void ExpandableTextBrowser::appendExtraWidget(QWidget *widget)
{
    // Also catches null when no widget is set, so the removal below has one to delete.
    if (widget == m_extraWidget)
        return;
    if (widget) {
        m_extraWidget = widget;
        m_buttonRow->insertWidget(0, widget, 1, Qt::AlignLeft);
        return;
    }
    m_extraWidget->deleteLater();
    // Cleared before the layout, as deleteLater leaves the widget alive for now and its height
    // must no longer count.
    m_extraWidget = nullptr;
    setText(m_text);
}

void ExpandableTextBrowser::slotButtonClicked()
{
    // m_expanded still holds the old state here: expanded now means collapsed next, hence "More".
    m_button->setText(m_expanded ? tr("More") : tr("Collapse"));
    setExpanded(!m_expanded);
}

void ExpandableTextBrowser::slotSetScrollBarValue(int value)
{
    m_browser->verticalScrollBar()->setValue(value);
}

void ExpandableTextBrowser::slotAnchorClicked(const QUrl &link)
{
    InAppLinks::open(link);
}

bool ExpandableTextBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_browser && RichText::filterHover(m_browser, event, m_pointerOver))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ExpandableTextBrowser::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void ExpandableTextBrowser::applyColours()
{
    QPalette colours = m_browser->palette();
    colours.setBrush(QPalette::All, QPalette::Text, inkColour(this, 0.85));
    colours.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
    m_browser->setPalette(colours);
}

void ExpandableTextBrowser::resizeEvent(QResizeEvent *event)
{
    setText(m_text);
    QWidget::resizeEvent(event);
    // Queued to run once more after the resize has been dealt with; the call is dropped if the
    // widget is destroyed first.
    QMetaObject::invokeMethod(this, [this]() { slotSetScrollBarValue(0); }, Qt::QueuedConnection);
}
