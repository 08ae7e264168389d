#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QIcon>
#include <QMargins>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace Rvk {
namespace Widget {

// A dialog with a title row (icon, title, close button) over a column of
// content widgets. The close button shows while the window flags keep
// Qt::WindowCloseButtonHint.
class DDialog : public DAbstractDialog
{
    Q_OBJECT
public:
    explicit DDialog(QWidget *parent = nullptr);
    ~DDialog() override;

    void setIcon(const QIcon &icon);
    QIcon icon() const;
    void setTitle(const QString &title);
    QString title() const;

    // Appends a widget to the content column.
    void addContent(QWidget *widget, Qt::Alignment alignment = {});
    // Space between two content widgets.
    void setSpacing(int spacing);
    void setContentLayoutContentsMargins(const QMargins &margins);
    QMargins contentLayoutContentsMargins() const;

    // Whether the title row's close button shows.
    bool closeButtonVisible() const;

    static constexpr int kTitleHeight = 50;
    static constexpr int kIconSize = 32;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateCloseButton();

    QIcon m_icon;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
};

} // namespace Widget
} // namespace Rvk
