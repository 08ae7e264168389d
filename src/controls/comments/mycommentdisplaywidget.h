#pragma once

#include "common/storeservice_comment.h"

#include <QWidget>

class AppCommentContent;
class AppCommentExpandButton;
class CardTitle;
class CommentRepliesListWidget;
class CustomSpinner;
class ErrorRefreshCommentWidget;
class GrayCommandLinkButton;
class ImageItem;
class MyCommentEditTextWidget;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// "My Comment" on an application's detail page: the signed-in user's own
// comment (its text as the comment item shows it: escaped, only emoji ids
// as pictures, no link followed, no file loaded), its date, Delete, the
// good-comment badge and its replies; or the editor for a new one; or a
// loading or error state. It sends nothing itself but its replies' pages:
// its owner fetches, posts and deletes and reports back through setData and
// the state switches. GUI thread only.
class MyCommentDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    enum State { Loading, Error, Edit, Display };
    Q_ENUM(State)

    static constexpr int kSideMargin = 40;

    explicit MyCommentDisplayWidget(QWidget *parent = nullptr);

    void setLoading();
    void setError();
    void setEdit();
    // An empty id shows the editor and empties the replies.
    void setData(const StoreService::_CommentData &comment);
    void clearData();
    void clearEditor();
    void setIsDeleting(bool deleting);
    QString getEditRichText() const;
    QString getEditText() const;
    // What the editor posts: its text as typed, each emoji as its id.
    QString getEditPostText() const;
    void refreshCommentRepliesData(const QString &commentId);

    State state() const;
    StoreService::_CommentData comment() const;
    bool isDeleting() const;
    CardTitle *header() const;
    AppCommentContent *content() const;
    Rvk::Widget::DLabel *dateLabel() const;
    GrayCommandLinkButton *deleteButton() const;
    AppCommentExpandButton *expandButton() const;
    CommentRepliesListWidget *repliesList() const;
    ErrorRefreshCommentWidget *errorView() const;
    MyCommentEditTextWidget *editor() const;
    CustomSpinner *spinner() const;
    ImageItem *badge() const;

public Q_SLOTS:
    void slotDeleteButtonClicked();

Q_SIGNALS:
    void sigThumbsUpClicked(QString iCommitId, bool isClicked);
    void sigDeleteButtonClicked(QString iCommitId);
    void sigDeleteReply(QString commentId, QString replyId);
    void sigRefreshClicked();
    void sigSubmitButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Shows one of the four states' parts and hides the others.
    void showState(State state);
    void placeBadge();
    void applyColours();

    CardTitle *m_header = nullptr;
    QWidget *m_display = nullptr;
    AppCommentContent *m_content = nullptr;
    Rvk::Widget::DLabel *m_date = nullptr;
    GrayCommandLinkButton *m_delete = nullptr;
    AppCommentExpandButton *m_expand = nullptr;
    CommentRepliesListWidget *m_replies = nullptr;
    ErrorRefreshCommentWidget *m_error = nullptr;
    MyCommentEditTextWidget *m_editor = nullptr;
    CustomSpinner *m_spinner = nullptr;
    ImageItem *m_badge = nullptr;

    StoreService::_CommentData m_comment;
    State m_state = Loading;
    bool m_deleting = false;
    bool m_applyingColours = false;
};
