/*
 * Shows the account area: avatar, nickname and arrow, with a menu of personal pages, or a sign-in
 * prompt. The children are built by the first load, which the setters call themselves.
 * setLoginState has to come before setUserName and setAvataricon, since both are ignored unless
 * the state is SignedIn. Unread signals from the hub set one flag per page; these light the point
 * on the menu entry and, taken together, the one on the avatar. A click emits nameLabelClicked
 * when signed out and opens the menu otherwise.
 */
#include "mainwindow/myleftwidget.h"

#include "display/iconglyphs.h"
#include "common/performancelogmanager.h"
#include "common/signalmanagersingleton.h"
#include "controls/clicklabel.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "mainwindow/mainwindowresources.h"
#include "routing/urlmanager.h"
#include "services/account/accountproxy.h"

#include <rvk/widget/dpalettehelper.h>

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;

namespace {

// Widest nickname in pixels; setUserName shortens a longer one with an ellipsis.
constexpr int kNameWidth = 91;

// The page is what the router opens, while both markers go to the performance log. markerName is
// read as UTF-8 because it holds Chinese text; the other two are plain ASCII.
struct PersonalPage
{
    const char *page;
    const char *marker;
    const char *markerName;
};

// The red point of a menu entry: a small red disc as its icon.
QIcon redPoint(bool on)
{
    if (!on)
        return QIcon();
    QPixmap dot(8, 8);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(dot.rect());
    return QIcon(dot);
}

// The click is logged even when there is no router to open the page.
void openPersonalPage(const PersonalPage &page)
{
    PerformanceLogManager::clickLeftMenuItem(QString::fromLatin1(page.marker), QString::fromUtf8(page.markerName));
    if (UrlManager *router = UrlManager::instance())
        router->createPage(QString::fromLatin1(page.page), PageKeptAlways);
}

// The position is in the area's coordinates and mapFrom converts it, so the area must be an
// ancestor of the child. The visibility test rules out the arrow while it is hidden.
bool hitsChild(const QWidget *child, const QWidget *area, const QPoint &pos)
{
    return child && child->isVisible() && child->rect().contains(child->mapFrom(area, pos));
}

} // namespace

MyLeftWidget::MyLeftWidget(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("MyLeftWidget"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    slotHasBlurWindowChanged();
}

MyLeftWidget::~MyLeftWidget() = default;

void MyLeftWidget::slotHasBlurWindowChanged()
{
    // Without a blurring window manager the area keeps the window's own colour.
    setAutoFillBackground(false);
}

void MyLeftWidget::load()
{
    if (m_loaded)
        return;
    // Set before the work starts, because setLoginState below calls load again and would otherwise
    // recurse.
    m_loaded = true;
    // Registers the pictures first, since setLoginState takes the default avatar from them.
    MainwindowResources::init();
    initUI();
    initConnections();
    setLoginState(NotSignedIn);
}

void MyLeftWidget::initUI()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 0, 0, 4);
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("MyLeftWidgetChildWidget"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->setAlignment(Qt::AlignLeft);
    outer->addWidget(row, 0, Qt::AlignBottom);

    m_avatar = new UserAvatar(row);
    m_avatar->setAccessibleName(QStringLiteral("UserAvatar"));
    m_avatar->setFixedSize(30, 30);
    m_nameLabel = new ClickLabel(row);
    m_nameLabel->setAccessibleName(QStringLiteral("Nickname"));
    m_arrowLabel = new ClickLabel(row);
    m_arrowLabel->setAccessibleName(QStringLiteral("ArrowDown"));
    rowLayout->addWidget(m_avatar, 0, Qt::AlignVCenter);
    rowLayout->addWidget(m_nameLabel, 0, Qt::AlignVCenter);
    rowLayout->addWidget(m_arrowLabel, 0, Qt::AlignVCenter);

    QFont nameFont = Utils::getBoldFont();
    nameFont.setPixelSize(13);
    m_nameLabel->setFont(nameFont);
    m_nameLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    QFont arrowFont = Utils::getFontIcon();
    arrowFont.setPixelSize(8);
    m_arrowLabel->setFont(arrowFont);
    // The arrow is a character of the icon font, so it depends on the font set just above.
    m_arrowLabel->setText(QString(QChar(0xE693)));
    m_arrowLabel->setFixedHeight(9);
    applyTextColour();

    m_menu = new QMenu(m_arrowLabel);
    m_menu->setAccessibleName(QStringLiteral("MyLeftWidgetMenu"));
    QFont menuFont = m_menu->font();
    menuFont.setPixelSize(14);
    m_menu->setFont(menuFont);
    m_logoutAction = new QAction(QObject::tr("Sign out"), m_menu);
    // Created here but not added to the menu below; setLoginState puts it in front of the
    // separator for accounts that get it.
    m_recordAction = new QAction(QObject::tr("My Download Record"), m_menu);
    m_separatorAction = new QAction(m_menu);
    m_separatorAction->setSeparator(true);
    m_commentAction = new QAction(QObject::tr("My Comments/Ratings"), m_menu);
    m_feedbackAction = new QAction(QObject::tr("My Feedback"), m_menu);
    m_wishListAction = new QAction(QObject::tr("My Wish List"), m_menu);
    m_menu->addAction(m_commentAction);
    m_menu->addAction(m_feedbackAction);
    m_menu->addAction(m_wishListAction);
    m_menu->addAction(m_separatorAction);
    m_menu->addAction(m_logoutAction);
}

