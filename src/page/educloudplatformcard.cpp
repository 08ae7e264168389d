/*
 * Shows an online list of education resources for a chosen location in a scrolling grid that loads
 * page by page. loadConfigData() fills the location selector, whose report starts a first request;
 * the reply is matched by request id and turned into rows. A check of the scroll position then
 * asks for the next page when the end is near or the content does not fill the card. m_loading
 * lets one request run at a time and m_currentPage moves on when a reply arrives. A row keeps its
 * own copy of its resource and opens that web address from its icon, name or button.
 */
#include "page/educloudplatformcard.h"

#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/weblinks.h"
#include "controls/app3adapterscrolllistwidget.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "controls/customspinner.h"
#include "controls/educloudplatformcombobox.h"
#include "controls/imageitem.h"
#include "controls/inapplinks.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "display/utils_display.h"
#include "page/pagescrolling.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dlistview.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

void setFontPixelSize(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// All three colour groups are set, so the text keeps its colour when the window loses focus or the
// widget is disabled.
void setWindowText(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

// The members begin as children of the card, so they have an owner before initUI() moves them into
// the scrolled content. initUI() runs before initConnections(), so choosing the first stack page
// there triggers no slot.
EduCloudPlatformCard::EduCloudPlatformCard(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new ScrollArea(this))
    , m_cardTitle(new CardTitle(this))
    , m_locationLabel(new Rvk::Widget::DLabel(this))
    , m_locationSelector(nullptr)
    , m_contentStack(new QStackedWidget(this))
    , m_loadingSpinner(new CustomSpinner(this))
    , m_resourceList(new App3AdapterScrollListWidget(this, true, App3AdapterScrollListWidget::ItemWidget))
{
    setAccessibleName(QStringLiteral("EduCloudPlatformCard"));
    initUI();
    initConnections();
}

EduCloudPlatformCard::~EduCloudPlatformCard() = default;

void EduCloudPlatformCard::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    layout->addWidget(m_scrollArea);

    auto *content = new QWidget(m_scrollArea);
    content->setObjectName(QStringLiteral("EduCloudPlatformCardContent"));
    auto *column = new QVBoxLayout(content);
    // The right margin is 0 here because the header sets its own 40 while the list runs on to the
    // edge, its rows keeping 20 free at their right.
    column->setContentsMargins(40, 16, 0, 40);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignTop);

    // The selector's list opens over the content, so the selector is a
    // child of the content itself.
    m_locationSelector = new EduCloudPlatformComboBox(content);
    m_cardTitle->setParent(content);
    m_locationLabel->setParent(content);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 40, 0);
    header->setSpacing(0);
    m_cardTitle->catAllButtonShow(false);
    header->addWidget(m_cardTitle);
    m_locationLabel->setTextFormat(Qt::PlainText);
    setFontPixelSize(m_locationLabel, 12);
    header->addWidget(m_locationLabel, 0, Qt::AlignRight);
    header->addSpacing(8);
    header->addWidget(m_locationSelector, 0, Qt::AlignRight);
    column->addLayout(header);

    m_contentStack->setParent(content);
    // The order of adding fixes the indexes used throughout: 0 is the loading spinner, 1 the
    // resource list.
    m_contentStack->addWidget(m_loadingSpinner);
    m_contentStack->addWidget(m_resourceList);
    m_resourceList->setSmallColumn(2);
    m_resourceList->setMiddleColumn(3);
    m_resourceList->setBigColumn(3);
    // The rows' dividers set them apart; a frame round the grid would box them in.
    m_resourceList->listView()->setFrameShape(QFrame::NoFrame);
    column->addWidget(m_contentStack);
    m_scrollArea->setWidget(content);

    m_contentStack->setCurrentIndex(1);
    // The stack's signal is not connected yet, so the size policies for the first page are set by
    // a direct call.
    slotStackedWidgetCurrentChanged(1);
    applyColours();
}

void EduCloudPlatformCard::initConnections()
{
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &EduCloudPlatformCard::slotScrollBarValueChanged);
    connect(m_locationSelector, &EduCloudPlatformComboBox::sigValueChanged, this,
            &EduCloudPlatformCard::slotComboBoxValueChanged);
    connect(m_contentStack, &QStackedWidget::currentChanged, this,
            &EduCloudPlatformCard::slotStackedWidgetCurrentChanged);
    connect(this, &EduCloudPlatformCard::sigBackToTopClicked, this, &EduCloudPlatformCard::slotBackToTopClicked);
    connect(this, &EduCloudPlatformCard::sigMouseWheelRolled, this, &EduCloudPlatformCard::slotMouseWheelRolled);
    // The queued connection runs the slot from the event loop, after fetchData() has stored the
    // new request id. A reply delivered during the call itself would be compared with the previous
    // id and dropped.
    connect(CSingleton<CServicesInterfaceEx>::getInstace(),
            &CServicesInterfaceEx::sigReplyEduCloudPlatformResourcesData, this,
            &EduCloudPlatformCard::slotReplyEduCloudPlatformResourcesData, Qt::QueuedConnection);
}

