/*
 * A row of the toolkit's spinner and a one-line caption, both owned by this widget. Running state
 * is left to the spinner itself, while the text and the spinner size are also kept here, so their
 * getters answer from members. The caption is fixed to the size of its text, and its colour is
 * worked out again whenever this widget's palette changes.
 */
#include "controls/customspinner.h"

#include "controls/applicationtextlabel.h"
#include "controls/inkcolour.h"

#include <rvk/widget/dpalettehelper.h>
#include <rvk/widget/dspinner.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>

CustomSpinner::CustomSpinner(QWidget *parent)
    : QWidget(parent)
    , m_spinner(new Rvk::Widget::DSpinner(this))
    , m_caption(new ApplicationTextLabel(this))
{
    setAccessibleName(QStringLiteral("CustomSpinner"));
    m_spinner->setAccessibleName(QStringLiteral("CustomSpinnerChildSpinner"));
    m_caption->setAccessibleName(QStringLiteral("CustomSpinnerChildCaption"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_spinner->setFixedSize(m_spinnerSize);

    m_caption->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_caption->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_caption->setTextFormat(Qt::PlainText);
    QFont font = m_caption->font();
    font.setPixelSize(14);
    m_caption->setFont(font);
    applyCaptionColour();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_spinner);
    layout->addWidget(m_caption);
    setText(tr("Loading..."));
}

void CustomSpinner::start()
{
    m_spinner->start();
}

void CustomSpinner::stop()
{
    m_spinner->stop();
}

bool CustomSpinner::isPlaying() const
{
    return m_spinner->isPlaying();
}

void CustomSpinner::setSpinnerSize(const QSize &size)
{
    m_spinnerSize = size;
    m_spinner->setFixedSize(size);
}

QSize CustomSpinner::getSpinnerSize() const
{
    return m_spinnerSize;
}

void CustomSpinner::setText(const QString &text)
{
    m_text = text;
    m_caption->setText(text);
    // Measured with the caption's own font, so the constructor sets the 14 px font before the
    // first text. A font set later only counts at the next setText().
    m_caption->setFixedSize(QFontMetrics(m_caption->font()).size(Qt::TextSingleLine, text));
    m_caption->setVisible(!text.isEmpty());
}

QString CustomSpinner::text() const
{
    return m_text;
}

// Black at 0.85 on a light window, white at 0.85 on a dark one.
void CustomSpinner::applyCaptionColour()
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(m_caption);
    // Set on the caption and not on this widget, since a palette change of this widget leads back
    // here through changeEvent().
    palette.setColor(QPalette::WindowText, inkColour(this, 0.85));
    helper->setPalette(m_caption, palette);
}

void CustomSpinner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyCaptionColour();
    QWidget::changeEvent(event);
}