void MyLeftWidget::applyTextColour()
{
    // Black (or white on a dark window) at 85 %, following the theme.
    const QColor ink = inkColour(this, 0.85);
    for (ClickLabel *label : {m_nameLabel, m_arrowLabel}) {
        QPalette pal = DPaletteHelper::instance()->palette(label);
        // A label that already has the colour is skipped, which saves setting its palette again.
        if (pal.color(QPalette::Active, QPalette::WindowText) == ink)
            continue;
        pal.setColor(QPalette::Active, QPalette::WindowText, ink);
        pal.setColor(QPalette::Active, QPalette::Text, ink);
        DPaletteHelper::instance()->setPalette(label, pal);
    }
}

void MyLeftWidget::changeEvent(QEvent *event)
{
    // A palette change can come before load, when the labels are still null; initUI applies the
    // colour itself later.
    if (event->type() == QEvent::PaletteChange && m_loaded)
        applyTextColour();
    QWidget::changeEvent(event);
}

void MyLeftWidget::initConnections()
{
    // Static, so the lambdas can use these without capturing them and they outlive this call.
    static const PersonalPage comment{"comment", "tab/comment", "我的评论"};
    static const PersonalPage feedback{"feedback", "tab/feedback", "我的反馈"};
    static const PersonalPage wishList{"wishlist", "tab/wishlist", "我的心愿单"};
    static const PersonalPage record{"record", "tab/record", "我的下载记录"};
    connect(m_commentAction, &QAction::triggered, this, [] { openPersonalPage(comment); });
    connect(m_feedbackAction, &QAction::triggered, this, [] { openPersonalPage(feedback); });
    connect(m_wishListAction, &QAction::triggered, this, [] { openPersonalPage(wishList); });
    connect(m_recordAction, &QAction::triggered, this, [] { openPersonalPage(record); });
    connect(m_logoutAction, &QAction::triggered, this, [this] {
        PerformanceLogManager::logoutStart();
        // The area keeps its signed-in look until setLoginState is called with another state.
        Q_EMIT logOutClicked();
    });
    // In these signals true means unread: it turns the entry's red point on, and false turns it
    // off.
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    connect(hub, &SignalManagerSingleton::setMyCommentAnsScorePageReadStatus, this,
            [this](bool unread) { setUnread(m_commentUnread, m_commentAction, unread); });
    connect(hub, &SignalManagerSingleton::setMyFeedbackPageReadStatus, this,
            [this](bool unread) { setUnread(m_feedbackUnread, m_feedbackAction, unread); });
    connect(hub, &SignalManagerSingleton::setMyWishListPageReadStatus, this,
            [this](bool unread) { setUnread(m_wishListUnread, m_wishListAction, unread); });
}

