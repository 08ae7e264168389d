#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QCache>
#include <QHash>
#include <QListView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QStandardItemModel;
class QTextDocument;
class MyAllCommentListViewDelegate;

namespace Rvk {
namespace Widget {
class DDialog;
}
} // namespace Rvk

// The signed-in user's comments and replies in six columns under a header
// row (row 0, added by the owner, kept by clear()). A click on a comment's
// text opens its application's page at the user's comment; "Delete" asks,
// then deletes through the comments client and removes the row once the
// server confirms. The owner appends the pages; the list only asks for the
// next one. GUI thread only.
class MyAllCommentListView : public QListView
{
    Q_OBJECT
public:
    // What a row's painting measured and the user changed, in role 257.
    struct ContentStatus
    {
        bool textOverflow = false; // the text is over three 22-px lines
        bool linkShown = false;    // the row has a "More"/"Collapse" line
        bool expandClicked = false;
        bool expanded = false;
        bool hovered = false; // the pointer is over the comment's text
        int rowHeight = 40;
        int lineSpacing = 0;
        int linkWidth = 0;
        int deleteWidth = 0;

        bool operator==(const ContentStatus &other) const;
        bool operator!=(const ContentStatus &other) const { return !(*this == other); }
    };
    static constexpr int kStatusRole = Qt::UserRole + 1;

    explicit MyAllCommentListView(QWidget *parent = nullptr);

    void addModelItem(const StoreService::_MyCommentData &data);
    // Every row but the header; deletions still under way are forgotten.
    void clear();
    int getModelItemCount() const;
    void setIsRequestingCommentPage(bool requesting);
    void removeRow(const QModelIndex &index);
    // Stores only a changed status, so that a paint that measured the same
    // schedules nothing.
    void setModelStatusRoleItem(const QModelIndex &index, const ContentStatus &status);
    void forwardAppDetailInfoPage(const StoreService::_MyCommentData &data);
    void updateItemHoverStatus();

    // The delete confirmation.
    Rvk::Widget::DDialog *confirmationDialog() const;
    // The deletions sent and not yet answered.
    int pendingDeletionCount() const;

Q_SIGNALS:
    void needRequestNextPage();
    // A confirmed deletion left only the header row.
    void needShowDefaultPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onScrollbarValueChanged(int currentValue);
    void onReceiveRemoveCommentFinish(qulonglong requestcount, StoreService::ServicesInterface ret, QString commentId,
                                      QString replyId);

private:
    struct PendingDeletion
    {
        QString id;
        bool isComment = true;
    };

    void initUI();
    void initDialog();
    void initConnections();
    void onConfirmation(int index);
    void updateHover(const QPoint &position);
    int rowOf(const PendingDeletion &deletion) const;
    StoreService::_MyCommentData record(const QModelIndex &index) const;
    ContentStatus status(const QModelIndex &index) const;

    QStandardItemModel *m_model = nullptr;
    MyAllCommentListViewDelegate *m_delegate = nullptr;
    Rvk::Widget::DDialog *m_dialog = nullptr;
    // The row whose "Delete" was clicked last; follows the rows that go.
    QPersistentModelIndex m_pendingRow;
    bool m_requesting = false;
    // Each deletion sent, by its request id, until its result comes.
    QHash<quint64, PendingDeletion> m_pendingDeletions;
};

Q_DECLARE_METATYPE(MyAllCommentListView::ContentStatus)

// Paints the rows of MyAllCommentListView and stores what it measured in
// the row (its height among it); a row settles after its first paint.
class MyAllCommentListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MyAllCommentListViewDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintHeaderBackground(QPainter *painter, const QStyleOptionViewItem &option, const QRectF &rect) const;
    void paintBottomLine(QPainter *painter, const QRectF &rect) const;
    void paintComment(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                      const QRectF &rect, QTextDocument &document, double top) const;
    void paintAppName(QPainter *painter, const QModelIndex &index, const QRectF &rect, const QList<QString> &lines,
                      int lineHeight, double top) const;
    void paintPublishTime(QPainter *painter, const QModelIndex &index, const QRectF &rect, const QString &time) const;
    void paintLikes(QPainter *painter, const QModelIndex &index, const QRectF &rect, qint64 count) const;
    void paintReplies(QPainter *painter, const QModelIndex &index, const QRectF &rect, qint64 count,
                      int isComment) const;
    void paintOperation(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                        const QRectF &rect) const;
    void paintTitle(QPainter *painter, const QRectF &rect, const QString &title) const;
    void paintCellText(QPainter *painter, const QRectF &rect, const QString &text) const;
    // The name broken into lines at `width`; each paint of a row asks again.
    QList<QString> nameLines(const QString &name, const QFontMetrics &metrics, int width) const;

    MyAllCommentListView *m_list = nullptr;
    // Names broken into lines, by width and name.
    mutable QCache<QString, QList<QString>> m_nameLines{500};
};
