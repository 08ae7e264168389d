#include "controls/comments/errorrefreshcommentwidget.h"

#include "controls/commandlinkbuttons.h"
#include "controls/inkcolour.h"

#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QHBoxLayout>

ErrorRefreshCommentWidget::ErrorRefreshCommentWidget(int topMargin, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new Rvk::Widget::DLabel(this))
    , m_refresh(new NoBearigCommandLinkButton(tr("refresh"), this))
    , m_topMargin(topMargin)
    , m_text(text)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, m_topMargin, 0, 0);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_label);
    layout->addWidget(m_refresh);

    QFont font = this->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(m_text);
    QFont linkFont = m_refresh->font();
    linkFont.setPixelSize(14);
    m_refresh->setFont(linkFont);
    m_refresh->setFixedHeight(21);
    applyColours();

    connect(m_refresh, &NoBearigCommandLinkButton::clicked, this, &ErrorRefreshCommentWidget::refreshClicked);
}

ErrorRefreshCommentWidget::~ErrorRefreshCommentWidget() = default;

QString ErrorRefreshCommentWidget::text() const
{
    return m_text;
}

NoBearigCommandLinkButton *ErrorRefreshCommentWidget::refreshButton() const
{
    return m_refresh;
}

void ErrorRefreshCommentWidget::applyColours()
{
    // From this widget's palette: the label's own is not yet renewed when
    // this widget hears of a new one.
    QPalette colours = m_label->palette();
    colours.setColor(QPalette::WindowText, inkColour(this, 0.85));
    m_label->setPalette(colours);
}

void ErrorRefreshCommentWidget::changeEvent(QEvent *event)
{
    // The text's ink follows the window, light or dark.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}
