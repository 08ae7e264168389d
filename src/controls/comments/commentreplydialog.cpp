/*
 * Builds a fixed-size reply form and takes one reply from typing to its answer. Text changes
 * decide whether Reply is enabled; pressing it locks the controls, posts through the client and
 * keeps the request number, by which the answer is later recognised. That answer unlocks the form,
 * after clearing the text if the reply was accepted or its comment is gone. A demand for sign-in
 * instead sets a flag, and the login state handler then presses Reply again. setData() must name
 * the comment before anything is posted.
 */
#include "controls/comments/commentreplydialog.h"

#include "common/logging.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/commentitemparts.h"
#include "controls/comments/commentsclient.h"
#include "controls/comments/insertemojibutton.h"
#include "controls/custompushbutton.h"
#include "services/account/accountproxy.h"
#include "services/cwareloftcommentsinterface.h"

#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dmessagemanager.h>
#include <rvk/widget/dpalettehelper.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QResizeEvent>
#include <QVBoxLayout>

using Rvk::Widget::DPaletteHelper;

namespace {

// Starts from the palette the helper already holds for the widget and writes it back with one
// entry changed, so successive calls add up instead of undoing each other.
void setTextColour(QWidget *widget, QPalette::ColorGroup group, QPalette::ColorRole role, const QColor &colour)
{
    QPalette colours = DPaletteHelper::instance()->palette(widget);
    colours.setColor(group, role, colour);
    DPaletteHelper::instance()->setPalette(widget, colours);
}

} // namespace

// The children are created in the initialiser list and the layout then places them, except for the
// close button, which resizeEvent() positions. Connections come after the setup, so the setup
// calls do not reach the slots.
CommentReplyDialog::CommentReplyDialog(QWidget *parent)
    : DBlurEffectWidget(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_title(new ApplicationTextLabel(QObject::tr("Reply"), this))
    , m_nickName(new ApplicationTextLabel(QStringLiteral("@"), this))
    , m_input(new BorderCommentEditText(this))
    , m_emojiButton(new InsertEmojiButton(this))
    , m_alert(new ApplicationTextLabel(this))
    , m_cancel(new CustomPushButton(QObject::tr("Cancel"), this))
    , m_reply(new CustomPushButton(QObject::tr("Reply"), this))
{
    CommentResources::init();
    // The picker comes from the emoji button; the dialog only keeps a pointer, to hear its choice
    // and to hide it afterwards.
    m_picker = m_emojiButton->dialog();
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::ClickFocus);
    setFixedSize(528, 238);
    setBlendMode(BehindWindowBlend);
    setFull(true);

    m_closeButton->setFixedSize(50, 50);
    m_closeButton->setIconSize(QSize(50, 50));
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    // Margins of 24 on each side leave 480 by 190 of the 528 by 238 dialog for the content.
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(m_title, 0, Qt::AlignLeft);
    header->addWidget(m_nickName, 1, Qt::AlignLeft);
    layout->addLayout(header);
    layout->addSpacing(14);
    layout->addWidget(m_input);
    layout->addSpacing(10);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(10);
    bottom->setAlignment(Qt::AlignVCenter);
    bottom->addWidget(m_emojiButton, 0, Qt::AlignLeft);
    bottom->addWidget(m_alert, 1, Qt::AlignLeft);
    // The two buttons share a container aligned to the right, so they keep to that edge whether or
    // not the stretching alert beside them is shown.
    auto *buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(10);
    buttonRow->setAlignment(Qt::AlignRight);
    buttonRow->addWidget(m_cancel);
    buttonRow->addWidget(m_reply);
    bottom->addWidget(buttons, 0, Qt::AlignRight);
    layout->addLayout(bottom);

    // The mask is light: the text stays dark on it in either theme.
    const QColor text(0, 0, 0, qRound(0.85 * 255));
    QFont headerFont = m_title->font();
    headerFont.setPixelSize(14);
    m_nickName->setWidthType(ApplicationTextLabel::FullTextWidth);
    // Both header labels get the same ink in all colour groups, so it does not change when the
    // window loses focus. Its alpha is 217, from 0.85 * 255 = 216.75 rounded.
    for (ApplicationTextLabel *label : {m_title, m_nickName}) {
        label->setFont(headerFont);
        setTextColour(label, QPalette::All, QPalette::WindowText, text);
    }
    m_input->setOriginHeight(108);
    m_input->setNMaxTxtEditHeight(108);
    m_input->setEmScrollModel(CommentEditText::LimitedHeight);
    m_input->setStrPlaceholderText(QObject::tr("Publish your reply"));
    m_input->setMaxLength(kMaxLength);
    m_alert->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_alert->setText(QObject::tr("No more than %1 characters please").arg(kMaxLength));
    QFont alertFont = headerFont;
    alertFont.setPixelSize(12);
    m_alert->setFont(alertFont);
    setTextColour(m_alert, QPalette::All, QPalette::WindowText, QColor(QStringLiteral("#FF9500")));
    m_alert->hide();
    m_cancel->setFixedSize(78, 28);
    m_cancel->setTextFollowActiveColor(false);
    setTextColour(m_cancel, QPalette::Active, QPalette::ButtonText, text);
    m_reply->setFixedSize(78, 28);
    m_reply->setBackgroundFollowActiveColor(true);
    // The input starts empty, and the first text change is what enables this button.
    m_reply->setEnabled(false);

    connect(Rvk::Gui::DWindowManagerHelper::instance(), &Rvk::Gui::DWindowManagerHelper::hasBlurWindowChanged, this,
            &CommentReplyDialog::slotHasBlurWindowChanged);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);
    connect(m_input, &BorderCommentEditText::textLengthState, this, &CommentReplyDialog::slotTextLengthStateChanged);
    // setText reports its length state before the text is in: read it again then.
    connect(m_input, &BorderCommentEditText::sig_valueChanged, this,
            [this]() { slotTextLengthStateChanged(CommentEditText::WithinLimit); });
    connect(m_picker, &SelectEmojiDialog::sigSelectEmoji, this, &CommentReplyDialog::slotSelectEmoji);
    connect(m_reply, &QAbstractButton::clicked, this, &CommentReplyDialog::slotReplyButtonClicked);
    connect(m_cancel, &QAbstractButton::clicked, this, &QWidget::close);
    // The client is looked up here once for its answers but again for each post. A replacement
    // must therefore be set before the dialog is built, or its answers would not arrive here.
    if (CWareloftCommentsInterface *client = CommentsClient::get())
        connect(client, &CWareloftCommentsInterface::sigPostCommentReplyFinished, this,
                &CommentReplyDialog::slotPostCommentReplyFinished);
    connect(AccountProxy::instance(), &AccountProxy::sig_stateChanged, this,
            &CommentReplyDialog::slotLoginStateChanged);
    // A login the user cancels fails without announcing a state.
    connect(AccountProxy::instance(), &AccountProxy::sig_loginCancled, this,
            [this]() { m_repostAfterLogin = false; });
    // The helper's signal reports only later changes, so the first mask has to be chosen by hand.
    slotHasBlurWindowChanged();
}

