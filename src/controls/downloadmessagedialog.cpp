/*
 * Builds a modal dialog whose centred, wrapping message takes all spare height above a single
 * button. Both texts go straight into widgets kept for the dialog's life, so a text stays until it
 * is set again, also across hiding and showing.
 */
#include "controls/downloadmessagedialog.h"

#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dsuggestbutton.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

DownloadMessageDialog::DownloadMessageDialog(QWidget *parent)
    : BaseDialog(parent)
{
    setModal(true);
    setDisplayPosition(Center);

    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 10, 10);

    m_messageLabel = new Rvk::Widget::DLabel(content);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    Rvk::Widget::DFontSizeManager::instance()->bind(m_messageLabel, Rvk::Widget::DFontSizeManager::T6);
    layout->addWidget(m_messageLabel, 1);
    layout->addSpacing(10);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new Rvk::Widget::DSuggestButton(tr("OK"), content);
    // Makes Enter press the button while the dialog is open.
    m_button->setDefault(true);
    row->addWidget(m_button);
    layout->addLayout(row);
    addContent(content);

    // Hiding keeps the object and its texts for the next show; nothing is reported to the page.
    connect(m_button, &QPushButton::clicked, this, &QWidget::hide);
}

DownloadMessageDialog::~DownloadMessageDialog() = default;

void DownloadMessageDialog::setMessageText(QString text)
{
    m_messageLabel->setText(text);
}

void DownloadMessageDialog::setBtnText(QString text)
{
    m_button->setText(text);
}