// The label has an explicit text colour and so no longer follows its parent's palette;
// changeEvent() calls this again whenever the card's palette changes.
void EduCloudPlatformCard::applyColours()
{
    setWindowText(m_locationLabel, inkColour(this, 0.85));
}

void EduCloudPlatformCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_locationLabel)
        applyColours();
}

void EduCloudPlatformCard::loadConfigData(const StoreService::_EduCloudPlatform_Card &card)
{
    m_card = card;
    const StoreService::_CardType &header = card.card_def;
    m_cardTitle->setData(header.iconUrl, header.name, header.fontSize, QColor::fromString(header.fontColor), -1,
                         false, true);
    // The empty argument takes the %1 out, leaving the text as a lead-in to the selector beside
    // it.
    m_locationLabel->setText(QObject::tr("Current Location: %1").arg(QString()));
    // The selector reports its chosen location, which asks for its platforms.
    m_locationSelector->setData(card);
}

StoreService::_EduCloudPlatform_Card EduCloudPlatformCard::configData() const
{
    return m_card;
}

void EduCloudPlatformCard::slotComboBoxValueChanged(const QString &uri)
{
    // The same location again while its first page is on its way changes
    // nothing (the selector may report its first choice twice).
    if (m_loading && uri == m_currentAddress && m_currentPage == 1 && m_resourceList->getAllCount() == 0)
        return;
    m_loadingSpinner->start();
    m_contentStack->setCurrentIndex(0);
    m_resourceList->clear();
    resetPageData(uri);
    // Ask at once: the newer request id drops the answer for the earlier choice.
    m_loading = false;
    m_currentPage = 1;
    fetchData(m_currentAddress, 1);
}

// Forgets the paging state of the previous location. With m_hasNextPage at 0, scrolling cannot
// request more until a reply says there is more.
void EduCloudPlatformCard::resetPageData(const QString &address)
{
    m_currentAddress = address;
    m_resources.clear();
    m_currentPage = 0;
    m_hasNextPage = 0;
}

// Does nothing while a request is under way, so a burst of scroll events asks for a page once.
// m_currentPage is left alone here: if page 3 fails it stays at 2, and the next scroll near the
// end asks for page 3 again.
void EduCloudPlatformCard::fetchData(const QString &address, int page)
{
    if (m_loading)
        return;
    m_loading = true;
    m_resourceList->startSpinner();
    m_lastRequestId =
        CSingleton<CServicesInterfaceEx>::getInstace()->getEduCloudPlatformResourcesAsync(address, page, kPageSize);
}

void EduCloudPlatformCard::slotReplyEduCloudPlatformResourcesData(
    qulonglong id, StoreService::ServicesInterface result, const QString &uri,
    const StoreService::EduCloudPlatform_Resources_Card &resources)
{
    // An answer to an earlier request is dropped before it touches any state, so m_loading and the
    // spinners still belong to the newer request.
    if (id != m_lastRequestId)
        return;
    m_resourceList->stopSpinner();
    // On failure the rows and paging state stay as they were, and no scroll check is queued, so a
    // failing service is not asked again in a loop. After a failed first page m_hasNextPage is 0,
    // so it takes another report from the selector to try again.
    if (result != StoreService::ServicesSuccess) {
        m_loading = false;
        m_contentStack->setCurrentIndex(1);
        m_loadingSpinner->stop();
        return;
    }
    m_currentPage = resources.current_page;
    m_hasNextPage = resources.has_next_page;
    // This holds the latest page alone and is replaced by the next reply; the rows do not depend
    // on it, having their own copies.
    m_resources = resources.datas;
    m_currentAddress = uri;
    QList<AppApplicationItem *> rows;
    rows.reserve(m_resources.size());
    for (int i = 0; i < m_resources.size(); ++i) {
        auto *row = new EduCloudPlatformCardItem(m_resources.at(i), m_resourceList);
        row->setObjectName(QStringLiteral("EduCloudPlatformCardItem_%1").arg(i));
        // The ignored width hint keeps a long resource name from widening its column.
        row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        rows.append(row);
    }
    m_resourceList->addWidgetList(rows, false);
    // This must be cleared before the queued check below runs, as slotScrollBarValueChanged()
    // returns at once while loading.
    m_loading = false;
    m_contentStack->setCurrentIndex(1);
    m_loadingSpinner->stop();
    // A page too short to scroll would give no scroll event, so the position is checked here once
    // the rows are in place. Activating the layout first brings the content height up to date.
    // This repeats reply by reply until the card is filled or no page is left. The call is
    // discarded if the card is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QLayout *layout = m_scrollArea->widget()->layout())
                layout->activate();
            slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value());
        },
        Qt::QueuedConnection);
}