// The name is refreshed even for the same comment, while the text and button state are touched
// only when the id differs. An unsent draft thus survives reopening the dialog on its own comment
// but cannot end up under another one.
void CommentReplyDialog::setData(const QString &commentId, const QString &nickName)
{
    if (commentId != m_commentId) {
        m_commentId = commentId;
        m_input->clearContent();
        m_reply->setEnabled(false);
    }
    m_nickName->setText(QStringLiteral("@") + nickName);
}

void CommentReplyDialog::slotHasBlurWindowChanged()
{
    // The light translucent mask is used only where the window manager blurs what lies behind. On
    // Wayland, or without blur, an opaque white one (alpha 255) keeps the text readable.
    if (!Utils::isWayland() && !Rvk::Gui::DWindowManagerHelper::instance()->hasBlurWindow()) {
        setMaskColor(LightColor);
    } else {
        setMaskColor(QColor(Qt::white));
        setMaskAlpha(255);
    }
}

void CommentReplyDialog::slotTextLengthStateChanged(CommentEditText::LengthState state)
{
    const QString text = m_input->getText();
    // The alert shows already at the limit, not just beyond it: with a maximum of 500, a text of
    // 500 shows it even when the state is WithinLimit, and one of 499 hides it.
    m_alert->setVisible(state == CommentEditText::OverLimit || text.size() >= m_input->getMaxLength());
    // White space counts as text here.
    m_reply->setEnabled(!text.isEmpty());
}

void CommentReplyDialog::slotSelectEmoji(const StoreService::EmojiData &data)
{
    // The emoji goes into the document of the inner text edit, from which postText() later builds
    // what is sent. Focus returns there so that typing can go on.
    CommentEmojis::insertEmoji(m_input->textEdit(), data);
    m_picker->hide();
    m_input->textEdit()->setFocus();
}

void CommentReplyDialog::slotReplyButtonClicked()
{
    CWareloftCommentsInterface *client = CommentsClient::get();
    // Leaving before the controls are locked matters: no answer would come to unlock them.
    if (!client)
        return;
    // Locked until the answer arrives, so the text cannot change and a second post cannot start
    // from these buttons meanwhile.
    m_input->setEnabled(false);
    m_cancel->setEnabled(false);
    m_reply->setEnabled(false);
    // The number is known only once the call returns, so the client has to report the result after
    // that; an earlier answer would be compared with the previous number and dropped.
    m_requestId = client->postCommentReply(m_commentId, CommentEmojis::postText(m_input->textEdit()->document()));
}

void CommentReplyDialog::tell(const QString &icon, const QString &message)
{
    // The parent's window is preferred because some results hide the dialog before the message is
    // sent, which would hide the message as well. Without a parent the dialog itself has to do.
    QWidget *window = parentWidget() ? parentWidget()->window() : this;
    Rvk::Widget::DMessageManager::instance()->sendMessage(window, QIcon(icon), message);
}