void MyLeftWidget::setLoginState(MyLeftWidget::LoginDisplayState state)
{
    load();
    m_state = state;
    // The name and avatar stay as they are here; setUserName and setAvataricon fill them in
    // afterwards.
    if (state == SignedIn) {
        m_arrowLabel->show();
        const QVariantMap user = AccountProxy::instance()->getUserInfoCache();
        // With region "CN" the record entry lands between the wish list and the separator.
        // Repeating the call is harmless: inserting an action again moves it rather than doubling
        // it, and removing an absent one does nothing.
        if (user.value(QStringLiteral("Region")).toString() == QLatin1String("CN"))
            m_menu->insertAction(m_separatorAction, m_recordAction);
        else
            m_menu->removeAction(m_recordAction);
        return;
    }
    // Every state but SignedIn comes here and gets the signed-out look.
    m_arrowLabel->hide();
    // The next account must not see the last one's unread replies.
    setUnread(m_commentUnread, m_commentAction, false);
    setUnread(m_feedbackUnread, m_feedbackAction, false);
    setUnread(m_wishListUnread, m_wishListAction, false);
    m_avatar->setIsNeedtips(false);
    m_avatar->setPixmap(QPixmap(QStringLiteral(":/images/defaultUserAvatar.jpg")));
    m_nameLabel->setText(QObject::tr("Sign in"));
    m_nameLabel->setToolTip(QString());
}

MyLeftWidget::LoginDisplayState MyLeftWidget::loginState() const
{
    return m_state;
}

void MyLeftWidget::setUserName(const QString &name)
{
    load();
    // A name that arrives after signing out must not replace the "Sign in" text.
    if (m_state != SignedIn)
        return;
    // The tool tip carries the full name, escaped so that markup in a nickname isn't rendered as
    // rich text.
    m_nameLabel->setToolTip(name.toHtmlEscaped());
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, kNameWidth));
}

void MyLeftWidget::setAvataricon(const QString &url)
{
    load();
    // A blank address keeps the picture already shown.
    if (m_state != SignedIn || url.trimmed().isEmpty())
        return;
    m_avatar->setImage(url, QSize());
}

bool MyLeftWidget::isUserAvatarNotificationNeeded() const
{
    return m_commentUnread || m_feedbackUnread || m_wishListUnread;
}

void MyLeftWidget::showMenu()
{
    load();
    // exec runs its own event loop and returns once the menu is closed, so code after a call to
    // showMenu waits for that.
    m_menu->exec(m_arrowLabel->mapToGlobal(QPoint(0, 0)));
}

// Null until load has run, as are the avatar, the name label and the entries returned below.
QMenu *MyLeftWidget::menu() const
{
    return m_menu;
}

UserAvatar *MyLeftWidget::avatar() const
{
    return m_avatar;
}

ClickLabel *MyLeftWidget::nameLabel() const
{
    return m_nameLabel;
}

// Returns nullptr for an unknown key. The record entry is returned even while it isn't in the
// menu.
QAction *MyLeftWidget::action(const QString &page) const
{
    if (page == QLatin1String("comment"))
        return m_commentAction;
    if (page == QLatin1String("feedback"))
        return m_feedbackAction;
    if (page == QLatin1String("wishlist"))
        return m_wishListAction;
    if (page == QLatin1String("record"))
        return m_recordAction;
    if (page == QLatin1String("logout"))
        return m_logoutAction;
    return nullptr;
}

// The flag and the action must belong to the same page. If comments and feedback are both unread
// and comments are then read, that entry loses its point but the avatar keeps its own, because
// m_feedbackUnread is still true.
void MyLeftWidget::setUnread(bool &flag, QAction *action, bool unread)
{
    if (flag != unread) {
        flag = unread;
        action->setIcon(redPoint(unread));
    }
    updateAvatarDot();
}

void MyLeftWidget::updateAvatarDot()
{
    const bool needed = isUserAvatarNotificationNeeded();
    if (m_avatar && m_avatar->isNeedtips() != needed)
        m_avatar->setIsNeedtips(needed);
}

void MyLeftWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_loaded && event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        // Only the three children react; a click in the gaps between them does nothing here.
        if (hitsChild(m_avatar, this, pos) || hitsChild(m_nameLabel, this, pos) || hitsChild(m_arrowLabel, this, pos)) {
            if (m_state == NotSignedIn)
                Q_EMIT nameLabelClicked();
            else
                showMenu();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void MyLeftWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Accepted so that the double click doesn't travel on to the parent widget; moves are stopped
    // the same way below.
    event->accept();
}

void MyLeftWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
