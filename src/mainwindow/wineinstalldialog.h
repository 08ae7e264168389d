#pragma once

#include <rvk/widget/ddialog.h>

#include <QList>

class QAbstractButton;
class QLabel;

// The dialog that offers the compatibility engine: a warning icon, a title,
// a message and the choices "Cancel" and a recommended second one ("Install"
// or "Update"). Either choice closes the dialog and is announced with its
// index, 0 for "Cancel".
class WineInstallDialog : public Rvk::Widget::DDialog
{
    Q_OBJECT
public:
    explicit WineInstallDialog(QWidget *parent = nullptr);
    ~WineInstallDialog() override;

    void setMessage(const QString &message);
    QString message() const;
    // The text of the choice at `index`; an unknown index is ignored.
    void setButtonText(int index, const QString &text);
    QString buttonText(int index) const;
    QAbstractButton *button(int index) const;

    static constexpr int kWidth = 380;

Q_SIGNALS:
    void buttonClicked(int index, const QString &text);

private:
    QLabel *m_message = nullptr;
    QList<QAbstractButton *> m_buttons;
};