void CommentReplyDialog::slotPostCommentReplyFinished(quint64 replyCount, StoreService::ServicesInterface ret,
                                                      const QString &replyId, const QString &desc)
{
    Q_UNUSED(replyId)
    Q_UNUSED(desc)
    if (replyCount != m_requestId)
        return;
    const QString warning = QStringLiteral(":/images/warning_info.svg");
    switch (ret) {
    case StoreService::ServicesSuccess:
        // The text is cleared here since setData() keeps it when the same comment is opened again;
        // the sent reply would otherwise reappear as a draft.
        hide();
        m_input->clearContent();
        tell(QStringLiteral(":/images/ok.svg"), QObject::tr("Your reply has been submitted!"));
        Q_EMIT sigPostCommentReplyFinished(m_commentId);
        break;
    // Failures that leave the dialog open also leave the text in place, so the user can send it
    // again.
    case StoreService::ServicesNetworkError:
    case StoreService::ServicesBadReply:
        tell(warning, QObject::tr("Failed to submit"));
        break;
    case StoreService::ServicesBarred:
        tell(warning, QObject::tr("You are on the blacklist, please contact the administrator for help."));
        break;
    case StoreService::ServicesTooMany:
        tell(QStringLiteral(":/images/warning_icon.svg"), QObject::tr("You have replied too many times today."));
        break;
    // The comment no longer exists, so the draft has nowhere to go and is dropped like a sent one.
    // The separate signal lets the owner react to the loss.
    case StoreService::ServicesCommentGone:
        hide();
        m_input->clearContent();
        tell(warning, QObject::tr("Comment not found"));
        Q_EMIT sigCommentNotFound();
        break;
    case StoreService::ServicesUnauthorised:
        // The text stays in the input, as the repost reads it from there again.
        m_repostAfterLogin = true;
        AccountProxy::instance()->login();
        break;
    default:
        qCWarning(logMain()).noquote() << "Unhandled StoreService::ServicesInterface:" << int(ret);
        break;
    }
    // Runs for each matching answer, the sign-in demand included: click() does nothing on a
    // disabled button, so the repost after login depends on this unlock. Reply stays disabled if
    // the text has just been cleared.
    m_input->setEnabled(true);
    m_cancel->setEnabled(true);
    m_reply->setEnabled(!m_input->getText().isEmpty());
}

void CommentReplyDialog::slotLoginStateChanged(StoreService::LoginState state)
{
    switch (state) {
    case StoreService::LoggedIn:
        if (m_repostAfterLogin) {
            // Lowered before the click so that one login leads to one repost; if the server asks
            // for a sign-in again, the answer raises it anew.
            m_repostAfterLogin = false;
            m_reply->click();
        }
        break;
    case StoreService::Authorising:
    case StoreService::FetchingToken:
        // A login on its way to the repost.
        break;
    default:
        // Any other state ends the wait, so a login made later for another purpose does not send
        // an old reply.
        m_repostAfterLogin = false;
        break;
    }
}

void CommentReplyDialog::resizeEvent(QResizeEvent *event)
{
    // The button lies outside the layout and is pinned to the top right corner: at a width of 528
    // and a button of 50, x is 478. Raising it keeps the laid-out children from covering it.
    m_closeButton->move(width() - m_closeButton->width(), 0);
    m_closeButton->raise();
    DBlurEffectWidget::resizeEvent(event);
}

void CommentReplyDialog::closeEvent(QCloseEvent *event)
{
    // Cancel and the close button both arrive here through close(). Dropping the flag keeps a
    // login that completes afterwards from posting a reply the user has walked away from.
    m_repostAfterLogin = false;
    DBlurEffectWidget::closeEvent(event);
}

QString CommentReplyDialog::commentId() const
{
    return m_commentId;
}

quint64 CommentReplyDialog::requestId() const
{
    return m_requestId;
}

bool CommentReplyDialog::isRepostPending() const
{
    return m_repostAfterLogin;
}

BorderCommentEditText *CommentReplyDialog::textInput() const
{
    return m_input;
}

InsertEmojiButton *CommentReplyDialog::emojiButton() const
{
    return m_emojiButton;
}

ApplicationTextLabel *CommentReplyDialog::titleLabel() const
{
    return m_title;
}

ApplicationTextLabel *CommentReplyDialog::nickNameLabel() const
{
    return m_nickName;
}

ApplicationTextLabel *CommentReplyDialog::lengthAlert() const
{
    return m_alert;
}

CustomPushButton *CommentReplyDialog::cancelButton() const
{
    return m_cancel;
}

CustomPushButton *CommentReplyDialog::replyButton() const
{
    return m_reply;
}

Rvk::Widget::DWindowCloseButton *CommentReplyDialog::closeButton() const
{
    return m_closeButton;
}
