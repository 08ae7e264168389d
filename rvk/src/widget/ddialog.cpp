/*
 * Builds a dialog from four stacked parts: a title bar with icon, title and close button, a
 * message, a content area and a row of buttons. The constructor makes the whole frame, and later
 * calls only fill it in. A click on an added button emits buttonClicked() and ends the dialog with
 * the button's index as result, while the close button goes through close() and closeEvent(),
 * which emits closed(). Whether the close button is seen follows the window flags, which are read
 * again on showing and on a change of parent.
 */
#include <rvk/widget/ddialog.h>

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dsuggestbutton.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Rvk {
namespace Widget {
DDialog::DDialog(QWidget *parent)
    : DAbstractDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(10, 0, 0, 0);
    titleRow->setSpacing(0);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(kIconSize, kIconSize);
    // Mouse events on the icon go to the widget beneath it instead of stopping at the label.
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_closeButton = new DDialogCloseButton(this);
    // Keeps the close button out of the Tab order and from taking the focus when clicked.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(kTitleHeight, kTitleHeight);
    m_closeButton->setAccessibleName(QStringLiteral("DDialogCloseButton"));
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::close);
    titleRow->addWidget(m_iconLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto *titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleHeight);
    // Setting the layout makes the icon, title and close button children of titleBar, although
    // they were created with the dialog as parent.
    titleBar->setLayout(titleRow);
    layout->addWidget(titleBar);

    // In a box of its own, so that a subclass's content labels stay the
    // dialog's first direct children.
    auto *messageBox = new QWidget(this);
    auto *messageLayout = new QVBoxLayout(messageBox);
    messageLayout->setContentsMargins(20, 0, 20, 10);
    m_messageLabel = new QLabel(messageBox);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(m_messageLabel);
    messageBox->hide();
    layout->addWidget(messageBox);

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    // The stretch of 1 gives spare height to the content, not to the title or the buttons.
    layout->addLayout(m_contentLayout, 1);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setContentsMargins(10, 0, 10, 10);
    m_buttonRow->setSpacing(10);
    layout->addLayout(m_buttonRow);
}

DDialog::~DDialog() = default;

void DDialog::setIcon(const QIcon &icon)
{
    m_icon = icon;
    m_iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
}

QIcon DDialog::icon() const
{
    return m_icon;
}

void DDialog::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    setWindowTitle(title);
}

QString DDialog::title() const
{
    return m_titleLabel->text();
}

void DDialog::addContent(QWidget *widget, Qt::Alignment alignment)
{
    m_contentLayout->addWidget(widget, 0, alignment);
}

void DDialog::setSpacing(int spacing)
{
    m_contentLayout->setSpacing(spacing);
}

void DDialog::setContentLayoutContentsMargins(const QMargins &margins)
{
    m_contentLayout->setContentsMargins(margins);
}

QMargins DDialog::contentLayoutContentsMargins() const
{
    return m_contentLayout->contentsMargins();
}

bool DDialog::closeButtonVisible() const
{
    // isHidden() reports the button's own setting, so the answer does not depend on the dialog
    // being on screen; isVisible() would be false until then.
    return !m_closeButton->isHidden();
}

void DDialog::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
    // The box is hidden rather than the label, so that its bottom margin takes no room when the
    // message is empty.
    m_messageLabel->parentWidget()->setVisible(!message.isEmpty());
}

QString DDialog::message() const
{
    return m_messageLabel->text();
}

// Returns the button's index, counted from 0 in order of adding, which is also the dialog's result
// code. The first button thus ends with 0, the value of QDialog::Rejected, and the second with 1,
// that of QDialog::Accepted, so compare results with the index.
int DDialog::addButton(const QString &text, bool isDefault, ButtonType type)
{
    QPushButton *button = type == ButtonRecommend ? new DSuggestButton(text, this) : new QPushButton(text, this);
    if (type == ButtonWarning) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, QColor(0xff, 0x57, 0x36));
        button->setPalette(palette);
    }
    button->setDefault(isDefault);
    // Buttons in a dialog are auto-default from the start and would take over the Enter key when
    // focused; here that is left to a button added as default.
    button->setAutoDefault(isDefault);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const int index = int(m_buttons.size());
    m_buttons.append(button);
    m_buttonRow->addWidget(button);
    connect(button, &QAbstractButton::clicked, this, [this, index, button]() {
        // Emitted before done(), so directly connected slots run before the dialog is ended. The
        // text is read at the click and reflects later changes.
        Q_EMIT buttonClicked(index, button->text());
        done(index);
    });
    return index;
}

QAbstractButton *DDialog::getButton(int index) const
{
    // An index out of range gives null.
    return m_buttons.value(index);
}

int DDialog::buttonCount() const
{
    return int(m_buttons.size());
}

void DDialog::closeEvent(QCloseEvent *event)
{
    // The base class goes first because it may refuse the event; closed() is then not emitted.
    DAbstractDialog::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

void DDialog::showEvent(QShowEvent *event)
{
    // Changing window flags hides a widget, so flags set after construction are picked up here
    // when it is shown again.
    updateCloseButton();
    DAbstractDialog::showEvent(event);
}

void DDialog::changeEvent(QEvent *event)
{
    // New window flags come with a parent change.
    if (event->type() == QEvent::ParentChange)
        updateCloseButton();
    DAbstractDialog::changeEvent(event);
}

void DDialog::updateCloseButton()
{
    m_closeButton->setVisible(windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

} // namespace Widget
} // namespace Rvk
