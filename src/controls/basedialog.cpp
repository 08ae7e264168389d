/*
 * Assembles a dialog from a fixed-height title bar and an empty content area that takes the
 * remaining space. Subclasses fill that area through addContent() or the layout itself. The close
 * button calls close(), so it takes the same path through closeEvent() as a close from the window
 * system, and each show fits the size to the content once more.
 */
#include "controls/basedialog.h"

#include <rvk/widget/dfontsizemanager.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kIconSide = 32;

} // namespace

BaseDialog::BaseDialog(QWidget *parent)
    : DAbstractDialog(parent)
{
    resize(kLeastSize);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new QWidget(this);
    m_titleBar->setFixedHeight(kTitleBarHeight);
    m_titleBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *titleLayout = new QHBoxLayout(m_titleBar);
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(10, 0, 0, 0);

    m_iconLabel = new Rvk::Widget::DLabel(m_titleBar);
    m_iconLabel->setFixedSize(kIconSide, kIconSide);
    m_iconLabel->setFocusPolicy(Qt::NoFocus);
    // Presses on the icon go through to the title bar beneath it.
    m_iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The theme's warning icon; the style's where the theme has none.
    const QIcon warning =
        QIcon::fromTheme(QStringLiteral("dialog-warning"), style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_iconLabel->setPixmap(warning.pixmap(kIconSide, kIconSide));
    titleLayout->addWidget(m_iconLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);

    m_titleLabel = new Rvk::Widget::DLabel(m_titleBar);
    // The title takes the space between icon and close button, so its text is centred in that gap
    // rather than across the whole dialog.
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    Rvk::Widget::DFontSizeManager::instance()->bind(m_titleLabel, Rvk::Widget::DFontSizeManager::T6);
    titleLayout->addWidget(m_titleLabel);

    m_closeButton = new Rvk::Widget::DWindowCloseButton(m_titleBar);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIconSize(QSize(kTitleBarHeight, kTitleBarHeight));
    titleLayout->addWidget(m_closeButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_titleBar);

    m_content = new QWidget(this);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setSpacing(0);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);

    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);
}

BaseDialog::~BaseDialog() = default;

void BaseDialog::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

void BaseDialog::setIconPixmap(const QPixmap &pixmap)
{
    m_iconLabel->setPixmap(pixmap);
}

QLayout *BaseDialog::getContentLayout()
{
    return m_contentLayout;
}

void BaseDialog::addContent(QWidget *widget)
{
    // The layout makes the widget a child of the content area, so the dialog deletes it along with
    // itself.
    m_contentLayout->addWidget(widget);
}

void BaseDialog::closeEvent(QCloseEvent *event)
{
    // The 0 equals QDialog::Rejected. It is set before closed() goes out, so a slot that reads
    // result() already sees it.
    done(0);
    Q_EMIT closed();
    DAbstractDialog::closeEvent(event);
}

void BaseDialog::showEvent(QShowEvent *event)
{
    DAbstractDialog::showEvent(event);
    // Taken at each show because content may have been added since the last one. Width and height
    // are raised separately: a hint of 300 x 200 gives 380 x 200.
    resize(sizeHint().expandedTo(kLeastSize));
}
