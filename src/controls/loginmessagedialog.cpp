/*
 * Builds a modal prompt with a centred message over one button. The label and button are created
 * in the initialiser list, because initUI() places them, initConnections() wires the button and
 * initMessage() fills in the texts. The message starts as the rating one, and the two setters
 * switch it at any time.
 */
#include "controls/loginmessagedialog.h"

#include "controls/inkcolour.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>
#include <rvk/widget/dsuggestbutton.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

LoginMessageDialog::LoginMessageDialog(QWidget *parent)
    : BaseDialog(parent)
    , m_messageLabel(new Rvk::Widget::DLabel(this))
    , m_signInButton(new Rvk::Widget::DSuggestButton(this))
{
    setModal(true);
    initUI();
    initConnections();
    initMessage();
    setDisplayPosition(Center);
}

LoginMessageDialog::~LoginMessageDialog() = default;

void LoginMessageDialog::initUI()
{
    auto *content = new QWidget(this);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 0, 10, 10);

    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    // Plain text keeps a translated message from being read as markup.
    m_messageLabel->setTextFormat(Qt::PlainText);
    Rvk::Widget::DFontSizeManager::instance()->bind(m_messageLabel, Rvk::Widget::DFontSizeManager::T6);
    applyColours();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_signInButton);

    // The stretch gives the label all spare height, which keeps the button at the bottom.
    layout->addWidget(m_messageLabel, 1);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    addContent(content);
}

void LoginMessageDialog::initConnections()
{
    connect(m_signInButton, &QAbstractButton::clicked, this, [this]() {
        // The prompt is modal and would go on blocking other windows during the login, so it goes
        // first. It is hidden, not deleted, and can be shown again.
        hide();
        AccountProxy::instance()->login();
    });
}

void LoginMessageDialog::initMessage()
{
    m_signInButton->setText(QObject::tr("Sign in"));
    // Only a default: nothing resets the message between showings, so the last one chosen stays.
    setRatingText();
}

void LoginMessageDialog::setRatingText()
{
    m_messageLabel->setText(QObject::tr("Rate the app after sign-in"));
}

void LoginMessageDialog::setCommentText()
{
    m_messageLabel->setText(QObject::tr("Sign in first, and then comment after using it"));
}

void LoginMessageDialog::applyColours()
{
    // The window's ink in every group: our palettes keep BrightText white,
    // which would vanish on a light window.
    auto *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(m_messageLabel);
    // The ink is worked out from the dialog and not from the label, so the colour set here never
    // feeds into the next calculation.
    palette.setColor(QPalette::WindowText, inkColour(this));
    helper->setPalette(m_messageLabel, palette);
}

void LoginMessageDialog::changeEvent(QEvent *event)
{
    // The new palette goes to the label, not to this dialog, so applying it does not set off this
    // branch again.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    BaseDialog::changeEvent(event);
}
