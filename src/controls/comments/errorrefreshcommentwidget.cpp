/*
 * Lays a message and a link in one row and passes the link's click on to the owner, which does the
 * reloading. The message's colour is derived from this widget's ink, so it is worked out once at
 * construction and again on each palette change.
 */
#include "controls/comments/errorrefreshcommentwidget.h"

#include "controls/commandlinkbuttons.h"
#include "controls/inkcolour.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>

#include <QEvent>
#include <QHBoxLayout>

ErrorRefreshCommentWidget::ErrorRefreshCommentWidget(int topMargin, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(new Rvk::Widget::DLabel(this))
    , m_refresh(new NoBearigCommandLinkButton(QObject::tr("refresh"), this))
    , m_topMargin(topMargin)
    , m_text(text)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, m_topMargin, 0, 0);
    layout->setSpacing(4);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Markup in the message is shown literally, not interpreted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(m_text);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    QFont linkFont = m_refresh->font();
    linkFont.setPixelSize(14);
    m_refresh->setFont(linkFont);
    m_refresh->setText(m_refresh->text());
    m_refresh->setFixedHeight(21);
    layout->addWidget(m_label);
    layout->addWidget(m_refresh);
    applyColours();
    connect(m_refresh, &QAbstractButton::clicked, this, &ErrorRefreshCommentWidget::refreshClicked);
}

QString ErrorRefreshCommentWidget::text() const
{
    return m_text;
}

NoBearigCommandLinkButton *ErrorRefreshCommentWidget::refreshButton() const
{
    return m_refresh;
}

void ErrorRefreshCommentWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change that arrives while applyColours() is setting one is ignored, so the two
    // cannot call each other without end.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) && !m_applying)
        applyColours();
}

void ErrorRefreshCommentWidget::applyColours()
{
    m_applying = true;
    // Starts from the label's present palette, so that only the text colour changes; the link
    // keeps its own colours.
    QPalette colours = Rvk::Widget::DPaletteHelper::instance()->palette(m_label);
    colours.setColor(QPalette::WindowText, inkColour(this, 0.85));
    Rvk::Widget::DPaletteHelper::instance()->setPalette(m_label, colours);
    m_applying = false;
}