// While a request runs, the back-to-top state is not reported either; the check queued after a
// successful reply catches up.
void EduCloudPlatformCard::slotScrollBarValueChanged(int value)
{
    if (m_loading)
        return;
    const int pageHeight = height();
    const int contentHeight = m_scrollArea->widget()->height();
    Q_EMIT sigBackToTopVisible(PageScrolling::wantsBackToTop(contentHeight, pageHeight, value));
    if (m_hasNextPage == 0)
        return;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // The end counts as near within half a card height of the maximum: with a maximum of 1000 and
    // a height of 600, from 700 on. The second condition keeps a bar resting at the top from
    // loading. With a maximum of 200 the limit would be -100 and value 0 would pass; content that
    // does not fill the card is covered by the test below.
    const bool nearEnd = value >= int(bar->maximum() - 0.5 * pageHeight) && value > bar->minimum();
    if (nearEnd || pageHeight >= contentHeight)
        fetchData(m_currentAddress, m_currentPage + 1);
}

// A stacked widget takes its size hint from the largest of its pages, but counts an ignored policy
// as zero. Ignoring the hidden page lets the scrolled height follow the visible one, so a long
// list leaves no empty space under the spinner.
void EduCloudPlatformCard::slotStackedWidgetCurrentChanged(int index)
{
    for (int i = 0; i < m_contentStack->count(); ++i) {
        QWidget *page = m_contentStack->widget(i);
        if (i == index)
            page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        else
            page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
}

void EduCloudPlatformCard::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}

void EduCloudPlatformCard::slotMouseWheelRolled(QWheelEvent *event)
{
    // The event goes to the viewport, where a scroll area takes its wheel input; a null event is
    // ignored.
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}

EduCloudPlatformComboBox *EduCloudPlatformCard::locationSelector() const
{
    return m_locationSelector;
}

App3AdapterScrollListWidget *EduCloudPlatformCard::resourceList() const
{
    return m_resourceList;
}

QStackedWidget *EduCloudPlatformCard::contentStack() const
{
    return m_contentStack;
}

ScrollArea *EduCloudPlatformCard::scrollArea() const
{
    return m_scrollArea;
}

Rvk::Widget::DLabel *EduCloudPlatformCard::locationLabel() const
{
    return m_locationLabel;
}

QString EduCloudPlatformCard::currentAddress() const
{
    return m_currentAddress;
}

// The page number given by the last successful reply, or 1 while the first page of a new location
// is awaited.
int EduCloudPlatformCard::currentPage() const
{
    return m_currentPage;
}

// 0 means there is nothing more to load; any other value lets scrolling ask for the next page.
int EduCloudPlatformCard::hasNextPage() const
{
    return m_hasNextPage;
}

bool EduCloudPlatformCard::isLoading() const
{
    return m_loading;
}

quint64 EduCloudPlatformCard::lastRequestId() const
{
    return m_lastRequestId;
}

// The order matters: setData() fills the widgets that initUI() creates and measures the name in
// the font set there.
EduCloudPlatformCardItem::EduCloudPlatformCardItem(const StoreService::_EduCloudPlatform_Resource &resource,
                                                   QWidget *parent)
    : AppApplicationItem(parent)
{
    setAccessibleName(QStringLiteral("EduCloudPlatformCardItem"));
    initUI();
    initConnections();
    setData(resource);
}

EduCloudPlatformCardItem::~EduCloudPlatformCardItem() = default;

