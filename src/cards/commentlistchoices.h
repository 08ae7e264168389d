#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CommentListWidget;
class CommentReplyDialog;
class QWidget;

// What a detail view's comment list asks of its owner besides pages: the
// filter and the tag chips choose what page 1 shows anew, Reply opens the
// reply dialog on its comment, a posted reply wants that comment's replies
// read again, and a comment gone from the server wants everything anew.
// The owner sends the requests; this keeps the selected tag (0: none), so
// that page 1, later pages and the chips agree. GUI thread only.
class CommentListChoices : public QObject
{
    Q_OBJECT
public:
    // The reply dialog is made once, in `dialogHost` (the owner's window,
    // which outlasts the owner), and released with this object.
    CommentListChoices(CommentListWidget *list, QWidget *dialogHost, QObject *parent);
    ~CommentListChoices() override;

    int selectedTagId() const;
    CommentReplyDialog *replyDialog() const;

    // Empties the list, drops the tag and wants page 1.
    void reload();

Q_SIGNALS:
    // The list is empty: page 1 with the list's filter and this tag.
    void firstPageWanted(int tagId);
    void replyPosted(const QString &commentId);
    void commentNotFound();

private:
    void selectTag(int tagId);
    void openReply(const QString &commentId, const QString &nickName);

    CommentListWidget *m_list = nullptr;
    QPointer<CommentReplyDialog> m_replyDialog;
    int m_selectedTagId = 0;
};
