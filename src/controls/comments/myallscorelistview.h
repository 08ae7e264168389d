#pragma once

#include "common/storeservice_comment.h"

#include <QListView>
#include <QMap>
#include <QStyledItemDelegate>

class QStandardItemModel;
class MyAllSocreListviewDelegate;

// The signed-in user's ratings: the application, five stars with the
// count in words, and the date, under a header row (row 0, added by the
// owner, kept by clear()). The owner appends the pages; the list only asks
// for the next one. GUI thread only.
class MyAllScoreListview : public QListView
{
    Q_OBJECT
public:
    static constexpr int kHeightRole = Qt::UserRole;

    explicit MyAllScoreListview(QWidget *parent = nullptr);

    void addModelItem(const StoreService::_MyScoreData &data);
    void clear();
    int getModelItemCount() const;
    void setIsRequestingScorePage(bool requesting);
    // Stores only a changed height.
    void setItemHeight(const QModelIndex &index, const int &height);

Q_SIGNALS:
    void needRequestNextPage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void onScrollbarValueChanged(int currentValue);

private:
    void initListView();
    void initConnention();

    MyAllSocreListviewDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    bool m_requesting = false;
};

// Paints the rows of MyAllScoreListview; a name over several lines raises
// its row's height.
class MyAllSocreListviewDelegate : public QStyledItemDelegate
{
public:
    explicit MyAllSocreListviewDelegate(QAbstractItemView *view);

    // "1 star", else "<n> stars".
    static QString starCountText(int score);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void paintAppname(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                      const QString &name, const QRect &rect) const;
    void paintAppscore(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                       const int &score, const QRect &rect) const;
    void paintPublishTime(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                          const QString &time, const QRect &rect) const;
    void paintTitle(QPainter *painter, const QRect &rect, const QString &title) const;

    QAbstractItemView *m_view = nullptr;
    QMap<int, QString> m_stars;
};
