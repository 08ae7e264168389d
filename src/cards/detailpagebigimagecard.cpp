/*
 * Turns the first item of a record into one wide clickable picture inside the inherited pager, and
 * ties the card's height to its width. updateData checks and copies the record, builds a fresh
 * label and hands it to the pager; resizeItem then sets the heights, as it does on each later
 * resize. m_labels links the two paths: while it is empty there is no picture to return and
 * nothing to size.
 */
#include "cards/detailpagebigimagecard.h"

#include "cards/detailpagebigimagelabel.h"
#include "common/utils.h"
#include "controls/switchpagewidget.h"

#include <QLayout>

namespace {

constexpr int kBigImage = 32;
// The carousel's height as a share of the card's width: 38/205.
constexpr double kHeightRatio = 0.18536585365853658;

} // namespace

DetailPageBigImageCard::DetailPageBigImageCard(QWidget *parent)
    : BannerCard(true, parent)
{
    // Leaves the card without a layout, which is why updateData tests layout() before it touches
    // the pager.
    if (Utils::getBAppIsFinished())
        return;
    buildLayout(QStringLiteral("DetailPageBigImageCard"), 24);
    m_switchPageWidget->setOnlyShowFirstPage(true);
}

DetailPageBigImageCard::~DetailPageBigImageCard() = default;

int DetailPageBigImageCard::pagerHeight(int width)
{
    // The fraction is cut off, not rounded: a width of 1000 gives 185.37 and so 185.
    return int(width * kHeightRatio);
}

StoreService::_Big_SliderChart_Card DetailPageBigImageCard::record() const
{
    return m_record;
}

DetailPageBigImageLabel *DetailPageBigImageCard::imageLabel() const
{
    return m_labels.isEmpty() ? nullptr : static_cast<DetailPageBigImageLabel *>(m_labels.constFirst());
}

void DetailPageBigImageCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !layout() || !data || card.card_type != kBigImage)
        return;
    m_cardType = card;
    // The cast rests on the type check above, since the base pointer itself does not tell which
    // record it is.
    m_record = *static_cast<const StoreService::_Big_SliderChart_Card *>(data);
    m_dataList = m_record.datas;
    parseCardBaseData();
    if (!m_dataList.isEmpty()) {
        setUpdatesEnabled(false);
        m_labels.clear();
        auto *label = new DetailPageBigImageLabel(this);
        connect(label, &DetailPageBigImageLabel::imageClicked, this, &DetailPageBigImageCard::slotImageClicked);
        label->updateData(m_dataList.constFirst());
        m_labels.append(label);
        // Only the item shown can be an advertisement in view.
        listAdvertisements({m_dataList.constFirst()});
        m_switchPageWidget->setWidgetList(m_labels);
        resizeItem();
        // One paint, once the rebuild is over.
        QMetaObject::invokeMethod(
            this, [this] { setUpdatesEnabled(true); }, Qt::QueuedConnection);
    }
    if (m_switchPageWidget->getWidgetList().isEmpty()) {
        setVisible(false);
        setNeedVisible(false);
        return;
    }
    // The item shown, also when a later record came without items.
    m_currentData = {imageLabel()->data()};
}

void DetailPageBigImageCard::resizeItem()
{
    if (m_labels.isEmpty())
        return;
    // The pager's height comes first because the layout's hint includes it. Fixing the card's
    // height can cause another resize event, but the width is unchanged then, so the same heights
    // result and it settles.
    m_switchPageWidget->setFixedHeight(pagerHeight(width()));
    setFixedHeight(layout()->sizeHint().height());
}

void DetailPageBigImageCard::resizeEvent(QResizeEvent *event)
{
    resizeItem();
    BannerCard::resizeEvent(event);
}
