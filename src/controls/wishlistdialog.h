#pragma once

#include "controls/basedialog.h"

#include <QString>

class QLabel;

namespace Rvk {
namespace Widget {
class DLineEdit;
}
} // namespace Rvk

// The wish-list dialog, as far as its openers use it so far: a form with
// the name of the application the user wishes for. Its other fields and the
// sending are not here yet. One instance, CSingleton<WishListDialog>; the
// openers show it and do not wait for it. GUI thread only.
class WishListDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit WishListDialog(QWidget *parent = nullptr);
    ~WishListDialog() override;

    // Empties every field of the form.
    void clearData();
    // Puts the trimmed name into the name field; a blank name is ignored.
    void setAppName(const QString &name);
    QString appName() const;

    Rvk::Widget::DLineEdit *appNameEdit() const { return m_appNameEdit; }

private:
    QLabel *m_appNameLabel = nullptr;
    Rvk::Widget::DLineEdit *m_appNameEdit = nullptr;
};
