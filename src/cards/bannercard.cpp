/*
 * Gives the banner cards their common frame, a title row over a carousel, and splits the items of
 * the paged cards into rows of tiles. The constructors make the widgets but no layout; a subclass
 * calls buildLayout once, and a missing layout later marks a card that was never set up. On a
 * resize a paged card asks its subclass for the column count, rebuilds the pages if it changed,
 * has the tiles sized and then fixes its own height.
 */
#include "cards/bannercard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/cardtitle.h"
#include "controls/switchpagewidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// The title is created inside m_titleWidget, so that member must stay declared before m_cardTitle:
// members are initialised in declaration order.
BannerCard::BannerCard(bool circular, QWidget *parent)
    : BaseCard(parent)
    , m_titleWidget(new QWidget(this))
    , m_cardTitle(new CardTitle(m_titleWidget))
    , m_switchPageWidget(new SwitchPageWidget(this, circular, SwitchPageWidget::SwitchButtonType, 0))
{
}

BannerCard::~BannerCard() = default;

QWidget *BannerCard::titleWidget() const
{
    return m_titleWidget;
}

CardTitle *BannerCard::cardTitle() const
{
    return m_cardTitle;
}

SwitchPageWidget *BannerCard::switchPageWidget() const
{
    return m_switchPageWidget;
}

QVBoxLayout *BannerCard::buildLayout(const QString &accessibleName, int spacing)
{
    setAccessibleName(accessibleName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto *titleRow = new QHBoxLayout(m_titleWidget);
    titleRow->setContentsMargins(40, 0, 40, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(m_cardTitle);
    layout->addWidget(m_titleWidget);
    layout->addWidget(m_switchPageWidget);
    return layout;
}

void BannerCard::parseCardBaseData()
{
    setAccessibleDescription(m_cardType.name);
    CardParts::fillTitle(m_cardTitle, m_cardType);
    if (m_cardType.name.isEmpty())
        m_titleWidget->hide();
}

void BannerCard::listAdvertisements(const QList<StoreService::_RotationChart_Data> &items)
{
    const QStringList ids = CardParts::advertisementIdsOf(items);
    m_advertisementIds.append(ids);
    if (!ids.isEmpty())
        setContainsAdvertisements(true);
}

void BannerCard::slotImageClicked(const StoreService::_RotationChart_Data &data)
{
    CardParts::openBannerItem(data);
}

BannerPagesCard::BannerPagesCard(QWidget *parent)
    : BannerCard(false, parent)
{
    if (Utils::getBAppIsFinished())
        return;
    connect(m_switchPageWidget, &SwitchPageWidget::sigCurrentIndexChanged, this,
            &BannerPagesCard::slotCurrentIndexChanged);
}

BannerPagesCard::~BannerPagesCard() = default;

int BannerPagesCard::columnCount() const
{
    return m_column;
}

int BannerPagesCard::placeCount() const
{
    return int(m_dataList.size());
}

void BannerPagesCard::updateColumn()
{
    m_pageList.clear();
    const int n = placeCount();
    if (n < 1)
        return;
    // With 5 places and 2 columns, start runs through 0, 2 and 4 and makes three pages.
    // makeTile(5) is then asked for a place past the end and has to give a blank tile, which keeps
    // the last row divided like the others.
    for (int start = 0; start < n; start += m_column) {
        auto *page = new QWidget(this);
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        for (int i = 0; i < m_column; ++i)
            row->addWidget(makeTile(start + i));
        m_pageList.append(page);
    }
    m_switchPageWidget->setWidgetList(m_pageList);
}

QList<QWidget *> BannerPagesCard::pageChildren() const
{
    QList<QWidget *> all;
    // The carousel is asked rather than m_pageList, which does not list pages appended later
    // through addWidgetList. Only direct children are taken, so widgets inside a tile are not
    // mistaken for tiles.
    for (QWidget *page : m_switchPageWidget->getAllChildWidget())
        all.append(page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    return all;
}

void BannerPagesCard::resizeEvent(QResizeEvent *event)
{
    slot_windowSizeChanged();
    BannerCard::resizeEvent(event);
}

void BannerPagesCard::slot_windowSizeChanged()
{
    if (m_pageList.isEmpty())
        return;
    const int w = width();
    const int column = columnsForWidth(w);
    // Rebuilding comes before sizing, because new tiles need their size too and the tile width
    // below is computed from m_column.
    if (column != m_column) {
        m_column = column;
        updateColumn();
    }
    m_switchPageWidget->setFixedHeight(sizeTiles(CardParts::pictureWidth(w, m_column)));
    setFixedHeight(layout()->sizeHint().height());
}

void BannerPagesCard::slotCurrentIndexChanged(int index)
{
    m_currentData = CardParts::itemsOfPage(m_dataList, index, m_column);
    Q_EMIT sigPageSwitched();
}
