#pragma once

#include "common/storeservice_comment.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class AppCommentWidget;
class QStandardItemModel;

namespace Rvk {
namespace Widget {
class DListView;
}
} // namespace Rvk

// The comments of an application, one comment item per comment in server
// order, growing by a page at each addData. It never scrolls: it is as high
// as its comments and the page around it scrolls. It remembers the last page
// it was handed, so that its owner can ask for the next one. GUI thread only.
class AppCommentListView : public QWidget
{
    Q_OBJECT
public:
    explicit AppCommentListView(QWidget *parent = nullptr);

    void addData(const StoreService::_AppCommentDatas &data);
    void addWidgetList(QList<AppCommentWidget *> widgets);
    // Removes every comment; the last page's state stays.
    void clear();
    bool isEmpty() const;
    int hasNextPage() const;
    int currentPage() const;
    void refreshCommentRepliesData(const QString &commentId);

    QList<AppCommentWidget *> items() const;

Q_SIGNALS:
    void sigReplyClicked(const QString &commentId, const QString &nickName);
    void sigDeleteReply(const QString &commentId, const QString &replyId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void mainResizeEvent(const QSize &size);

private:
    void queueRelayout();

    Rvk::Widget::DListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    StoreService::_AppCommentDatas m_lastPage;
    QMap<QString, AppCommentWidget *> m_byId;
    QList<AppCommentWidget *> m_items;
    bool m_first = true;
};
