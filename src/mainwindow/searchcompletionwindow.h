#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dabstractdialog.h>
#include <rvk/widget/dlistview.h>
#include <rvk/widget/dstyleditemdelegate.h>

#include <QList>
#include <QModelIndex>

class QStandardItemModel;

// The completion list: rows do not take the focus, so typing stays in the
// search box; a left-button press on a row reports it.
class SearchCompletionListView : public Rvk::Widget::DListView
{
    Q_OBJECT
public:
    explicit SearchCompletionListView(QWidget *parent = nullptr);
    ~SearchCompletionListView() override;

    static constexpr int kWidth = 254;

Q_SIGNALS:
    void onClickSearchCompletionItem(QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;

private:
    bool m_leftPress = false;
};

// One completion row: the application's name, elided, followed by the
// engine's badge for a Windows application or a start icon for an entry
// without a package.
class SearchCompletionDelegate : public Rvk::Widget::DStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SearchCompletionDelegate(QAbstractItemView *view);
    ~SearchCompletionDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kRowHeight = 28;

private:
    QAbstractItemView *m_view = nullptr;
};

// The completion pop-up under the search box: at most what the search flow
// hands it (15 applications), picked by the mouse or by Up, Down and Enter
// typed in the box. Up and Down move only while the pop-up shows, and the
// current row is dropped whenever it hides or is cleared, so Enter on a
// hidden pop-up always searches the typed text.
class SearchCompletionWindow : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    explicit SearchCompletionWindow(QWidget *parent = nullptr);
    ~SearchCompletionWindow() override;

    // -1 when no row is current.
    int currentRow() const;
    void clearCurrentRow();
    QList<StoreService::_AppBriefInfo> results() const;
    SearchCompletionListView *listView() const { return m_list; }

    static constexpr int kMargin = 18;

Q_SIGNALS:
    void enterSearchApp(StoreService::_AppBriefInfo appInfo);
    void enterSearchKey();

public Q_SLOTS:
    void goDown();
    void goUp();
    void onEnterPressed();
    void setSearchAnchorResult(QList<StoreService::_AppBriefInfo> result);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private Q_SLOTS:
    void onResultListClicked(QModelIndex index);
    void onResultListEntered(QModelIndex index);

private:
    void setCurrentRow(int row);

    SearchCompletionListView *m_list = nullptr;
    QStandardItemModel *m_model = nullptr;
    QList<StoreService::_AppBriefInfo> m_results;
};
