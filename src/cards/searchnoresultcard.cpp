/*
 * Shows a picture with an optional message and an optional wish-list button for a search without
 * results. updateData() checks the record's type and passes it to setData(), which fills the
 * picture and the text. A click on the button opens the wish dialog at once when the user is
 * logged in; otherwise m_waitLoginForWish remembers the click until the account reports a login or
 * a cancellation. In a card built during shutdown the child pointers stay null, and the methods
 * that fill it test for that.
 */
#include "cards/searchnoresultcard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/feedback/wishlistdialog.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

SearchNoResultCard::SearchNoResultCard(QWidget *parent)
    : BaseCard(parent)
{
    if (Utils::getBAppIsFinished())
        return;
    initUI();
    initConnections();
}

SearchNoResultCard::~SearchNoResultCard() = default;

void SearchNoResultCard::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(0);

    m_imageItem = new ImageItem(this);
    m_imageItem->setFixedSize(300, 190);

    m_textWidget = new QWidget(this);
    auto *textRow = new QHBoxLayout(m_textWidget);
    textRow->setContentsMargins(0, 16, 0, 0);
    m_textLabel = new Rvk::Widget::DLabel(m_textWidget);
    // The word comes from the server or the caller: never markup.
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setFixedHeight(19);
    QFont font = m_textLabel->font();
    font.setPixelSize(13);
    m_textLabel->setFont(font);
    textRow->addWidget(m_textLabel);
    // Needs m_textLabel, so it can run only after the label has been created.
    applyTextColour();

    m_buttonWidget = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(m_buttonWidget);
    buttonRow->setContentsMargins(0, 8, 0, 0);
    m_addWishListButton = new CustomPushButton(m_buttonWidget);
    m_addWishListButton->setFixedSize(124, 24);
    QFont buttonFont = m_addWishListButton->font();
    buttonFont.setPixelSize(12);
    m_addWishListButton->setFont(buttonFont);
    m_addWishListButton->setText(QObject::tr("Add wish list"));
    buttonRow->addWidget(m_addWishListButton);

    // This stretch and its twin at the end share the spare height, which keeps the group
    // vertically centred.
    layout->addStretch();
    layout->addWidget(m_imageItem, 0, Qt::AlignCenter);
    layout->addWidget(m_textWidget, 0, Qt::AlignCenter);
    layout->addWidget(m_buttonWidget, 0, Qt::AlignCenter);
    layout->addStretch();
    // Stays hidden until setNeedAddToWishListButton() asks for it.
    m_buttonWidget->hide();
}

void SearchNoResultCard::initConnections()
{
    connect(m_addWishListButton, &QPushButton::clicked, this, &SearchNoResultCard::slotAddToWishListButtonClicked);
    AccountProxy *account = AccountProxy::instance();
    // With the card as receiver, Qt drops both account connections when the card is destroyed, so
    // the shared account object never calls a deleted card.
    connect(account, &AccountProxy::sig_stateChanged, this, &SearchNoResultCard::slotLoginStateChanged);
    connect(account, &AccountProxy::sig_loginCancled, this, &SearchNoResultCard::slotLoginCanceled);
}

void SearchNoResultCard::applyTextColour()
{
    CardParts::setInkText(m_textLabel, this, 0.45);
}

void SearchNoResultCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    // The ink colour is fixed when it is applied, so a palette change needs a new call. Change
    // events can also arrive while there is no label yet.
    if (m_textLabel && event->type() == QEvent::PaletteChange)
        applyTextColour();
}

void SearchNoResultCard::updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data)
{
    // The type test must precede the unchecked cast below: only a record of type 16 may be read as
    // _SearchNoResult_Card.
    if (!m_imageItem || cardType.card_type != 16 || !data)
        return;
    setData(*static_cast<StoreService::_SearchNoResult_Card *>(data));
}

void SearchNoResultCard::setData(const StoreService::_SearchNoResult_Card &data)
{
    if (!m_imageItem)
        return;
    m_cardData = data;
    m_imageItem->setImage(data.big_image_url, QSize(0, 0));
    // A word of blanks alone counts as empty: the row is hidden and the label keeps its former
    // text unseen.
    const QString word = data.word.trimmed();
    m_textWidget->setVisible(!word.isEmpty());
    if (!word.isEmpty())
        m_textLabel->setText(word);
}

void SearchNoResultCard::setNeedAddToWishListButton(bool show, const QString &appName)
{
    // Stored even when the card has no button, and read only at the click, so the dialog gets the
    // name given last.
    m_appName = appName;
    if (m_buttonWidget)
        m_buttonWidget->setVisible(show);
}

void SearchNoResultCard::slotAddToWishListButtonClicked()
{
    AccountProxy *account = AccountProxy::instance();
    if (account->getCurrentLoginState() != StoreService::LoggedIn) {
        // Set before login() starts, so that a state change reported during that call is not
        // missed.
        m_waitLoginForWish = true;
        account->login();
        return;
    }
    WishListDialog::openFor(m_appName);
}

void SearchNoResultCard::slotLoginStateChanged(StoreService::LoginState state)
{
    // Logins that did not start from this card's button are ignored, as are states other than
    // LoggedIn.
    if (!m_waitLoginForWish || state != StoreService::LoggedIn)
        return;
    // Cleared before the retry, because the slot checks the login again and may set the flag anew;
    // clearing it afterwards would lose that new wait.
    m_waitLoginForWish = false;
    slotAddToWishListButtonClicked();
}

void SearchNoResultCard::slotLoginCanceled()
{
    // Without this, a later login for some other purpose would open the wish dialog unasked.
    m_waitLoginForWish = false;
}
