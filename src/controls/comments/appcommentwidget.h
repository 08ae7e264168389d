#pragma once

#include "common/storeservice_comment.h"
#include "controls/appapplicationitem.h"

#include <QModelIndex>
#include <QPixmap>
#include <QString>

class AppCommentContent;
class AppCommentExpandButton;
class AppCommentReplyWidget;
class AppCommentThumbWidget;
class AppCommentUserTag;
class AppLineLabel;
class ApplicationTextLabel;
class CommentRepliesListWidget;
class GrayCommandLinkButton;
class ImageItem;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

namespace Rvk {
namespace Widget {
class DLabel;
class DListView;
}
} // namespace Rvk

// One comment, or in its reply form one reply: the author with avatar and
// tag, time and place, the text with its emojis, the version line, the good
// comment badge, thumbs-up (sent through the comments client, the control
// disabled until the answer to its own request), Reply, Delete for the user's
// own replies, and a comment's replies. Nick names, places and versions are
// plain text; the comment text is escaped and only its emoji ids become
// pictures. GUI thread only.
class AppCommentWidget : public AppApplicationItem
{
    Q_OBJECT
public:
    static const int replyTopBottomMargin = 12;
    static const int leftRightSpacing = 20;
    static const int iconSize = 40;

    explicit AppCommentWidget(bool isReply = false, bool isFirst = false, QWidget *parent = nullptr);

    void setData(const StoreService::_CommentData &data);
    // The width of the text column; the replies get it too.
    void setWidth(int width);
    void setModelIndex(const QModelIndex &index);
    void refreshCommentRepliesData(const QString &commentId);
    void setBottomLineState(AppApplicationItem::BottomState state) override;

    StoreService::_CommentData data() const;
    bool isReply() const;
    bool isFirst() const;
    AppCommentThumbWidget *thumbWidget() const;
    AppCommentExpandButton *expandButton() const;
    CommentRepliesListWidget *repliesList() const;
    GrayCommandLinkButton *deleteButton() const;
    AppCommentContent *content() const;
    QString timeText() const;
    QString nickText() const;
    AppCommentUserTag *userTag() const;
    AppCommentReplyWidget *replyControl() const;
    QWidget *tailRow() const;

public Q_SLOTS:
    int calculateHeight();

Q_SIGNALS:
    void heightChanged();
    void sigReplyClicked(QString commentId, QString nickName);
    void sigDeleteButtonClicked(QString commentId, QString replyId);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void slotThumbsUpClicked(bool isThumbsUp);
    void thumbsUpAnswered(quint64 requestId, bool success, const QString &commentId, qint64 count, bool added);
    void fillTailRow();
    int gap() const;

    const bool m_isReply;
    const bool m_isFirst;
    Rvk::Widget::DListView *m_host = nullptr;
    // Rows of the host list can go while this widget waits for its deferred delete.
    QPersistentModelIndex m_index;
    StoreService::_CommentData m_data;
    QPixmap m_goodBadge;
    quint64 m_thumbsRequest = 0;

    QVBoxLayout *m_layout = nullptr;
    AppLineLabel *m_divider = nullptr;
    QSpacerItem *m_topGap = nullptr;
    QSpacerItem *m_bottomGap = nullptr;
    ImageItem *m_avatar = nullptr;
    QWidget *m_nameRow = nullptr;
    Rvk::Widget::DLabel *m_nick = nullptr;
    AppCommentUserTag *m_tag = nullptr;
    Rvk::Widget::DLabel *m_time = nullptr;
    AppCommentContent *m_content = nullptr;
    QWidget *m_tail = nullptr;
    ApplicationTextLabel *m_version = nullptr;
    Rvk::Widget::DLabel *m_arch = nullptr;
    Rvk::Widget::DLabel *m_system = nullptr;
    QWidget *m_actionRow = nullptr;
    AppCommentThumbWidget *m_thumbs = nullptr;
    AppCommentReplyWidget *m_reply = nullptr;
    AppCommentExpandButton *m_expand = nullptr;
    GrayCommandLinkButton *m_delete = nullptr;
    CommentRepliesListWidget *m_replies = nullptr;
};
