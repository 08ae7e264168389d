#pragma once

#include "common/storeservice.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class ApplicationTextLabel;
class CardTitle;
class CustomSwitchButton;
class ExpandButtonWidget;
class QGridLayout;
class QStackedWidget;
class QTimer;
class SearchNoResultCard;
class WineAccelarateCardItem;

// The Wine start-up acceleration screen of the installed-applications page:
// one row per installed Windows application, two per line, each with the
// switch of its package's start-up acceleration, which the package daemon
// keeps. Not a page card: the page makes one and drives it by slot name
// (slotReloadItems, slotSearchKeywordChanged, both queued).
//
// A reload rebuilds the rows only when the installed-application model's
// list changed, then asks the daemon for its acceleration list; the list's
// arrival sets every switch. A click on a switch of an installed package
// sends the wish and holds every switch of the card (clickable no more,
// still looking enabled) until the daemon's next list, or until the answer
// time-out, after which the switches show what they showed before the click
// and take clicks again. A click that sends nothing is undone at once.
//
// The search keyword is the card's own and survives a reload: the rows of a
// rebuild are filtered by it. GUI thread only.
class WineAccelarateCard : public QWidget
{
    Q_OBJECT
public:
    explicit WineAccelarateCard(QWidget *parent = nullptr);
    ~WineAccelarateCard() override;

    // While connected, the search box's keyword reaches slotSearchKeywordChanged.
    void connectSearchKeyworkChangedSignal();
    void disconnectSearchKeyworkChangedSignal();

    // How long the switches wait for the daemon's list after a click.
    void setAnswerTimeoutMs(int ms);
    // Runs from a click until the list arrives; tests end it themselves.
    QTimer *answerTimer() const { return m_answerTimer; }
    bool isWaitingForAnswer() const;

    // Every row of the last rebuild, and the rows laid out now.
    QList<WineAccelarateCardItem *> items() const { return m_itemList; }
    QList<WineAccelarateCardItem *> shownItems() const { return m_shownItems; }
    QString keyword() const { return m_lastKeyword; }
    bool isSearching() const { return m_isSearching; }
    bool isExpanded() const { return m_isExpanded; }
    CardTitle *cardTitle() const { return m_cardTitle; }
    ApplicationTextLabel *tipsLabel() const { return m_tipsLabel; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    SearchNoResultCard *defaultPage() const { return m_defaultPage; }
    ExpandButtonWidget *expandButton() const { return m_expandButton; }
    QGridLayout *gridLayout() const { return m_gridLayout; }
    QString titleText() const;
    // The height the rows leave to the title and the advice line.
    int baseHeight() const;

public Q_SLOTS:
    void slotReloadItems();
    void slotSearchKeywordChanged(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotItemSwitched(const QString &packageName, const bool &operate);
    void slotWineAutoStartChanged(const QStringList &pkgNames);
    void slotExpandButtonClicked();
    void slotStackedWidgetCurrentChanged(int index);
    void slotAnswerTimedOut();

private:
    void initUI();
    void initTitle();
    void initConnections();
    void applyTipsColour();
    void initWineAutoStartPkgNames();
    QList<WineAccelarateCardItem *> itemVector(const QList<StoreService::_LocalAppBriefInfo> &list);
    QList<WineAccelarateCardItem *> searchKeywordItemVector(const QString &keyword);
    void addItems(const QList<WineAccelarateCardItem *> &items);
    void updateTitleAndDefaultPage(int count);
    void updateHeight(const QList<WineAccelarateCardItem *> &items);
    void takeItemsOutOfGrid();
    void discardItems();
    void setAllClickable(bool clickable);
    void endWait();

    CardTitle *m_cardTitle = nullptr;
    ApplicationTextLabel *m_tipsLabel = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QWidget *m_contentWidget = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    ExpandButtonWidget *m_expandButton = nullptr;
    SearchNoResultCard *m_defaultPage = nullptr;
    QList<StoreService::_LocalAppBriefInfo> m_appDataList;
    QList<WineAccelarateCardItem *> m_itemList;
    QMap<QString, QList<WineAccelarateCardItem *>> m_pkgItemsMap;
    bool m_isExpanded = true;
    bool m_isSearching = false;
    QString m_lastKeyword;
    QString m_titleText;
    QList<WineAccelarateCardItem *> m_shownItems;

    // What each switch showed before the click whose answer is awaited.
    struct ShownState
    {
        QPointer<CustomSwitchButton> button;
        bool checked = false;
    };
    QList<ShownState> m_beforeClick;
    QTimer *m_answerTimer = nullptr;
};
