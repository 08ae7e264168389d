/*
 * Turns the items of a type 1 record into one picture page each, hands the pages to the carousel
 * and lays the indicators over them. The card relies on page i belonging to item i of m_dataList,
 * so the list changes before the pages do. updateData fills the card and addData extends it; both
 * then fix the height from the width and place the indicators, in that order. A card constructed
 * while the application quits gets no layout, and both entry points test for that.
 */
#include "cards/bannerbigcard.h"

#include "cards/bigpicturezoomwidget.h"
#include "common/utils.h"
#include "controls/customstackedwidget.h"
#include "controls/switchpagewidget.h"
#include "controls/thumbnailwidget.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>

#include <optional>

namespace {

constexpr int kBigBanner = 1;

// The main window's state; none without a main window.
std::optional<Qt::WindowStates> mainWindowState()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<QMainWindow *>(window))
            return window->windowState();
    }
    return std::nullopt;
}

} // namespace

BannerBigCard::BannerBigCard(QWidget *parent)
    : BannerCard(true, parent)
    , m_thumbnailWidget(new ThumbnailWidget(this))
{
    if (Utils::getBAppIsFinished())
        return;
    initUI();
    initConnections();
}

BannerBigCard::~BannerBigCard() = default;

void BannerBigCard::initUI()
{
    // These bounds hold only until resizeItem has pictures to size: its setFixedHeight replaces
    // both the minimum and the maximum.
    setMinimumHeight(m_minHeight);
    setMaximumHeight(m_maxHeight);
    buildLayout(QStringLiteral("BannerBigCard"), 0);
    m_titleWidget->setAccessibleName(QStringLiteral("BannerBigCardChildTitleWidget"));
    m_thumbnailWidget->installEventFilter(this);
    m_thumbnailWidget->show();
    // The indicators are a child of the card but not in its layout, so they must be stacked on top
    // and moved by hand whenever the card's size changes.
    m_thumbnailWidget->raise();
    updateThumbnailWidgetPos();
}

void BannerBigCard::initConnections()
{
    // Indicators and carousel drive each other: a chosen indicator starts the carousel's change,
    // and the stack's currentChanged brings the indicators back in step, also when the page turned
    // for another reason.
    connect(m_thumbnailWidget, &ThumbnailWidget::sig_thumbnailIndexChanged, m_switchPageWidget,
            &SwitchPageWidget::sig_runThumbnailAnimation);
    connect(m_switchPageWidget->getCustomStackedWidget(), &CustomStackedWidget::currentChanged, m_thumbnailWidget,
            &ThumbnailWidget::setCurrentIndex);
    connect(m_switchPageWidget, &SwitchPageWidget::sigCurrentIndexChanged, this,
            &BannerBigCard::slotCurrentIndexChanged);
}

int BannerBigCard::carouselHeight(int width)
{
    if (width <= 600)
        return 218;
    // The multiplication comes first because 18 / 264 would be 0 in integers: width 732 gives 132
    // * 18 / 264 + 218 = 227. At 864 this piece reaches 236, where the next one starts, so the
    // height does not jump.
    if (width <= 864)
        return (width - 600) * (236 - 218) / 264 + 218;
    if (width <= 1064)
        return int((width - 864) * 0.47 + 236);
    if (width <= 1464)
        return int((width - 1064) * 0.19 + 330);
    return 406;
}

ThumbnailWidget *BannerBigCard::thumbnailWidget() const
{
    return m_thumbnailWidget;
}

QList<QWidget *> BannerBigCard::pictureWidgets() const
{
    return m_pictureWidgets;
}

