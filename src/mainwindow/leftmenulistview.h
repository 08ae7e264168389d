#pragma once

#include "common/storeservice_page.h"

#include <rvk/widget/dlistview.h>

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QStandardItemModel;

// One tab of the left navigation, kept in its row (Qt::UserRole + 1).
struct LeftMenuItem
{
    QString tabUri;
    QString tabName;
    QString iconUrl;
    QByteArray iconData;         // the icon as downloaded
    QByteArray selectedIconData; // the same SVG filled white; empty for a bitmap
    StoreService::_WebGameInfo externalLinkInfo;
};
Q_DECLARE_METATYPE(LeftMenuItem)

// The count of available updates on the updates tab: a red circle or pill,
// nothing at 0, "99+" above 99.
class RedDotWidget : public QWidget
{
    Q_OBJECT
public:
    explicit RedDotWidget(QWidget *parent = nullptr);
    ~RedDotWidget() override;

    void setCount(int count);
    int count() const;
    void updateSize();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count = 0;
};

// The tab list of the left navigation. Rows are reused when the list is
// rebuilt; a row opens on the release of the left button (or at once from
// the keyboard), never on the press. GUI thread only.
class LeftMenuListview : public Rvk::Widget::DListView
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr int kItemDataRole = Qt::UserRole + 1;

    explicit LeftMenuListview(QWidget *parent = nullptr);
    ~LeftMenuListview() override;

    // Rebuilds the rows; with none asked for yet, the first row opens.
    void setData(const QList<StoreService::_TabDefData> &tabs);
    // Selects the row of an address without opening it; none: no change.
    void setCurrentSelectByUrl(const QString &url);
    void updateItemIconBySelected(const QModelIndex &index);
    void setUpdateAppsNotNotify(bool notNotify);

    QStandardItemModel *model() const;
    // The badge of the updates row, null while there is none.
    RedDotWidget *redDot() const;
    // Whether the badge shows.
    bool isRedDotShown() const;

Q_SIGNALS:
    void currentContentChanged(QString currentUri, StoreService::WebGameInfo external_link_info);

public Q_SLOTS:
    void setUpgradableAppCount(int upgradableAppCount);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private Q_SLOTS:
    void slotSvgDownLoadFinish(QString url, QSize iSize, QString strSvgPath);

private:
    void initUI();
    void initConnections();
    void placeRedDot();
    QPixmap rowIcon(const LeftMenuItem &item, bool selected) const;

    QStandardItemModel *m_model = nullptr;
    bool m_emitOnChange = true;
    bool m_updatesNotNotify = false;
    RedDotWidget *m_redDot = nullptr;
    int m_redDotRow = -1;
};
