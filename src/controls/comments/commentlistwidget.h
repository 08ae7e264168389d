#pragma once

#include "common/storeservice_comment.h"

#include <QString>
#include <QWidget>

class AppCommentListView;
class CardTitle;
class CommentComboBox;
class CommentTagsWidget;
class CustomSpinner;
class ErrorRefreshCommentWidget;
class QLabel;

// The "All Comments" area of an application's detail page: the header with
// the number of comments, the filter and the tag chips, the comments page by
// page, and one of loading, empty or failed below them. It sends no request:
// its owner asks for the pages and hands each one over, and hears the user's
// choices through its signals. GUI thread only.
//
// The owner's part: setLoading(true) before each request; addData with each
// page; on a failure setLoading(false) and, while currentPage() is below 2,
// setError(). On a new filter or tag: clearData() and page 1 again; on
// refresh and at the end of the page while hasNextPage(): currentPage() + 1.
class CommentListWidget : public QWidget
{
    Q_OBJECT
public:
    // Ends in the loading state. The filter's list opens in the widget two
    // levels up, so that it can reach over what lies below the area; without
    // one, in the area's window.
    explicit CommentListWidget(QWidget *parent = nullptr);
    ~CommentListWidget() override;

    // Shows one page; on page 1 also its total and its tags, the chip of
    // `tagId` selected (0: none).
    void addData(const StoreService::_AppCommentDatas &data, int tagId);
    // Empties the list and forgets its page, so that the next page asked for
    // is page 1 and its failure shows the error line.
    void clearData();
    void refreshCommentRepliesData(const QString &commentId);
    void setLoading(bool loading);
    void setError();
    int hasNextPage() const;
    int currentPage() const;
    // 0 all, 1 this version, 2 this system, 3 this architecture.
    int filterType() const;

    CardTitle *header() const;
    CommentComboBox *filterBox() const;
    CommentTagsWidget *tagsWidget() const;
    AppCommentListView *commentList() const;
    CustomSpinner *spinner() const;
    ErrorRefreshCommentWidget *errorLine() const;
    QLabel *emptyLabel() const;

Q_SIGNALS:
    void sigFilterTypeChanged(int filterType);
    void sigCommentTagClicked(int tagId);
    void sigReplyClicked(QString commentId, QString nickName);
    void sigDeleteReply(QString commentId, QString replyId);
    void sig_refreshErrorBtn();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildLook();
    void applyColours();

    CardTitle *m_header = nullptr;
    QWidget *m_filterRow = nullptr;
    CommentComboBox *m_filter = nullptr;
    CommentTagsWidget *m_tags = nullptr;
    AppCommentListView *m_list = nullptr;
    CustomSpinner *m_spinner = nullptr;
    ErrorRefreshCommentWidget *m_error = nullptr;
    QLabel *m_empty = nullptr;
};
