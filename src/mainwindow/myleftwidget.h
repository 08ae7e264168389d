#pragma once

#include <QWidget>

class ClickLabel;
class QAction;
class QMenu;
class UserAvatar;

// The title bar's user area above the left navigation: the "Sign in" prompt,
// or the signed-in user's avatar and name with a menu of personal pages.
// Red dots mark unread replies to the user's comments, feedback and wish
// list; they are cleared when the user signs out. GUI thread only.
class MyLeftWidget : public QWidget
{
    Q_OBJECT
public:
    enum LoginDisplayState : int {
        NotSignedIn = 0,
        SignedIn = 2,
    };

    explicit MyLeftWidget(QWidget *parent = nullptr);
    ~MyLeftWidget() override;

    // Builds the children once; every setter calls it first.
    void load();
    void setLoginState(MyLeftWidget::LoginDisplayState state);
    LoginDisplayState loginState() const;
    // In the signed-in state only: the name elided to 91 px, whole in the tip.
    void setUserName(const QString &name);
    // In the signed-in state only; a blank address keeps the picture.
    void setAvataricon(const QString &url);
    bool isUserAvatarNotificationNeeded() const;
    // Opens the menu at the arrow (modal).
    void showMenu();

    QMenu *menu() const;
    UserAvatar *avatar() const;
    ClickLabel *nameLabel() const;
    // The menu's actions by page address ("comment", "feedback", "wishlist",
    // "record") or "logout".
    QAction *action(const QString &page) const;

Q_SIGNALS:
    void nameLabelClicked();
    void logOutClicked();

public Q_SLOTS:
    void slotHasBlurWindowChanged();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();
    void setUnread(bool &flag, QAction *action, bool unread);
    void updateAvatarDot();
    void applyTextColour();

    UserAvatar *m_avatar = nullptr;
    ClickLabel *m_nameLabel = nullptr;
    ClickLabel *m_arrowLabel = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_logoutAction = nullptr;
    QAction *m_recordAction = nullptr;
    QAction *m_separatorAction = nullptr;
    QAction *m_commentAction = nullptr;
    QAction *m_feedbackAction = nullptr;
    QAction *m_wishListAction = nullptr;
    bool m_commentUnread = false;
    bool m_feedbackUnread = false;
    bool m_wishListUnread = false;
    LoginDisplayState m_state = NotSignedIn;
    bool m_loaded = false;
};
