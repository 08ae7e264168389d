/*
 * Shows a change log in a row of fixed height and opens the whole text in a separate dialog when
 * the link button is clicked. insertContent hands the text to the label and keeps a copy in
 * m_content, which the dialog and the empty check use. The label reports back through
 * statusChanged, and onLabelStatusChanged turns that report into the button's visibility, the row
 * height and the signal to the owner.
 */
#include "controls/expandabletextwidget.h"

#include "controls/detailinfodialog.h"
#include "controls/expandabletextlabel.h"

#include <rvk/widget/dcommandlinkbutton.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

ExpandableTextWidget::ExpandableTextWidget(QWidget *parent, QList<QString> content)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("ExpandableTextWidget"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_label = new ExpandableTextLabel(this);
    QFont small = m_label->font();
    small.setPixelSize(12);
    m_label->setFont(small);
    layout->addWidget(m_label, 0, Qt::AlignTop);

    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    buttonColumn->addSpacing(14);
    m_expandButton = new Rvk::Widget::DCommandLinkButton(tr("More"), this);
    m_expandButton->setAccessibleName(QStringLiteral("ExpandableTextWidgetChildExpandButton"));
    m_expandButton->setFont(small);
    // The button is exactly as wide as its translated text in this font, so the size can be worked
    // out only after both are set.
    m_expandButton->setFixedSize(QFontMetrics(small).horizontalAdvance(m_expandButton->text()), kLineHeight);
    buttonColumn->addWidget(m_expandButton);
    layout->addLayout(buttonColumn);

    connect(m_expandButton, &QAbstractButton::clicked, this, &ExpandableTextWidget::onExpendedButtonClicked);
    connect(m_label, &ExpandableTextLabel::statusChanged, this, &ExpandableTextWidget::onLabelStatusChanged);
    insertContent(content);
}

ExpandableTextWidget::~ExpandableTextWidget() = default;

void ExpandableTextWidget::insertContent(const QList<QString> &content)
{
    if (content.isEmpty()) {
        m_content.clear();
        setFixedHeight(0);
        m_expandButton->hide();
        return;
    }
    m_label->setLineHeight(kLineHeight);
    m_label->setText(content);
    m_expandButton->setVisible(m_label->needShowExpandButton());
    m_content = content;
}

void ExpandableTextWidget::onLabelStatusChanged(bool showDetailButton, bool showExpandButton, int)
{
    // Without a text the row stays closed, however the label is resized.
    if (m_content.isEmpty())
        return;
    m_expandButton->setVisible(showExpandButton || showDetailButton);
    // The label's own height, the third argument, is ignored: the row goes to 40 pixels first, so
    // height() in the signal already gives 40.
    setFixedHeight(kRowHeight);
    Q_EMIT currentHeightChanged(height());
}

void ExpandableTextWidget::onExpendedButtonClicked()
{
    m_detailDialog = new DetailInfoDialog(m_content, this);
    m_detailDialog->show();
}

// Null before the first click and again once that dialog is destroyed, since the QPointer clears
// itself.
DetailInfoDialog *ExpandableTextWidget::lastDetailDialog() const
{
    return m_detailDialog;
}
