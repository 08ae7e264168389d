#pragma once

#include "common/storeservice_comment.h"
#include "controls/commentedittext.h"

#include <QWidget>

class ApplicationTextLabel;
class BorderCommentEditText;
class CustomPushButton;
class InsertEmojiButton;
class SelectEmojiDialog;

// The editor of the user's own comment: the text input (200 characters),
// the emoji button, the length alert and "Submit", which is enabled only
// for a text that is not blank. It sends nothing: its owner posts
// getPostText() on sigSubmitButtonClicked.
class MyCommentEditTextWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyCommentEditTextWidget(int topMargin, QWidget *parent = nullptr);

    QString getText() const;
    QString getRichText() const;
    // What the editor posts: its text as typed, each emoji as its id.
    QString getPostText() const;
    void clearContent();

    BorderCommentEditText *textInput() const;
    InsertEmojiButton *emojiButton() const;
    ApplicationTextLabel *lengthAlert() const;
    CustomPushButton *submitButton() const;

public Q_SLOTS:
    void slotTextLengthStateChanged(CommentEditText::LengthState state);
    void slotSelectEmoji(StoreService::EmojiData data);

Q_SIGNALS:
    void sigSubmitButtonClicked();

private:
    BorderCommentEditText *m_input = nullptr;
    InsertEmojiButton *m_emojiButton = nullptr;
    SelectEmojiDialog *m_picker = nullptr;
    ApplicationTextLabel *m_alert = nullptr;
    CustomPushButton *m_submit = nullptr;
    int m_topMargin = 0;
};