void BannerBigCard::updateData(const StoreService::_CardType &cardData, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !layout() || !data || cardData.card_type != kBigBanner)
        return;
    m_cardType = cardData;
    // The cast is unchecked; the card_type test above is what vouches for the record being a
    // _Big_SliderChart_Card.
    m_cardData = *static_cast<StoreService::_Big_SliderChart_Card *>(data);
    m_dataList = m_cardData.datas;
    parseCardBaseData();
    if (!m_dataList.isEmpty()) {
        // Painting stays off until the event loop runs the queued call below; with the card as its
        // context, that call is dropped if the card is destroyed first.
        setUpdatesEnabled(false);
        m_pictureWidgets = makePictures(m_dataList);
        listAdvertisements(m_dataList);
        m_switchPageWidget->setWidgetList(m_pictureWidgets);
        resizeItem();
        m_thumbnailWidget->setThumbnailCount(m_switchPageWidget->getStackedCount());
        updateThumbnailWidgetPos();
        // One paint, once the rebuild is over.
        QMetaObject::invokeMethod(
            this, [this] { setUpdatesEnabled(true); }, Qt::QueuedConnection);
    }
    const int pages = m_switchPageWidget->getStackedCount();
    if (pages == 0) {
        setVisible(false);
        setNeedVisible(false);
        return;
    }
    if (pages >= 2) {
        m_currentData = {m_dataList.constFirst()};
        m_switchPageWidget->startAnimationTiming();
    }
}

QList<QWidget *> BannerBigCard::makePictures(const QList<StoreService::_RotationChart_Data> &items)
{
    QList<QWidget *> pictures;
    for (const StoreService::_RotationChart_Data &item : items) {
        auto *picture = new BigPictureZoomWidget(this);
        connect(picture, &BigPictureZoomWidget::imageUri, this, &BannerBigCard::slotImageClicked);
        picture->updateData(item);
        pictures.append(picture);
    }
    return pictures;
}

void BannerBigCard::resizeItem()
{
    if (m_pictureWidgets.isEmpty())
        return;
    // The carousel's height goes first, since the layout's size hint includes it. It depends on
    // the width alone, so a resize caused by the new height computes the same carousel height
    // again.
    m_switchPageWidget->setFixedHeight(carouselHeight(width()));
    setFixedHeight(layout()->sizeHint().height());
}

void BannerBigCard::updateThumbnailWidgetPos()
{
    m_thumbnailWidget->move((width() - m_thumbnailWidget->width()) / 2,
                            height() - m_thumbnailWidget->height() - 15);
}

void BannerBigCard::slotCurrentIndexChanged(int index)
{
    // value() gives a default item instead of failing when the index has no item, such as -1.
    m_currentData = {m_dataList.value(index)};
    Q_EMIT sigPageSwitched();
}

void BannerBigCard::resizeEvent(QResizeEvent *event)
{
    resizeItem();
    updateThumbnailWidgetPos();
    if (const std::optional<Qt::WindowStates> state = mainWindowState()) {
        // Maximized or restored since the last resize.
        const bool changed = (*state == Qt::WindowMaximized) != (m_lastWindowState == Qt::WindowMaximized);
        m_lastWindowState = *state;
        if (changed)
            adjustSize();
    }
    QWidget::resizeEvent(event);
}

bool BannerBigCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_thumbnailWidget) {
        if (event->type() == QEvent::Enter)
            m_switchPageWidget->startSwitch();
        else if (event->type() == QEvent::Leave)
            m_switchPageWidget->finishSwitch();
    }
    return BaseCard::eventFilter(watched, event);
}

void BannerBigCard::slotFetchData()
{
    fetchData(m_currentPage + 1, m_cardType.uri);
}

void BannerBigCard::fetchData(int page, const QString &uri)
{
    Q_UNUSED(page)
    Q_UNUSED(uri)
}

void BannerBigCard::slotAppDataRecv(const StoreService::_CardDetailInfo &iData)
{
    if (iData.card_def.card_type == kBigBanner)
        addData(iData.bigSliderChart);
}

void BannerBigCard::addData(const StoreService::_Big_SliderChart_Card &data)
{
    if (!layout() || data.datas.isEmpty())
        return;
    // Existing pages stay. The list grows first, so that a page change raised while the new pages
    // go in already finds its item.
    m_dataList.append(data.datas);
    const QList<QWidget *> pictures = makePictures(data.datas);
    m_pictureWidgets.append(pictures);
    m_switchPageWidget->addWidgetList(pictures);
    resizeItem();
    m_thumbnailWidget->setThumbnailCount(m_switchPageWidget->getStackedCount());
    updateThumbnailWidgetPos();
}
