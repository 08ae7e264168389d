#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "controls/commentedittext.h"

#include <rvk/widget/dblureffectwidget.h>

class ApplicationTextLabel;
class BorderCommentEditText;
class CustomPushButton;
class InsertEmojiButton;
class SelectEmojiDialog;

namespace Rvk {
namespace Widget {
class DWindowCloseButton;
}
} // namespace Rvk

// The modal dialog in which the signed-in user replies to a comment: the
// text (500 characters) with emojis, "Cancel" and "Reply". It posts the
// text as typed, each emoji as its id, through the comments client, and
// tells the result as a floating message in its parent's window. When the
// server asks for a sign-in it starts the login and posts the same text
// once the user is signed in, unless the dialog was closed or the login
// failed first. GUI thread only.
class CommentReplyDialog : public Rvk::Widget::DBlurEffectWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 500;

    explicit CommentReplyDialog(QWidget *parent = nullptr);

    // Another comment empties the text; the same one keeps an unsent text.
    void setData(const QString &commentId, const QString &nickName);

    QString commentId() const;
    quint64 requestId() const;
    bool isRepostPending() const;
    BorderCommentEditText *textInput() const;
    InsertEmojiButton *emojiButton() const;
    ApplicationTextLabel *titleLabel() const;
    ApplicationTextLabel *nickNameLabel() const;
    ApplicationTextLabel *lengthAlert() const;
    CustomPushButton *cancelButton() const;
    CustomPushButton *replyButton() const;
    Rvk::Widget::DWindowCloseButton *closeButton() const;

Q_SIGNALS:
    void sigPostCommentReplyFinished(QString commentId);
    void sigCommentNotFound();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void slotHasBlurWindowChanged();
    void slotTextLengthStateChanged(CommentEditText::LengthState state);
    void slotSelectEmoji(const StoreService::EmojiData &data);
    void slotReplyButtonClicked();
    void slotPostCommentReplyFinished(quint64 replyCount, StoreService::ServicesInterface ret,
                                      const QString &replyId, const QString &desc);
    void slotLoginStateChanged(StoreService::LoginState state);
    void tell(const QString &icon, const QString &message);

    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    ApplicationTextLabel *m_title = nullptr;
    ApplicationTextLabel *m_nickName = nullptr;
    BorderCommentEditText *m_input = nullptr;
    InsertEmojiButton *m_emojiButton = nullptr;
    SelectEmojiDialog *m_picker = nullptr;
    ApplicationTextLabel *m_alert = nullptr;
    CustomPushButton *m_cancel = nullptr;
    CustomPushButton *m_reply = nullptr;

    QString m_commentId;
    quint64 m_requestId = 0;
    bool m_repostAfterLogin = false;
};