void EduCloudPlatformCardItem::initUI()
{
    // The room at the right keeps a row's button off the next column's icon.
    setContentsMargins(0, upLineSpcing, 20, 0);
    // The 41 is the 40 pixel line of icon, name and button plus the 1 pixel divider. The spacing
    // above comes from the contents margin, the one below from m_bottomSpacer.
    m_fullHeight = upLineSpcing + downLineSpcing + 41;
    setFixedHeight(m_fullHeight);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->setAlignment(Qt::AlignTop);
    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    left->addWidget(m_icon);
    row->addLayout(left);
    row->addSpacing(20);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->setAlignment(Qt::AlignTop);
    auto *lineWidget = new QWidget(this);
    lineWidget->setFixedHeight(40);
    auto *line = new QHBoxLayout(lineWidget);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    line->setAlignment(Qt::AlignLeft);
    m_nameLabel = new ApplicationTextLabel(lineWidget);
    setFontPixelSize(m_nameLabel, 14);
    // The whole name gets its room; a long one is shortened rather than
    // pushing the button out.
    m_nameLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    // A minimum of 1 lets the layout shrink the name when the row is narrow, so the fixed-size
    // button keeps its place.
    m_nameLabel->setMinimumWidth(1);
    line->addWidget(m_nameLabel);
    line->addSpacing(20);
    line->addStretch(1);
    m_openButton = new CustomPushButton(QObject::tr("Open"), lineWidget);
    m_openButton->setAccessibleName(QStringLiteral("EduCloudPlatformCardItemOpenButton"));
    m_openButton->setFixedSize(72, 24);
    setFontPixelSize(m_openButton, 12);
    line->addWidget(m_openButton, 0, Qt::AlignRight);
    right->addWidget(lineWidget);

    // The layout owns the spacer; the pointer is kept so that setBottomLineState() can resize it.
    m_bottomSpacer = new QSpacerItem(0, downLineSpcing, QSizePolicy::Ignored, QSizePolicy::Fixed);
    right->addSpacerItem(m_bottomSpacer);
    // The divider sits in the right-hand column, so it starts under the name, 60 pixels in: 40 for
    // the icon and 20 for the gap.
    m_divider = new AppLineLabel(AppLineLabel::HorizontalLine, this);
    m_divider->setFixedHeight(1);
    m_divider->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
    m_divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    right->addWidget(m_divider);
    row->addLayout(right, 1);
    setWindowText(m_nameLabel, inkColour(this, 0.85));
}

// Icon, name and button share one slot, so the address check there applies whichever of them is
// clicked.
void EduCloudPlatformCardItem::initConnections()
{
    connect(m_icon, &BasePicLabel::clicked, this, &EduCloudPlatformCardItem::slotPushButtonClicked);
    connect(m_nameLabel, &ApplicationTextLabel::clicked, this, &EduCloudPlatformCardItem::slotPushButtonClicked);
    connect(m_openButton, &QAbstractButton::clicked, this, &EduCloudPlatformCardItem::slotPushButtonClicked);
}

void EduCloudPlatformCardItem::changeEvent(QEvent *event)
{
    AppApplicationItem::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_nameLabel)
        setWindowText(m_nameLabel, inkColour(this, 0.85));
}

void EduCloudPlatformCardItem::setData(const StoreService::_EduCloudPlatform_Resource &resource)
{
    m_resource = resource;
    m_icon->setImage(resource.iconUrl, QSize(0, 0));
    m_nameLabel->setText(resource.name);
    // The label is capped at the width of its text, which leaves spare room to the stretch, so a
    // click well past the name does not open the resource. The width is measured with the current
    // font and is not updated if the font changes later.
    m_nameLabel->setMaximumWidth(QFontMetrics(m_nameLabel->font()).horizontalAdvance(resource.name));
    update();
}

StoreService::_EduCloudPlatform_Resource EduCloudPlatformCardItem::resource() const
{
    return m_resource;
}

void EduCloudPlatformCardItem::slotPushButtonClicked()
{
    // Server data: only a plain web address reaches the browser.
    if (!WebLinks::isAbsoluteWebAddress(m_resource.webSite)) {
        qCWarning(logMain) << "Refused to open the education resource" << m_resource.id << "at"
                           << LogText::address(m_resource.webSite);
        return;
    }
    // Strict parsing stops QUrl from repairing the text into an address other than the one just
    // checked.
    InAppLinks::openOnDesktop(QUrl(m_resource.webSite, QUrl::StrictMode));
}

// Sets what is below the row and the height to match. With spacings of 10 above and 12 below, for
// example, the full height is 63. Line and GapNoLine both keep it, so rows with and without a
// divider stay level, while NoLine gives up the lower gap and comes to 51. Any other state
// collapses the row to height 0.
void EduCloudPlatformCardItem::setBottomLineState(AppApplicationItem::BottomState state)
{
    AppApplicationItem::setBottomLineState(state);
    m_divider->setVisible(state == AppApplicationItem::Line);
    switch (state) {
    case AppApplicationItem::Line:
    case AppApplicationItem::GapNoLine:
        m_bottomSpacer->changeSize(0, downLineSpcing, QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(m_fullHeight);
        break;
    case AppApplicationItem::NoLine:
        m_bottomSpacer->changeSize(0, 0, QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(m_fullHeight - downLineSpcing);
        break;
    default:
        setFixedHeight(0);
        break;
    }
    // A spacer resized after it was added to a layout has no effect until that layout is
    // invalidated.
    if (layout())
        layout()->invalidate();
}

ImageItem *EduCloudPlatformCardItem::icon() const
{
    return m_icon;
}

ApplicationTextLabel *EduCloudPlatformCardItem::nameLabel() const
{
    return m_nameLabel;
}

CustomPushButton *EduCloudPlatformCardItem::openButton() const
{
    return m_openButton;
}

AppLineLabel *EduCloudPlatformCardItem::divider() const
{
    return m_divider;
}
