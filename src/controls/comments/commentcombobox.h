#pragma once

#include "controls/applicationtextlabel.h"

#include <rvk/widget/dstyleditemdelegate.h>

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class ClickLabel;
class QGraphicsDropShadowEffect;
class QStandardItemModel;

namespace Rvk {
namespace Widget {
class DListView;
}
} // namespace Rvk

class CommentComboBoxWidget;

// The comment area's filter: a box that shows the chosen filter (0 "All
// Comments" to 3 "Current Architechture") and opens the list of filters
// below itself. The filter changes only when the user picks another row of
// the list; a click on the row already chosen changes nothing. GUI thread
// only.
class CommentComboBox : public ApplicationTextLabel
{
    Q_OBJECT
public:
    explicit CommentComboBox(QWidget *parent = nullptr);
    ~CommentComboBox() override;

    int filterType() const;
    // The list, so that its owner can give it a parent with room below the
    // box; it is built as a child of the box's parent.
    QWidget *dropListWidget() const;
    void setRadius(int radius);
    void setBorderWidth(int width);
    // Puts the list's top left at the box's bottom left.
    void updateComboBoxWidgetPosition();

Q_SIGNALS:
    // The user chose a filter; not sent for the first one, set while the box
    // is built.
    void sigFilterTypeChanged(int filterType);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void slotValueChanged(int filterType);
    void applyColours();
    bool listHasFocus() const;

    ClickLabel *m_arrow = nullptr;
    // Guarded: its parent may be deleted before the box.
    QPointer<CommentComboBoxWidget> m_dropList;
    int m_radius = 4;
    double m_borderWidth = 1.0;
    bool m_hovered = false;
    QMap<int, QString> m_filterTexts;
    int m_filterType = 0;
    bool m_applyingColours = false;
};

// The open list of the filter box: one row per filter, on a white face with
// a soft shadow.
class CommentComboBoxWidget : public QWidget
{
    Q_OBJECT
public:
    CommentComboBoxWidget(CommentComboBox *box, QWidget *parent);
    ~CommentComboBoxWidget() override;

    // One row per text, by ascending value; the height follows the rows.
    void setData(const QMap<int, QString> &texts);
    // Makes `index` the current row, or row 0 when there is no such row.
    void setCurrentIndex(int index);
    void setRadius(int radius);
    int radius() const;
    void setBorderWidth(int width);

    Rvk::Widget::DListView *listView() const;

Q_SIGNALS:
    void sigValueChanged(int filterType);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void slotCurrentChanged(QModelIndex previous);
    void applyColours();

    CommentComboBox *m_box = nullptr;
    Rvk::Widget::DListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    int m_radius = 8;
    double m_borderWidth = 1.0;
    QMap<int, QString> m_texts;
    bool m_applyingColours = false;
};

// Paints a filter row: a rounded face while hovered or chosen, and the text,
// shortened with its whole text as tool tip.
class CommentComboBoxItemDelegate : public Rvk::Widget::DStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CommentComboBoxItemDelegate(Rvk::Widget::DListView *view = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    void drawMouseHoverBackground(QPainter *painter, QRectF &rect, const QStyleOptionViewItem &option) const;
    void drawText(QPainter *painter, QRectF &rect, const QStyleOptionViewItem &option, const QString &text) const;
};
