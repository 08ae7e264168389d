/*
 * Shows banner items or screenshots as rows of pictures, under a rule that picks the column count
 * for three width ranges and the pictures' aspect. The rule has to be set before the data, since
 * filling the card reads it. updateData rebuilds the pages, while addData keeps them and makes
 * pictures for the new items only. m_imageUrlList and m_dataList run in parallel: the first gives
 * the number of places, the second the data for each.
 */
#include "cards/bannerdoublecard.h"

#include "cards/cardparts.h"
#include "cards/filletedimagelabel.h"
#include "common/utils.h"
#include "controls/switchpagewidget.h"

BannerDoubleCard::BannerDoubleCard(bool twoColumns, QWidget *parent)
    : BannerPagesCard(parent)
{
    if (Utils::getBAppIsFinished())
        return;
    buildLayout(QStringLiteral("BannerDoubleCard"), 24);
    if (twoColumns)
        setChangeRule(TwoColumnRule);
}

BannerDoubleCard::~BannerDoubleCard() = default;

QList<StoreService::_ScreenShot> BannerDoubleCard::showScreenshots(const QList<StoreService::_ScreenShot> &screenshots)
{
    bool landscape = false;
    // One wide screenshot is enough to choose mode 1: with modes 0, 1, 0, 1 the second and fourth
    // are shown and returned.
    for (const StoreService::_ScreenShot &shot : screenshots)
        landscape = landscape || shot.image_mode == 1;
    const int shownMode = landscape ? 1 : 0;
    QList<StoreService::_ScreenShot> shown;
    StoreService::_Middle_SliderChart_Card strip;
    for (const StoreService::_ScreenShot &shot : screenshots) {
        if (shot.image_mode != shownMode)
            continue;
        shown.append(shot);
        StoreService::_RotationChart_Data item;
        item.slider_image_url = shot.screenshot_url;
        item.uri = shot.screenshot_url;
        strip.datas.append(item);
    }
    // The rule goes first: updateData reads it to decide whether a single picture may show and
    // which aspect the pages get. The local strip can be passed by address because updateData
    // copies it.
    setChangeRule(landscape ? ScreenshotRule : TallScreenshotRule);
    updateData(StoreService::_CardType(), &strip);
    return shown;
}

void BannerDoubleCard::setChangeRule(EMDoubleType rule)
{
    m_changeRule = rule;
    switch (rule) {
    case BannerRule:
    case ScreenshotRule:
        m_column = 2;
        m_columnMiddle = 2;
        m_columnWide = 3;
        break;
    case TallScreenshotRule:
        m_column = 4;
        m_columnNarrow = 3;
        m_columnMiddle = 4;
        m_columnWide = 5;
        break;
    // The constructor sets this rule while m_column and m_columnNarrow still hold their initial 2,
    // so each width range gives two.
    case TwoColumnRule:
        m_columnMiddle = 2;
        m_columnWide = 2;
        break;
    }
}

void BannerDoubleCard::setPicRadius(int radius)
{
    m_picRadius = radius;
}

void BannerDoubleCard::setPicClickIsBig()
{
    m_picClickIsBig = true;
}

BannerDoubleCard::EMDoubleType BannerDoubleCard::changeRule() const
{
    return m_changeRule;
}

double BannerDoubleCard::aspectRatio() const
{
    return m_aspectRatio;
}

int BannerDoubleCard::itemHeight() const
{
    return m_itemHeight;
}

QList<FilletedImageLabel *> BannerDoubleCard::pictures() const
{
    QList<FilletedImageLabel *> all;
    for (QWidget *child : pageChildren()) {
        if (auto *picture = qobject_cast<FilletedImageLabel *>(child))
            all.append(picture);
    }
    return all;
}

void BannerDoubleCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !layout() || !data)
        return;
    m_imageUrlList.clear();
    m_cardType = card;
    // No card type is tested here, so the caller must pass a _Middle_SliderChart_Card; with
    // another record the cast would be undefined behaviour.
    m_cardData = *static_cast<StoreService::_Middle_SliderChart_Card *>(data);
    m_dataList = m_cardData.datas;
    parseCardBaseData();
    for (const StoreService::_RotationChart_Data &item : std::as_const(m_dataList))
        m_imageUrlList.append(item.slider_image_url);
    listAdvertisements(m_dataList);
    // A banner of one picture is no banner; a screenshot strip shows it.
    if (m_changeRule != ScreenshotRule && m_changeRule != TallScreenshotRule && m_imageUrlList.size() < 2) {
        // There is no return after hiding: a single item still gets its page built, while an empty
        // list ends in updateAspect.
        setVisible(false);
        setNeedVisible(false);
    }
    updateAspect();
}

