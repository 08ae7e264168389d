#pragma once

#include <QListView>
#include <QStyledItemDelegate>

class QStandardItemModel;

// Draws a SortSelectionListView's choices: large texts, the selected one in
// bold, the first indented by 40 and the others by 32.
class SortSelectionDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SortSelectionDelegate(QObject *parent = nullptr);
    ~SortSelectionDelegate() override;

    static int indentOf(int row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// A one-line horizontal list of choices; reports a new current row.
class SortSelectionListView : public QListView
{
    Q_OBJECT
public:
    explicit SortSelectionListView(QWidget *parent = nullptr);
    ~SortSelectionListView() override;

    // Appends one row per text.
    void addData(QList<QString> &texts);
    void clear();

Q_SIGNALS:
    // Rows of the new and the earlier current index (-1 for none).
    void itemChanged(int current, int previous);

protected Q_SLOTS:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    QStandardItemModel *m_model = nullptr;
    SortSelectionDelegate *m_delegate = nullptr;
};
