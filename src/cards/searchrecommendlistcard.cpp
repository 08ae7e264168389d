/*
 * Lists recommended applications as rows under a caption and decides, on each change, which rows
 * are laid out. updateData() makes the rows and registers them with addFilterEntry(); from then on
 * the fill, an install change and a changed filter setting all end in doFilterLayout(), which lays
 * out what entriesToLayOut() returns. The same pass settles whether the card wants to be seen. A
 * null m_contentLayout marks a card built during quitting, and the public methods that use the
 * list test for it first.
 */
#include "cards/searchrecommendlistcard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/appsmallrecommendwidget.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSearchRecommend = 19;

} // namespace

SearchRecommendListCard::SearchRecommendListCard(QWidget *parent)
    : BaseCard(parent)
{
    if (Utils::getBAppIsFinished())
        return;
    setAccessibleName(QStringLiteral("SearchRecommendListCard"));
    initUi();
}

SearchRecommendListCard::~SearchRecommendListCard() = default;

void SearchRecommendListCard::initUi()
{
    setContentsMargins(16, 0, 16, 0);
    m_titleLabel = CardParts::makeCaption(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20 - AppApplicationItem::upLineSpcing);
    layout->addWidget(m_titleLabel);
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
    layout->addLayout(m_contentLayout);
}

QLabel *SearchRecommendListCard::titleLabel() const
{
    return m_titleLabel;
}

// Reads the layout itself, so the answer follows the last pass and needs no second list to be kept
// in step; entries that are not application rows are skipped.
QList<AppApplicationItem *> SearchRecommendListCard::shownRows() const
{
    QList<AppApplicationItem *> rows;
    if (!m_contentLayout)
        return rows;
    for (int i = 0; i < m_contentLayout->count(); ++i) {
        if (auto *row = qobject_cast<AppApplicationItem *>(m_contentLayout->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void SearchRecommendListCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    // A header of another type, or no record, would be read as a list.
    if (Utils::getBAppIsFinished() || !m_contentLayout || !data || card.card_type != kSearchRecommend)
        return;
    while (QLayoutItem *item = m_contentLayout->takeAt(0))
        delete item;
    // The type test above is what permits this cast: static_cast checks nothing at run time.
    const QList<StoreService::_AppBriefInfo> apps = static_cast<StoreService::_SearchRecommend_Card *>(data)->datas;
    if (m_isNeedFilter && apps.size() <= 1) {
        setVisible(false);
        setNeedVisible(false);
    }
    m_titleLabel->setText(card.name);
    for (const StoreService::_AppBriefInfo &app : apps) {
        auto *row = new AppSmallRecommendWidget(app, this);
        // Hidden until a pass places it. Otherwise a filtered row, being a child of the card,
        // would appear with the card although no layout positions it.
        row->hide();
        connect(row, &AppControlBaseWidget::itemClicked, this, &BaseCard::itemClickedText);
        insertItem(row);
        addFilterEntry(row, app.package_name);
    }
    // Read again at each fill, so the pass below starts from the present setting.
    m_installFilter = Utils::getInstallFilter();
    doFilterLayout();
}

void SearchRecommendListCard::doFilterLayout()
{
    if (!m_contentLayout)
        return;
    const QList<AppApplicationItem *> rows = entriesToLayOut();
    // The threshold counts rows left after filtering. With three applications, two of them
    // filtered out, one row remains and the card hides; when a later pass yields two, it returns.
    // Without m_isNeedFilter even a single row is laid out.
    if (m_isNeedFilter && rows.size() <= 1) {
        setVisible(false);
        setNeedVisible(false);
        return;
    }
    ClearContentLayout();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        AppApplicationItem *row = rows.at(i);
        // Set anew in each pass, because filtering can make a different row the last one.
        row->setBottomLineState(i + 1 < rows.size() ? AppApplicationItem::Line : AppApplicationItem::NoLine);
        row->show();
        m_contentLayout->addWidget(row);
    }
    m_contentLayout->update();
    // A card hidden by an earlier pass (the setting on, installs) comes back
    // once there is enough to show again.
    setVisible(true);
    setNeedVisible(true);
}

void SearchRecommendListCard::ClearContentLayout()
{
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, and a widget outside a layout keeps its
        // old place on screen, so it has to be hidden here.
        if (QWidget *row = item->widget())
            row->hide();
        delete item;
    }
}

void SearchRecommendListCard::OnGetAllInsatlledAppListFinishStatusChangedSlot()
{
    if (!m_contentLayout)
        return;
    dropInstalledEntries();
    doFilterLayout();
}

void SearchRecommendListCard::slotDConfigValueChanged(const QString &appId, const QString &name, QString subpath,
                                                      const QString &key, const QVariant &value)
{
    Q_UNUSED(subpath)
    if (!m_contentLayout || !isFilterChange(appId, name, key, value))
        return;
    // Provisional only: the pass below has the last word and shows the card again if it lays rows
    // out.
    if (m_uninstalledItems.size() <= 1) {
        setVisible(false);
        setNeedVisible(false);
    }
    m_installFilter = value.toBool();
    doFilterLayout();
}

void SearchRecommendListCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_titleLabel)
        CardParts::colourCaption(m_titleLabel, this);
}
