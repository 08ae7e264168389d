#pragma once

#include "cards/basecard.h"
#include "common/storeservice_login.h"
#include "common/storeservice_page.h"

#include <QString>

class CustomPushButton;
class ImageItem;
class QWidget;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The empty view of the client (card type 16): a centred picture, a line of
// plain text under it and, when its owner asks for it, "Add wish list",
// which opens the shared wish-list dialog with the remembered application
// name. A user who is not logged in is asked to log in first; the dialog
// opens once that login succeeds, and a cancelled login drops the wish.
// Each card waits for its own wish only. GUI thread only.
class SearchNoResultCard : public BaseCard
{
    Q_OBJECT
public:
    explicit SearchNoResultCard(QWidget *parent = nullptr);
    ~SearchNoResultCard() override;

    // Only a type-16 header counts; its record is shown with setData.
    void updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data) override;
    // Shows the record's big picture (a blank address keeps the picture) and
    // its trimmed word; an empty word hides the text line.
    void setData(const StoreService::_SearchNoResult_Card &data);
    // Shows or hides the button; the name is remembered either way.
    void setNeedAddToWishListButton(bool show, const QString &appName);

    // A wish waits for a login.
    bool isWaitingForLogin() const { return m_waitLoginForWish; }
    QString appName() const { return m_appName; }
    CustomPushButton *addWishListButton() const { return m_addWishListButton; }
    Rvk::Widget::DLabel *textLabel() const { return m_textLabel; }
    QWidget *textWidget() const { return m_textWidget; }
    QWidget *buttonWidget() const { return m_buttonWidget; }
    ImageItem *imageItem() const { return m_imageItem; }

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotAddToWishListButtonClicked();
    void slotLoginStateChanged(StoreService::LoginState state);
    void slotLoginCanceled();

private:
    void initUI();
    void initConnections();
    void applyTextColour();

    ImageItem *m_imageItem = nullptr;
    QWidget *m_textWidget = nullptr;
    Rvk::Widget::DLabel *m_textLabel = nullptr;
    QWidget *m_buttonWidget = nullptr;
    CustomPushButton *m_addWishListButton = nullptr;
    StoreService::_SearchNoResult_Card m_cardData;
    bool m_waitLoginForWish = false;
    QString m_appName;
};
