/*
 * Builds a fixed-width message dialog with two side-by-side buttons and reports which one was
 * clicked. Both buttons live in one list, and their position there is the index used by the click
 * signal and by the text accessors. A click closes the dialog first and emits the signal
 * afterwards.
 */
#include "mainwindow/wineinstalldialog.h"

#include <rvk/widget/dsuggestbutton.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

WineInstallDialog::WineInstallDialog(QWidget *parent)
    : DDialog(parent)
{
    setFixedWidth(kWidth);
    setContentLayoutContentsMargins(QMargins(20, 0, 20, 20));
    setSpacing(20);

    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    addContent(m_message);

    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    auto *cancel = new QPushButton(QObject::tr("Cancel"), row);
    auto *confirm = new Rvk::Widget::DSuggestButton(QObject::tr("OK"), row);
    confirm->setDefault(true);
    m_buttons = {cancel, confirm};
    for (int index = 0; index < m_buttons.size(); ++index) {
        QAbstractButton *button = m_buttons.at(index);
        // Both buttons expand, so they share the row's width whatever their labels are.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rowLayout->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, index, button]() {
            // The label is read at click time, so the signal carries a text set later through
            // setButtonText(), not the initial "Cancel" or "OK".
            const QString text = button->text();
            close();
            Q_EMIT buttonClicked(index, text);
        });
    }
    addContent(row);
}

WineInstallDialog::~WineInstallDialog() = default;

void WineInstallDialog::setMessage(const QString &message)
{
    m_message->setText(message);
}

QString WineInstallDialog::message() const
{
    return m_message->text();
}

void WineInstallDialog::setButtonText(int index, const QString &text)
{
    if (QAbstractButton *target = button(index))
        target->setText(text);
}

QString WineInstallDialog::buttonText(int index) const
{
    const QAbstractButton *target = button(index);
    return target ? target->text() : QString();
}

QAbstractButton *WineInstallDialog::button(int index) const
{
    // value() answers null for a negative or too large index, where at() would assert;
    // setButtonText() and buttonText() rely on that null.
    return m_buttons.value(index, nullptr);
}
