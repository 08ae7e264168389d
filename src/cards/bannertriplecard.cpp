/*
 * Shows small banner items in rows of tiles, where the variant decides both the tile class and how
 * the columns follow the width. CaptionedTiles uses DetailPageSmallImageLabel and the other two
 * use TextImage, so code that walks the tiles has to handle both classes. updateData builds the
 * pages through makeTile; later type 3 items arrive through addData, which makes TextImage tiles
 * only. Clicks from either class end in slotImageClicked.
 */
#include "cards/bannertriplecard.h"

#include "cards/cardparts.h"
#include "cards/detailpagesmallimagelabel.h"
#include "cards/textimage.h"
#include "common/utils.h"
#include "controls/switchpagewidget.h"

#include <cmath>

BannerTripleCard::BannerTripleCard(EMTripleType variant, QWidget *parent)
    : BannerPagesCard(parent)
{
    m_column = 3;
    if (Utils::getBAppIsFinished())
        return;
    // The variant must be stored before the test below reads m_changeRule.
    setChangeRule(variant);
    // The text tiles' arrows stand level with their pictures.
    if (m_changeRule == TextTiles)
        m_switchPageWidget->setSwitchBtnIsVCenter(20);
    buildLayout(QStringLiteral("BannerTripleCard"), 24);
}

BannerTripleCard::~BannerTripleCard() = default;

void BannerTripleCard::setChangeRule(EMTripleType variant)
{
    m_changeRule = variant;
    switch (variant) {
    case TextTiles:
        m_column = 3;
        m_columnMiddle = 3;
        m_columnWide = 5;
        break;
    case PictureTiles:
    case CaptionedTiles:
        m_column = 3;
        m_columnNarrow = 2;
        m_columnMiddle = 3;
        m_columnLarge = 4;
        m_columnWide = 5;
        break;
    }
}

BannerTripleCard::EMTripleType BannerTripleCard::changeRule() const
{
    return m_changeRule;
}

QList<QWidget *> BannerTripleCard::tiles() const
{
    QList<QWidget *> all;
    for (QWidget *child : pageChildren()) {
        if (qobject_cast<TextImage *>(child) || qobject_cast<DetailPageSmallImageLabel *>(child))
            all.append(child);
    }
    return all;
}

void BannerTripleCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !layout() || !data)
        return;
    m_cardType = card;
    // The record must be a _Small_SliderChart_Card; neither the cast nor the test above checks
    // that.
    m_cardData = *static_cast<StoreService::_Small_SliderChart_Card *>(data);
    m_dataList = m_cardData.datas;
    parseCardBaseData();
    if (m_dataList.isEmpty()) {
        setVisible(false);
        setNeedVisible(false);
    }
    listAdvertisements(m_dataList);
    updateColumn();
}

QWidget *BannerTripleCard::makeTile(int index)
{
    // Pages are filled up to whole rows, so index can lie past the end of the list. at() must not
    // be called then, and the tile stays without data.
    const bool filled = index < m_dataList.size();
    if (m_changeRule == CaptionedTiles) {
        auto *tile = new DetailPageSmallImageLabel(this);
        tile->setAccessibleName(QStringLiteral("DetailPageSmallImageLabel_%1").arg(index));
        connect(tile, &DetailPageSmallImageLabel::imageClicked, this, &BannerTripleCard::slotImageClicked);
        if (filled)
            tile->setData(m_dataList.at(index));
        return tile;
    }
    auto *tile = new TextImage(this);
    tile->setAccessibleName(QStringLiteral("TextImage_%1").arg(index));
    connect(tile, &TextImage::imageUri, this, &BannerTripleCard::slotImageClicked);
    if (filled)
        tile->setData(m_dataList.at(index));
    return tile;
}

int BannerTripleCard::columnsForWidth(int w) const
{
    // The variants step at different widths: at 1000, text and picture tiles use m_columnMiddle
    // but captioned ones still m_columnNarrow; at 1200, picture tiles have moved on to
    // m_columnLarge while the other two use m_columnMiddle.
    switch (m_changeRule) {
    case TextTiles: return w <= 864 ? m_columnNarrow : w <= 1464 ? m_columnMiddle : m_columnWide;
    case PictureTiles:
        return w <= 864 ? m_columnNarrow : w <= 1064 ? m_columnMiddle : w <= 1464 ? m_columnLarge : m_columnWide;
    case CaptionedTiles: return w <= 1064 ? m_columnNarrow : w <= 1464 ? m_columnMiddle : m_columnWide;
    }
    return m_column;
}

int BannerTripleCard::sizeTiles(int tileWidth)
{
    int height = 0;
    const QList<QWidget *> all = tiles();
    for (QWidget *tile : all) {
        if (auto *text = qobject_cast<TextImage *>(tile)) {
            // The picture part is rounded up: a product of 150.2 gives 151, or 233 for TextTiles
            // with the extra 82. Only the height is fixed; the width is left to the row's layout.
            height = int(std::ceil(tileWidth * m_aspectRatio)) + (m_changeRule == TextTiles ? 82 : 0);
            text->setFixedHeight(height);
        } else if (auto *captioned = qobject_cast<DetailPageSmallImageLabel *>(tile)) {
            height = captioned->heightForWidth(tileWidth);
            captioned->setFixedSize(tileWidth, height);
        }
    }
    // This is the height of the last tile sized, and it becomes the carousel's height, so the
    // tiles have to agree. Without tiles it is 0.
    return height;
}

void BannerTripleCard::slot_appDataRecv(const StoreService::_CardDetailInfo &iData)
{
    // Only the text tiles of type 3 grow.
    if (iData.card_def.card_type == 3)
        addData(iData.smallSliderChart);
}

void BannerTripleCard::addData(const StoreService::_Small_SliderChart_Card &data)
{
    if (!layout())
        return;
    m_cardType = data.card_def;
    // The new tiles are made before m_dataList grows, because its size is passed on as the count
    // before the addition. The header above is taken over even when no items come.
    if (!data.datas.isEmpty())
        updateColumnWithAddedItem(data.datas);
    m_dataList.append(data.datas);
}

void BannerTripleCard::updateColumnWithAddedItem(const QList<StoreService::_RotationChart_Data> &items)
{
    setUpdatesEnabled(false);
    const QList<QWidget *> pages = m_switchPageWidget->getWidgetList();
    const QList<QWidget *> added = CardParts::appendToGridPages(
        this, pages.isEmpty() ? nullptr : pages.constLast(), int(m_dataList.size()), m_column, int(items.size()),
        [this, &items](int j) {
            TextImage *tile = nullptr;
            initItemWithData(items.at(j), &tile);
            return tile;
        });
    if (!added.isEmpty())
        m_switchPageWidget->addWidgetList(added);
    setUpdatesEnabled(true);
}

void BannerTripleCard::initItemWithData(const StoreService::_RotationChart_Data &item, TextImage **out)
{
    auto *tile = new TextImage(this);
    connect(tile, &TextImage::imageUri, this, &BannerTripleCard::slotImageClicked);
    tile->setData(item);
    // The image gets its size here at 3 or 5 columns, the counts TextTiles sets for the middle and
    // wide ranges; at another count it keeps what the tile gave it.
    if (m_column == 3 || m_column == 5) {
        const int pw = CardParts::pictureWidth(width(), m_column);
        tile->setImageRectSize(QSize(pw, int(pw * m_aspectRatio)));
    }
    *out = tile;
}
