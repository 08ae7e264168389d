/*
 * Turns the comment list's signals into wishes for the owner and holds the one selected tag. A
 * filter change or a new tag empties the list before firstPageWanted is emitted, so page 1 arrives
 * in an empty list, while the reply dialog's outcomes are passed on from signal to signal.
 */
#include "cards/commentlistchoices.h"

#include "controls/comments/commentlistwidget.h"
#include "controls/comments/commentreplydialog.h"

CommentListChoices::CommentListChoices(CommentListWidget *list, QWidget *dialogHost, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_replyDialog(new CommentReplyDialog(dialogHost))
{
    m_replyDialog->hide();
    connect(m_list, &CommentListWidget::sigFilterTypeChanged, this, &CommentListChoices::reload);
    connect(m_list, &CommentListWidget::sigCommentTagClicked, this, &CommentListChoices::selectTag);
    connect(m_list, &CommentListWidget::sigReplyClicked, this, &CommentListChoices::openReply);
    connect(m_replyDialog, &CommentReplyDialog::sigPostCommentReplyFinished, this,
            &CommentListChoices::replyPosted);
    connect(m_replyDialog, &CommentReplyDialog::sigCommentNotFound, this, &CommentListChoices::commentNotFound);
}

CommentListChoices::~CommentListChoices()
{
    // The dialog belongs to the host window and may have gone with it; the QPointer is null then.
    if (m_replyDialog)
        m_replyDialog->deleteLater();
}

int CommentListChoices::selectedTagId() const
{
    return m_selectedTagId;
}

CommentReplyDialog *CommentListChoices::replyDialog() const
{
    return m_replyDialog;
}

void CommentListChoices::reload()
{
    m_list->clearData();
    // Reset before the signal, so a slot that reads selectedTagId() sees the same 0 it is given.
    m_selectedTagId = 0;
    Q_EMIT firstPageWanted(0);
}

void CommentListChoices::selectTag(int tagId)
{
    // Choosing the selected tag again keeps the pages already loaded.
    if (tagId == m_selectedTagId)
        return;
    m_selectedTagId = tagId;
    m_list->clearData();
    Q_EMIT firstPageWanted(tagId);
}

void CommentListChoices::openReply(const QString &commentId, const QString &nickName)
{
    m_replyDialog->setData(commentId, nickName);
    m_replyDialog->show();
}
