#pragma once

#include "common/storeservice.h"
#include "common/windowstatemanagerment.h"

#include <QList>
#include <QWidget>

class AllKindsInfoListview;
class BackgroundWidget;
class ExpandButtonWidget;
class ImageManager;

// The strip of all application categories at the top of the category page:
// the category list on a rounded panel, in as many columns as the main
// window's size class allows (3 up to class 2, 4, 5, and 5 again from
// class 5 on), and below it the "More" / "Collapse" button. Folded, it shows
// one line of 40 pixels and is 131 high; unfolded, every line (40 each) and
// 91 more. Every resize and size-class change lays it out again and keeps
// the fold. The page folds and unfolds it with setExpanded as it scrolls and
// reads currentStatus() to leave alone a strip the user folded.
class AllKindsInfoWidget : public QWidget
{
    Q_OBJECT
public:
    // How the strip came to its fold.
    enum Status : int {
        UnfoldedByUser = 0,
        FoldedByUser = 1,
        UnfoldedByPage = 2, // also the start
        FoldedByPage = 3,
    };
    Q_ENUM(Status)

    explicit AllKindsInfoWidget(QWidget *parent = nullptr);
    // Over a picture cache of the caller's choosing (tests); null means the
    // process's cache.
    AllKindsInfoWidget(ImageManager *cache, QWidget *parent);
    ~AllKindsInfoWidget() override;

    // Appends the categories; a strip laid out before takes its new lines at once.
    void addData(QList<StoreService::_Total_Category> &list);
    // Makes the first category current (itemChanged); nothing without categories.
    void setDefaultSelect();
    // The page's fold: status 2 unfolded, 3 folded.
    void setExpanded(bool expanded);
    int currentStatus() const;

    bool isFolded() const;
    // The strip's height unfolded; 0 until it is first laid out.
    int unfoldedHeight() const;
    // The list's columns now.
    int columnCount() const;
    AllKindsInfoListview *categoryList() const;
    ExpandButtonWidget *expandButton() const;
    BackgroundWidget *panel() const;

    // The column value of a window-size class: 3, 4, 5 or 6 (laid out as 5).
    static int columnValueFor(int windowSize);

Q_SIGNALS:
    // The strip's new fixed height, after each layout and fold.
    void heightChanged(int currentHeight);
    // The rows of the new and the previous current category (-1: none).
    void itemChanged(int current, int previous);

protected:
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onSwitchButtonClicked();
    void slot_windowSizeChanged(WindowStateManagerment::WindowSize iState);

private:
    void initUi();
    void initConnection();
    void onSizechanged(int width);

    AllKindsInfoListview *m_list = nullptr;
    ExpandButtonWidget *m_expandButton = nullptr;
    BackgroundWidget *m_panel = nullptr;
    bool m_folded = false;
    int m_unfoldedHeight = 0;
    int m_columnValue = 0; // 0 until the first layout
    int m_status = UnfoldedByPage;
};