// TwoColumnRule takes the default branch and keeps the ratio already stored, which is initially
// 89/196.
void BannerDoubleCard::takeRuleAspect()
{
    switch (m_changeRule) {
    case BannerRule: m_aspectRatio = 89.0 / 196.0; break;
    case ScreenshotRule: m_aspectRatio = 709.0 / 1064.0; break;
    case TallScreenshotRule: m_aspectRatio = 587.0 / 330.0; break;
    default: break;
    }
}

void BannerDoubleCard::updateAspect()
{
    if (m_imageUrlList.isEmpty())
        return;
    takeRuleAspect();
    updateColumn();
}

int BannerDoubleCard::placeCount() const
{
    return int(m_imageUrlList.size());
}

FilletedImageLabel *BannerDoubleCard::makePicture()
{
    auto *picture = new FilletedImageLabel(this);
    connect(picture, &FilletedImageLabel::imageUri, this, &BannerDoubleCard::slotImageClicked);
    connect(picture, &FilletedImageLabel::imageClick, this, &BannerDoubleCard::imageClickUrl);
    picture->setRadius(m_picRadius);
    return picture;
}

QWidget *BannerDoubleCard::makeTile(int index)
{
    FilletedImageLabel *picture = makePicture();
    picture->setAccessibleName(QStringLiteral("FilledImageLabel_%1").arg(index));
    picture->setIndex(index);
    if (m_picClickIsBig)
        picture->setPicClickIsBig();
    // A place past the last item only fills up the row: its picture gets a name and an index but
    // no data.
    if (index < placeCount())
        picture->setData(m_dataList.value(index));
    return picture;
}

int BannerDoubleCard::columnsForWidth(int w) const
{
    return w <= 864 ? m_columnNarrow : w <= 1464 ? m_columnMiddle : m_columnWide;
}

int BannerDoubleCard::sizeTiles(int tileWidth)
{
    // The fraction is cut off: a width of 400 at 89/196 comes to 181.6 and gives 181. Without
    // pictures the loop leaves m_itemHeight alone and the previous height is returned.
    const int tileHeight = int(tileWidth * m_aspectRatio);
    const QList<FilletedImageLabel *> all = pictures();
    for (FilletedImageLabel *picture : all) {
        m_itemHeight = tileHeight;
        picture->setRectSize(QSize(tileWidth, tileHeight));
    }
    return m_itemHeight;
}

void BannerDoubleCard::slot_appDataRecv(const StoreService::_CardDetailInfo &iData)
{
    if (iData.card_def.card_type == 2)
        addData(iData.middleSliderChart);
}

void BannerDoubleCard::addData(const StoreService::_Middle_SliderChart_Card &data)
{
    if (!layout())
        return;
    m_cardData.card_def = data.card_def;
    if (data.datas.isEmpty())
        return;
    // The ratio is needed first, as the new pictures are sized when made. The lists grow only
    // afterwards, because m_cardData.datas.size() is passed on as the count before the addition.
    takeRuleAspect();
    updateColumnWithAddedItem(data.datas);
    for (const StoreService::_RotationChart_Data &item : data.datas)
        m_imageUrlList.append(item.slider_image_url);
    m_cardData.datas.append(data.datas);
    m_dataList.append(data.datas);
}

void BannerDoubleCard::updateColumnWithAddedItem(const QList<StoreService::_RotationChart_Data> &items)
{
    setUpdatesEnabled(false);
    const QList<QWidget *> pages = m_switchPageWidget->getWidgetList();
    // j indexes the new items, not the card's places. The lambda refers to items without copying
    // them, so it may be called only while this function runs.
    const QList<QWidget *> added = CardParts::appendToGridPages(
        this, pages.isEmpty() ? nullptr : pages.constLast(), int(m_cardData.datas.size()), m_column,
        int(items.size()), [this, &items](int j) {
            FilletedImageLabel *picture = nullptr;
            initItemWithData(items.at(j), &picture);
            return picture;
        });
    if (!added.isEmpty())
        m_switchPageWidget->addWidgetList(added);
    setUpdatesEnabled(true);
}

void BannerDoubleCard::initItemWithData(const StoreService::_RotationChart_Data &item, FilletedImageLabel **out)
{
    FilletedImageLabel *picture = makePicture();
    // The size is set here with the same formula as in sizeTiles, because addData does not go
    // through that method.
    const int pw = CardParts::pictureWidth(width(), m_column);
    m_itemHeight = int(pw * m_aspectRatio);
    picture->setRectSize(QSize(pw, m_itemHeight));
    picture->setData(item);
    *out = picture;
}
