#pragma once

#include "common/storeservice_page.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dstyleditemdelegate.h>

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class ClickLabel;
class EduCloudPlatformComboBoxWidget;
class QStandardItemModel;

namespace Rvk {
namespace Widget {
class DListView;
}
} // namespace Rvk

// The location selector of the education-cloud page: a field showing the
// chosen location's name with an arrow; a click opens a list of the card's
// locations in three groups (the "all" entry, national, provincial) set
// apart by thin lines. Choosing a known location shows its name and reports
// its address; a separator or an unknown id only closes the list.
class EduCloudPlatformComboBox : public Rvk::Widget::DLabel
{
    Q_OBJECT

public:
    explicit EduCloudPlatformComboBox(QWidget *parent = nullptr);
    ~EduCloudPlatformComboBox() override;

    // Adds the card's locations to those already known (a later entry of an
    // id replaces the earlier one) and fills the list, which then reports
    // its chosen row and the card's current id.
    void setData(const StoreService::_EduCloudPlatform_Card &card);

    QString shownText() const;
    EduCloudPlatformComboBoxWidget *popup() const;
    ClickLabel *arrow() const;

    // Under the field's left edge, one pixel below it, in the field's parent.
    void updateComboBoxWidgetPosition();

Q_SIGNALS:
    void sigValueChanged(QString uri);

public Q_SLOTS:
    void slotValueChanged(int id);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();
    void applyColours();

    ClickLabel *m_arrow = nullptr;
    // A child of the field's parent, so that it can stand over the page below the field.
    QPointer<EduCloudPlatformComboBoxWidget> m_popup;
    QString m_shownText;
    QMap<int, StoreService::_EduCloudPlatform_Location_Def> m_locations;
    bool m_hover = false;
};

// The selector's drop-down list: a row per location, 212 × 32, and
// separator rows, 212 × 17, which hold no location (read as id -1) and can
// be neither chosen nor made current. It grows with its rows up to 253
// pixels and scrolls beyond.
class EduCloudPlatformComboBoxWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxHeight = 253;

    EduCloudPlatformComboBoxWidget(EduCloudPlatformComboBox *owner, QWidget *parent);
    ~EduCloudPlatformComboBoxWidget() override;

    void setData(const StoreService::_EduCloudPlatform_Card &card);

    Rvk::Widget::DListView *listView() const;
    QStandardItemModel *model() const;
    // The model row of a location id, or -1.
    int rowOf(int id) const;

Q_SIGNALS:
    void sigValueChanged(int id);

public Q_SLOTS:
    void slotCurrentChanged(const QModelIndex &previous);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initUI();
    void initConnections();
    void setRow(int row, const StoreService::_EduCloudPlatform_Location_Def &location, bool separator);

    EduCloudPlatformComboBox *m_owner = nullptr;
    Rvk::Widget::DListView *m_listView = nullptr;
    QStandardItemModel *m_model = nullptr;
    QMap<int, StoreService::_EduCloudPlatform_Location_Def> m_locations;
    QMap<int, int> m_rows;
};

// Paints the list's rows: a separator as a thin line, a location as its name
// over a rounded face tinted while hovered or selected.
class EduCloudPlatformComboBoxItemDelegate : public Rvk::Widget::DStyledItemDelegate
{
    Q_OBJECT

public:
    explicit EduCloudPlatformComboBoxItemDelegate(Rvk::Widget::DListView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The location a row's display data holds; id -1 for none or a separator.
    static StoreService::_EduCloudPlatform_Location_Def locationOf(const QModelIndex &index);

private:
    void drawSeparator(QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const;
    void drawMouseHoverBackground(QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const;
    void drawText(QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option, const QString &text) const;
};
