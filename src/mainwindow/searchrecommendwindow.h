#pragma once

#include "common/storeservice.h"
#include "common/storeservice_page.h"

#include <rvk/widget/dabstractdialog.h>

#include <QPointer>

class IndexWidget;
class QMouseEvent;
class QVBoxLayout;

// The pop-up under an empty, focused search box: the page the navigation
// names for it (hot words, recommended applications) as a narrow,
// transparent card column. The cards open what is picked themselves,
// through the page router; the pop-up only hides first. Empty until a page
// is loaded.
class SearchRecommendWindow : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    explicit SearchRecommendWindow(QWidget *parent = nullptr);
    ~SearchRecommendWindow() override;

    // Replaces the card page by a new one built from `page`; true when one
    // of its cards shows. The old page is deleted from the event loop.
    bool loadPage(const StoreService::_Business_Page &page);
    // True when the page has a hot-word or a recommendation card with an entry.
    static bool hasContent(const StoreService::_Business_Page &page);

    // The card page of the latest loadPage, or null.
    IndexWidget *innerPage() const;

    static constexpr int kWidth = 350;
    static constexpr int kMaxHeight = 466;
    static constexpr int kHotWordCard = 18;
    static constexpr int kRecommendCard = 19;

Q_SIGNALS:
    // A card reported a pick; the pop-up is hidden by then.
    void itemClickedText();

public Q_SLOTS:
    // A card that withdraws its wish to be shown hides the pop-up; one that
    // shows again does not bring it back.
    void slot_hasContent(bool iVisible);

protected:
    // The pop-up stays under the box: it is not dragged.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initUi();
    void fitHeight();

    QPointer<IndexWidget> m_page;
    QVBoxLayout *m_layout = nullptr;
};
