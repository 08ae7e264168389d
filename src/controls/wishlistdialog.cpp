/*
 * Builds a form with one field inside the base dialog. The line edit holds the sole copy of the
 * name, and the accessors work on it directly.
 */
#include "controls/wishlistdialog.h"

#include "common/csingleton.h"

#include <rvk/widget/dlineedit.h>

#include <QLabel>
#include <QVBoxLayout>

WishListDialog::WishListDialog(QWidget *parent)
    : BaseDialog(parent)
    , m_appNameLabel(new QLabel(this))
    , m_appNameEdit(new Rvk::Widget::DLineEdit(this))
{
    setAccessibleName(QStringLiteral("WishListDialog"));
    setTitle(QObject::tr("Add wish list"));
    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(8);
    m_appNameLabel->setText(QObject::tr("Application name"));
    m_appNameEdit->setAccessibleName(QStringLiteral("WishListDialog_appName"));
    m_appNameEdit->setPlaceholderText(QObject::tr("Application name"));
    layout->addWidget(m_appNameLabel);
    layout->addWidget(m_appNameEdit);
    // The stretch takes the spare height, so the label and the field stay together at the top.
    layout->addStretch(1);
    addContent(content);
    setMinimumSize(BaseDialog::kLeastSize);
}

WishListDialog::~WishListDialog()
{
    // A parent may delete the dialog too, so the singleton is told here, whichever way the dialog
    // goes.
    CSingleton<WishListDialog>::forget(this);
}

void WishListDialog::clearData()
{
    m_appNameEdit->clear();
}

void WishListDialog::setAppName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // "  Foo " becomes "Foo", while a blank name leaves the earlier text in place; clearData() is
    // the way to empty the field.
    if (!trimmed.isEmpty())
        m_appNameEdit->setText(trimmed);
}

QString WishListDialog::appName() const
{
    // The text comes back as typed, without the trimming that setAppName() does.
    return m_appNameEdit->text();
}
