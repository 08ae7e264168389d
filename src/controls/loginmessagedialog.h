#pragma once

#include "controls/basedialog.h"

class QLabel;
class QPushButton;

// The modal prompt to sign in before rating or commenting: a message and a
// "Sign in" button that hides the prompt and asks the account service for a
// login (also while one is under way). Its owner keeps it, chooses the
// message and shows it with show().
class LoginMessageDialog : public BaseDialog
{
    Q_OBJECT
public:
    explicit LoginMessageDialog(QWidget *parent = nullptr);
    ~LoginMessageDialog() override;

    void setRatingText();
    void setCommentText();

    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *signInButton() const { return m_signInButton; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();
    void initMessage();
    void applyColours();

    QLabel *m_messageLabel = nullptr;
    QPushButton *m_signInButton = nullptr;
};
