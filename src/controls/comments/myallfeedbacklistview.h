#pragma once

#include "common/storeservice_comment.h"

#include <QListView>
#include <QStyledItemDelegate>

class QStandardItemModel;
class MyAllFeedbackListviewDelegate;

// The signed-in user's feedback entries in five columns: application,
// version, reason, time and the store's answer, a long answer cut to three
// lines with "More" and "Collapse". Row 0 holds the owner's column titles
// and is kept by clearFeedbackModel(). The owner appends the pages; the
// list only asks for the next one. GUI thread only.
class MyAllFeedbackListview : public QListView
{
    Q_OBJECT
public:
    // What a row's painting measured and the user chose, in role 257.
    struct statusContent
    {
        bool expanded = false;       // the answer is shown whole
        bool elided = false;         // the answer was cut at the last paint
        bool expandClicked = false;  // "Collapse" rather than "More"
        bool overThreeLines = false; // at measuredWidth
        int rowHeight = 20;
        int lineHeight = 0;
        int measuredWidth = 0;
        int linkWidth = 0;

        bool operator==(const statusContent &other) const;
        bool operator!=(const statusContent &other) const { return !(*this == other); }
    };
    static constexpr int kStatusRole = Qt::UserRole + 1;

    explicit MyAllFeedbackListview(QWidget *parent = nullptr);

    void addFeedbackModelItem(const StoreService::_MyFeedbackData &data);
    void addFeedbackModelItems(const QList<StoreService::_MyFeedbackData> &list);
    // Every row but the titles; the scroll position stays.
    void clearFeedbackModel();
    int feedbackItemModelCount() const;
    void setIsRequestingFeedbackPage(const bool &requesting);
    // Stores only a changed status.
    void setModelItemStatusRoleData(const QModelIndex &index, const MyAllFeedbackListview::statusContent &status);
    void removeFeedbackModelItem(const QModelIndex &index);

    // Where the row's "More" or "Collapse" lies (empty without a link).
    QRect linkRect(const QModelIndex &index) const;

Q_SIGNALS:
    void needRequestNextPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void onScrollbarValueChanged(int currentValue);

private:
    void initListview();
    void initConnection();
    void fillRow(int row, const StoreService::_MyFeedbackData &data);

    QStandardItemModel *m_model = nullptr;
    MyAllFeedbackListviewDelegate *m_delegate = nullptr;
    bool m_requesting = false;
};

Q_DECLARE_METATYPE(MyAllFeedbackListview::statusContent)

// Paints the rows of MyAllFeedbackListview and stores what it measured in
// the row; a row settles after its first paint.
class MyAllFeedbackListviewDelegate : public QStyledItemDelegate
{
public:
    explicit MyAllFeedbackListviewDelegate(QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintTitleBackground(QPainter *painter, const QStyleOptionViewItem &option, QRect rect) const;
    void paintText(QPainter *painter, const QList<QString> &lines, int lineHeight, int rowHeight,
                   const QRect &rect) const;
    void paintAppFeedbackName(QPainter *painter, const QList<QString> &lines, int lineHeight, int rowHeight,
                              const QRect &rect, bool isTitle) const;
    QRect paintAnswerText(QPainter *painter, const QList<QString> &lines, bool withLink, int lineHeight,
                          int rowHeight, const QRect &rect) const;
    void paintAppFeedbackAnswer(QPainter *painter, const QStyleOptionViewItem &option, const QList<QString> &lines,
                                const QModelIndex &index, int lineHeight, int rowHeight, const QRect &rect,
                                bool isTitle) const;
    void paintBottomLine(QPainter *painter, QRect rect) const;
    void useTitleLook(QPainter *painter) const;

    MyAllFeedbackListview *m_list = nullptr;
};
