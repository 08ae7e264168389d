#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dblureffectwidget.h>

#include <QMap>
#include <QString>
#include <QStringList>

class ApplicationTextLabel;
class IgnoreUpdatesItem;
class QStackedLayout;
class QVBoxLayout;
class SearchNoResultCard;

namespace Rvk {
namespace Widget {
class DWindowCloseButton;
} // namespace Widget
} // namespace Rvk

// The modal window of the applications whose updates are ignored, one row
// each under their package key ("name:mode", as the ignore list in DConfig
// "appsIgnoreUpdates" holds them). It keeps no list of its own: the updates
// page adds rows, and a row leaves when its "Notify updates" is clicked,
// when the ignore list no longer holds its key, or when the page removes it.
// Closing only hides it. GUI thread only.
class IgnoreUpdatesDialog : public Rvk::Widget::DBlurEffectWidget
{
    Q_OBJECT
public:
    // The view the dialog shows.
    enum PageStatus {
        NormalPage = 0, // the rows
        DefaultPage = 1, // "No updates ignored application"
    };
    Q_ENUM(PageStatus)

    static constexpr int kWidth = 700;
    static constexpr int kHeight = 500;

    explicit IgnoreUpdatesDialog(QWidget *parent = nullptr);
    ~IgnoreUpdatesDialog() override;

    PageStatus currentPage() const { return m_currentStatus; }
    int rowCount() const { return int(m_rows.size()); }
    // The row of a package key, null when there is none.
    IgnoreUpdatesItem *row(const QString &packageName) const { return m_rows.value(packageName); }
    // The rows top to bottom.
    QList<IgnoreUpdatesItem *> rows() const;
    ApplicationTextLabel *titleLabel() const { return m_titleLabel; }
    SearchNoResultCard *emptyView() const { return m_defaultPage; }
    Rvk::Widget::DWindowCloseButton *closeButton() const { return m_closeButton; }

public Q_SLOTS:
    // A key that already has a row is ignored.
    void slotAddItem(const StoreService::_AppBriefInfo &info);
    // Removes the key's row and announces sigNotifyUpdates; a key without a
    // row changes nothing.
    void slotRemoveItem(const QString &packageName);

Q_SIGNALS:
    // The package's updates are to be shown again.
    void sigNotifyUpdates(QString packageName);
    void sigIgnoredUpdatesAppCountChanged(int count);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotHasBlurWindowChanged();
    // Rows whose key the update list's ignore list no longer holds leave;
    // keys without a row are not added.
    void slotIgnoredUpdatesPackageNamesChanged(const QStringList &packageNames);

private:
    void initUI();
    void initNormalPage();
    void initDefaultPage();
    void initConnections();
    void setCurrentPage(PageStatus status);
    void updateTitle(int count);

    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    QStackedLayout *m_viewStack = nullptr;
    ApplicationTextLabel *m_titleLabel = nullptr;
    QWidget *m_listWidget = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    SearchNoResultCard *m_defaultPage = nullptr;
    PageStatus m_currentStatus = DefaultPage;
    QMap<QString, IgnoreUpdatesItem *> m_rows; // not owned: the list widget's children
};
