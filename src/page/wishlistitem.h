#pragma once

#include "common/storeservice_comment.h"

#include <QWidget>

class ApplicationTextLabel;
class GrayCommandLinkButton;
class NoBearigCommandLinkButton;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// One wish of the wish-list page: the application's name, what the store has
// found out about it, the time of the wish as the server sent it, "Delete"
// and, once the application can be had or is installed, "View", which opens
// its detail page. An available row carries a tilted badge in its lower right
// corner. Filled once: it does not follow later installs. Every text is shown
// as plain text. GUI thread only.
class WishListItem : public QWidget
{
    Q_OBJECT
public:
    WishListItem(const StoreService::_MyWishListData &data, QWidget *parent = nullptr);
    ~WishListItem() override;

    // The status text is "Installed" when a package of the entry's name is
    // installed in any mode, else chosen by the status (101, 103, other).
    void setData(const StoreService::_MyWishListData &data);

    StoreService::_MyWishListData data() const { return m_data; }
    // Status 101 or installed: "View" and the badge show.
    bool isAvailable() const { return m_available; }

    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *statusLabel() const { return m_statusLabel; }
    Rvk::Widget::DLabel *timeLabel() const { return m_timeLabel; }
    GrayCommandLinkButton *deleteLink() const { return m_deleteLink; }
    NoBearigCommandLinkButton *viewLink() const { return m_viewLink; }

Q_SIGNALS:
    // "Delete" was clicked; the page asks for confirmation.
    void sigDeleteWishListItem(int id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initConnections();
    void applyColours();
    // Opens "app_detail_info/<pkgName>" when the name is one dpkg allows;
    // the name comes from the server and becomes part of an address.
    void openDetail();

    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_statusLabel = nullptr;
    Rvk::Widget::DLabel *m_timeLabel = nullptr;
    GrayCommandLinkButton *m_deleteLink = nullptr;
    NoBearigCommandLinkButton *m_viewLink = nullptr;
    StoreService::_MyWishListData m_data;
    bool m_available = false;
};
