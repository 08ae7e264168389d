#pragma once

#include "common/storeservice.h"
#include "common/storeservice_page.h"

#include <rvk/widget/dabstractdialog.h>

#include <QList>

class QVBoxLayout;

// The pop-up under an empty, focused search box: the hot words and the
// recommended applications of the page the navigation names for it. Until
// the search pages' card views exist it lists each card's title and its
// entries as plain buttons. Empty until a page is loaded.
class SearchRecommendWindow : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    explicit SearchRecommendWindow(QWidget *parent = nullptr);
    ~SearchRecommendWindow() override;

    // Replaces the entries by those of `page`'s hot-word (18) and
    // recommendation (19) cards; true when there is at least one. A page
    // without any hides the pop-up.
    bool loadPage(const StoreService::_Business_Page &page);
    // True when the page has a hot-word or a recommendation card with an entry.
    static bool hasContent(const StoreService::_Business_Page &page);

    static constexpr int kWidth = 350;
    static constexpr int kMaxHeight = 466;
    static constexpr int kHotWordCard = 18;
    static constexpr int kRecommendCard = 19;

Q_SIGNALS:
    // The user clicked an entry; the pop-up hides at the same moment.
    void itemClickedText();
    // Which entry: a hot word to search for, or an application to open.
    void hotWordChosen(QString word);
    void applicationChosen(StoreService::_AppBriefInfo app);

private:
    void clearEntries();
    void addCard(const QString &title, const QList<StoreService::_AppBriefInfo> &entries, bool hotWords);

    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
