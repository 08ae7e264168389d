#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QIcon>
#include <QMargins>

class QAbstractButton;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Rvk {
namespace Widget {

// A dialog with a title row (icon, title, close button) over a message, a
// column of content widgets and a row of buttons. The close button shows
// while the window flags keep Qt::WindowCloseButtonHint. A button press
// emits buttonClicked and ends the dialog with the button's index as its
// result; an accepted close emits closed.
class DDialog : public DAbstractDialog
{
    Q_OBJECT
public:
    enum ButtonType {
        ButtonNormal,
        ButtonWarning,   // a choice that cannot be undone, in the warning colour
        ButtonRecommend, // the suggested choice, in the accent
    };
    Q_ENUM(ButtonType)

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

    // The plain-text message above the content; hidden while empty.
    void setMessage(const QString &message);
    QString message() const;

    // Appends a button; returns its index. A default button takes Enter.
    int addButton(const QString &text, bool isDefault = false, ButtonType type = ButtonNormal);
    QAbstractButton *getButton(int index) const;
    int buttonCount() const;

Q_SIGNALS:
    void buttonClicked(int index, const QString &text);
    void closed();

public:

    static constexpr int kTitleHeight = 50;
    static constexpr int kIconSize = 32;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateCloseButton();

    QIcon m_icon;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_messageLabel = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QList<QAbstractButton *> m_buttons;
};

} // namespace Widget
} // namespace Rvk
