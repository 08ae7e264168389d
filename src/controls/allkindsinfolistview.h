#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dlistview.h>
#include <rvk/widget/dstyleditemdelegate.h>

#include <QDomDocument>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSize>
#include <QString>

class ImageManager;
class QStandardItemModel;

// What a row of the category list holds: the icon document stays empty until
// the picture cache has the icon file; the icon address matches its answer.
struct KindInfoData
{
    QDomDocument iconDocument;
    QString name;
    QString iconUrl;
};
Q_DECLARE_METATYPE(KindInfoData)

// Draws a category as its monochrome icon, recoloured at every paint, and
// its name; the selected one in the accent colour, the hovered one on a
// faint rounded face. The name is its tool tip.
class AllKindsInfoDelegate : public Rvk::Widget::DStyledItemDelegate
{
    Q_OBJECT
public:
    explicit AllKindsInfoDelegate(Rvk::Widget::DListView *view);
    ~AllKindsInfoDelegate() override;

    void setItemWidth(const int &width);
    int itemWidth() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a cell's parts go.
    static QRect iconRect(const QRect &cell);
    static QRect textRect(const QRect &cell, const QFont &font);
    static QRect hoverRect(const QRect &cell);

private:
    QColor hoverColour(const QStyleOptionViewItem &option) const;

    Rvk::Widget::DListView *m_view = nullptr;
    int m_itemWidth = 0;
};

// The list of application categories in the category strip. It only adds
// rows; each row's icon is downloaded through the picture cache, and one
// answer fills every row of that address. Up and Down do nothing (the
// strip is one line), only the left button selects, and while the strip is
// expanded the wheel does not scroll the list.
class AllKindsInfoListview : public Rvk::Widget::DListView
{
    Q_OBJECT
public:
    explicit AllKindsInfoListview(QWidget *parent = nullptr);
    // Over a picture cache of the caller's choosing (tests); null means the
    // process's cache.
    AllKindsInfoListview(ImageManager *cache, QWidget *parent);
    ~AllKindsInfoListview() override;

    void addData(QList<StoreService::_Total_Category> &categories);
    // The cell width; cells are 40 high.
    void setStatus(int width);
    void setIsExpanded(bool expanded);
    int rowCount() const;

    QStandardItemModel *model() const;
    AllKindsInfoDelegate *delegate() const;

Q_SIGNALS:
    void itemChanged(QModelIndex current, QModelIndex previous);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

protected Q_SLOTS:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void onSvgDownLoadFinish(QString url, QSize iSize, QString strSvgPath);

private:
    QPointer<ImageManager> m_cache; // gone once the cache is deleted at quit
    AllKindsInfoDelegate *m_delegate = nullptr;
    QStandardItemModel *m_model = nullptr;
    bool m_expanded = false;
};
