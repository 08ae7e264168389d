#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppCommentExpandButton;
class AppCommentWidget;
class ExpandButtonWidget;
class QStandardItemModel;
class ScrollArea;

namespace Rvk {
namespace Widget {
class DListView;
}
} // namespace Rvk

// The replies under one comment, three a page from the comments client, each
// a comment item in its reply form. Folded it shows only the replies its owner
// handed over with the comment (clipped by the scroll area); opened with the
// owner's replies button it reloads from page 1 and "More" pages on. Only the
// answer to its own latest request counts. GUI thread only.
class CommentRepliesListWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 3;

    CommentRepliesListWidget(AppCommentExpandButton *expandButton, QWidget *parent = nullptr);

    // Empties the list, then loads page 1 of `commentId` (nothing for an
    // empty id).
    void setData(const QString &commentId);
    // Empties the list and shows `replies` folded, with `replyTotal` on the
    // replies button.
    void setData(const QString &commentId, qint64 replyTotal, const QList<StoreService::_ReplyData> &replies);
    void setWidth(int width);
    int calculateHeight();

    QList<AppCommentWidget *> replyWidgets() const;
    ExpandButtonWidget *moreButton() const;
    bool isExpanded() const;
    quint64 pendingRequest() const;

public Q_SLOTS:
    void slotExpandButtonClicked(bool expanded);

Q_SIGNALS:
    void heightChanged();
    void expandButtonVisibleChanged(bool visible);
    void sigDeleteReply(QString commentId, QString replyId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void clear(const QString &commentId);
    void addData(const QList<StoreService::_ReplyData> &replies);
    void fetchData(int page);
    void slotLoadMoreClicked();
    void slotGetCommentRepliesFinished(quint64 requestId, StoreService::ServicesInterface ret,
                                       const QString &commentId, const StoreService::CommentRepliesData &data);
    // Lays the replies out at `width` and fixes the height; with `announce`,
    // tells the owner when the height changed.
    int relayout(int width, bool announce);

    AppCommentExpandButton *m_expandButton = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    Rvk::Widget::DListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    ExpandButtonWidget *m_more = nullptr;
    QList<AppCommentWidget *> m_replies;
    QString m_commentId;
    int m_width = 0;
    quint64 m_pending = 0;
    StoreService::CommentRepliesData m_lastPage;
    bool m_first = true;
    bool m_expanded = false;
    bool m_collapse = false;
    int m_initialCount = 0;
};
