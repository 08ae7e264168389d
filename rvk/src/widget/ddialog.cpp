#include <rvk/widget/ddialog.h>

#include <rvk/widget/diconbutton.h>

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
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
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_closeButton = new DDialogCloseButton(this);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(kTitleHeight, kTitleHeight);
    m_closeButton->setAccessibleName(QStringLiteral("DDialogCloseButton"));
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::close);
    titleRow->addWidget(m_iconLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto *titleBar = new QWidget(this);
    titleBar->setFixedHeight(kTitleHeight);
    titleBar->setLayout(titleRow);
    layout->addWidget(titleBar);

    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    layout->addLayout(m_contentLayout, 1);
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
    return !m_closeButton->isHidden();
}

void DDialog::showEvent(QShowEvent *event)
{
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
