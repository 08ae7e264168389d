/*
 * Builds a two-part link from a text button and a glyph button and keeps both in step with one
 * flag. setExpanded stores the flag and picks the word and the arrow from it. A click changes
 * neither and is only passed on as clicked(), so the owner has to call setExpanded in answer. Font
 * size and spacing can be changed without touching that state.
 */
#include "controls/expandbuttonwidget.h"

#include "controls/commandlinkbuttons.h"
#include "display/iconglyphs.h"
#include "display/utils_display.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>

ExpandButtonWidget::ExpandButtonWidget(QWidget *parent)
    : QWidget(parent)
    , m_textButton(new NoBearigCommandLinkButton(QString(), this))
    , m_arrowButton(new NoBearigCommandLinkButton(QString(), this))
    , m_expandText(tr("More"))
    , m_collapseText(tr("Collapse"))
{
    setAccessibleName(QStringLiteral("ExpandButtonWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_textButton->setFont(Utils::getBoldFont());
    m_arrowButton->setFont(Utils::getFontIcon());
    layout->addWidget(m_textButton, 0, Qt::AlignCenter);
    layout->addWidget(m_arrowButton, 0, Qt::AlignCenter);
    // Starts expanded, so the link reads "Collapse" until the owner calls setExpanded(false).
    setExpanded(true);
    setFontPixelSize(m_fontPixelSize);
    connect(m_textButton, &NoBearigCommandLinkButton::clicked, this, &ExpandButtonWidget::clicked);
    connect(m_arrowButton, &NoBearigCommandLinkButton::clicked, this, &ExpandButtonWidget::clicked);
}

void ExpandButtonWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_textButton->setText(expanded ? m_collapseText : m_expandText);
    m_arrowButton->setText(IconGlyph::text(expanded ? IconGlyph::kCollapse : IconGlyph::kExpand));
}

bool ExpandButtonWidget::isExpanded() const
{
    return m_expanded;
}

void ExpandButtonWidget::setExpandText(const QString &text)
{
    m_expandText = text;
}

void ExpandButtonWidget::setCollapseText(const QString &text)
{
    m_collapseText = text;
}

void ExpandButtonWidget::setFontPixelSize(int size)
{
    m_fontPixelSize = size;
    for (NoBearigCommandLinkButton *button : {m_textButton, m_arrowButton}) {
        // Starts from the button's own font so that only the size changes: the text stays bold and
        // the arrow keeps its glyph font.
        QFont font = button->font();
        font.setPixelSize(size);
        button->setFont(font);
        button->setFixedHeight(QFontMetrics(font).lineSpacing());
    }
}

void ExpandButtonWidget::setSpacing(int spacing)
{
    if (QLayout *layout = this->layout())
        layout->setSpacing(spacing);
}

QString ExpandButtonWidget::text() const
{
    // Reads the stored words, so a word set by setExpandText while collapsed is returned at once,
    // before the link shows it.
    return m_expanded ? m_collapseText : m_expandText;
}

void ExpandButtonWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mouseReleaseEvent(event);
}
