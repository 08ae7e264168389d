/*
 * Builds and fills the detail page of one application, which the page factory creates under the
 * key "app". Construction lays out a scrolling column with a header floating over it, then wires
 * the signals. setParam stores the address and starts a request; the reply handler accepts only
 * the answer matching that stored address and request id. A detail card is copied into m_card, and
 * the fill methods read from there, so the copy has to come first. A reply with an embedded card
 * page instead puts a second page on the stack in front of the column.
 */
#include "page/infowidget.h"

#include "cards/bannerdoublecard.h"
#include "cards/cardparts.h"
#include "cards/cardresources.h"
#include "cards/smallrecmmendcard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "controls/appbundlebutton.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/detailstrips.h"
#include "controls/downloadbtn.h"
#include "controls/imageitem.h"
#include "controls/expandabletextedit.h"
#include "controls/imageviewer.h"
#include "controls/infotooltiptextlabel.h"
#include "controls/inkcolour.h"
#include "controls/scorecontainer.h"
#include "controls/scrollarea.h"
#include "controls/smoothscrollbar.h"
#include "controls/tagslabel.h"
#include "display/utils_display.h"
#include "page/indexwidget.h"
#include "page/pagescrolling.h"
#include "routing/pageitemfactory.h"
#include "routing/urlmanager.h"
#include "services/cservicesinterfaceex.h"

#include <rvk/widget/dhorizontalline.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Static initialisation runs the registration, so the factory knows the "app" key without anyone
// having to create an InfoWidget first.
bool InfoWidget::__init__ = InfoWidget::initRegisted();

namespace {

// Shared by the header's fixed height, its resize in fitHeader and the empty space at the top of
// the column. These must stay equal, or the header covers content or leaves a gap.
constexpr int kHeaderHeight = 160;

} // namespace

// The order matters: initStyle and initConnect dereference widgets that initUI creates. The two
// "more" buttons start hidden, before any text has been loaded.
InfoWidget::InfoWidget(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("InfoWidget"));
    CardResources::init();
    initUI();
    initStyle();
    initConnect();
    m_descriptionMore->hide();
    m_newFeaturesMore->hide();
}

// The disconnect comes first so that the shared service can no longer deliver a reply into a
// half-destroyed page. Clearing m_alive backs this up, since both the reply handler and updateInfo
// return early on it. The image viewer was created without a parent, so Qt's parent ownership does
// not free it and it is released here.
InfoWidget::~InfoWidget()
{
    disconnect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyNavInfoTabPageData,
               this, &InfoWidget::onSigReplyAppDetailPageData);
    m_alive = false;
    m_imageViewer->deleteLater();
    releaseDialogs();
}

// Matches the factory's creator signature. The new page belongs to the given parent through normal
// Qt ownership; with a null parent the caller has to delete it.
PageItem *InfoWidget::init(QWidget *parent)
{
    return new InfoWidget(parent);
}

// Returns a value only so that the call can initialise a static member.
bool InfoWidget::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("app"), &InfoWidget::init);
    return true;
}

void InfoWidget::initUI()
{
    // The column page is added first and so has index 0. showEmbeddedCardPage relies on that when
    // it selects index 1.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    auto *columnPage = new QWidget(this);
    auto *columnLayout = new QVBoxLayout(columnPage);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    m_scrollArea = new ScrollArea(columnPage);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lets the content follow the viewport's width, so the column reflows with the window instead
    // of keeping its initial size.
    m_scrollArea->setWidgetResizable(true);
    m_content = new TopWidget(m_scrollArea);
    m_content->setObjectName(QStringLiteral("InfoWidgetContent"));
    initContent();
    m_scrollArea->setWidget(m_content);
    columnLayout->addWidget(m_scrollArea);
    m_stack->addWidget(columnPage);

    // A child of the scroll area, not of its content: it stays at the top
    // while the column scrolls under it.
    m_header = new TitleWidget(m_scrollArea);
    m_header->setObjectName(QStringLiteral("InfoWidgetHeader"));
    initHeader();
    m_header->move(0, 0);
    m_header->show();
    // The header and the viewport are siblings inside the scroll area, so stacking order decides
    // which is seen. Raising the header keeps the scrolling column from being painted over it.
    m_header->raise();

    // Has to follow initHeader and initContent, because it dereferences labels and text boxes from
    // both.
    applyColours();
    setFeedBackVisible(true);
    m_bundleCombo->hide();
    updateInfoTextByWidth();
}

// Lays out three columns from left to right: icon, texts, and the version switch above the
// download button. The stretch between the last two pushes the actions to the right edge.
void InfoWidget::initHeader()
{
    m_header->setAutoFillBackground(true);
    m_header->setFixedHeight(kHeaderHeight);
    auto *layout = new QHBoxLayout(m_header);
    // The vertical margins leave 160 - 16 - 40 = 104 pixels, exactly the 8 pixels of spacing plus
    // the 96 pixel icon in the first column. Changing one of these numbers means adjusting the
    // others.
    layout->setContentsMargins(40, 16, 40, 40);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 0);
    iconColumn->setAlignment(Qt::AlignTop);
    iconColumn->addSpacing(8);
    m_icon = new ImageItem(m_header);
    m_icon->setFixedSize(96, 96);
    m_icon->setRadius(20);
    iconColumn->addWidget(m_icon);
    layout->addLayout(iconColumn);
    layout->addSpacing(24);

    auto *textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    textColumn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    m_nameLabel = CardParts::makeTextLabel(m_header, true, 24);
    nameRow->addWidget(m_nameLabel);
    nameRow->addStretch(1);
    textColumn->addLayout(nameRow);
    m_summaryLabel = CardParts::makeTextLabel(m_header, false, 14);
    textColumn->addWidget(m_summaryLabel);
    textColumn->addSpacing(1);
    auto *scoreRow = new QHBoxLayout;
    scoreRow->setContentsMargins(0, 0, 0, 0);
    scoreRow->setSpacing(0);
    m_downloadsLabel = CardParts::makeTextLabel(m_header, false, 12);
    m_downloadsLabel->setFixedHeight(18);
    m_headerStars = new scoreContainer(m_header, false, 0, 5);
    m_starsText = CardParts::makeTextLabel(m_header, false, 12);
    m_starsText->setFixedHeight(18);
    scoreRow->addWidget(m_downloadsLabel);
    scoreRow->addSpacing(20);
    scoreRow->addWidget(m_headerStars);
    scoreRow->addSpacing(8);
    scoreRow->addWidget(m_starsText);
    scoreRow->addStretch(1);
    textColumn->addLayout(scoreRow);
    textColumn->addSpacing(4);
    m_tagRow = new QHBoxLayout;
    m_tagRow->setContentsMargins(0, 0, 0, 0);
    m_tagRow->setSpacing(8);
    m_tagRow->setAlignment(Qt::AlignLeft);
    // fillHeader inserts tags at count() - 1 and so needs this stretch to stay last. With no tags
    // the count is 1 and the first tag goes to index 0; the next goes to index 1, still before the
    // stretch.
    m_tagRow->addStretch(1);
    textColumn->addLayout(m_tagRow);
    textColumn->addStretch(1);
    layout->addLayout(textColumn);
    layout->addStretch(1);

    auto *actionColumn = new QVBoxLayout;
    actionColumn->setContentsMargins(0, 0, 0, 0);
    actionColumn->setSpacing(0);
    actionColumn->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *switchRow = new QHBoxLayout;
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchRow->setSpacing(0);
    switchRow->setAlignment(Qt::AlignRight);
    switchRow->addStretch(1);
    // Holds two alternatives for the same spot: the help widget when the app comes in several
    // package modes, the plain "Types:" label when there is just one. handleButtonBox picks
    // between them.
    m_switchLeft = new QStackedWidget(m_header);
    m_packageModeHelp = new AppPackageModeHelpWidget(m_switchLeft);
    m_typesLabel = new QLabel(tr("Types") + QLatin1Char(':'), m_switchLeft);
    m_typesLabel->setTextFormat(Qt::PlainText);
    m_typesLabel->setFont(CardParts::pixelFont(false, 14));
    m_switchLeft->addWidget(m_packageModeHelp);
    m_switchLeft->addWidget(m_typesLabel);
    m_bundleButtons = new AppBundleButtonBox(m_header);
    // Sized for the wider of the two alternatives, so that switching between them does not shift
    // the buttons to the right.
    m_switchLeft->setFixedSize(qMax(m_packageModeHelp->sizeHint().width(), CardParts::textWidth(m_typesLabel, m_typesLabel->text())),
                               AppBundleButtonBox::boxHeight);
    switchRow->addWidget(m_switchLeft);
    switchRow->addSpacing(8);
    switchRow->addWidget(m_bundleButtons);
    m_bundleCombo = new AppBundleComboBox(m_header);
    m_bundleCombo->setFont(CardParts::pixelFont(false, 14));
    m_bundleCombo->setFixedHeight(28);
    switchRow->addWidget(m_bundleCombo);
    actionColumn->addLayout(switchRow);
    actionColumn->addSpacing(8);
    m_downloadBtn = new DownloadBtn(m_header);
    actionColumn->addWidget(m_downloadBtn, 0, Qt::AlignRight);
    actionColumn->addStretch(1);
    layout->addLayout(actionColumn);
}

void InfoWidget::initContent()
{
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(0, 0, 0, 56);
    m_contentLayout->setSpacing(0);
    // The header floats over the column and takes no room in this layout. Without this space the
    // first 160 pixels of content would lie hidden under it at scroll position 0.
    m_contentLayout->addSpacing(kHeaderHeight);
    m_line = new Rvk::Widget::DHorizontalLine(m_content);
    m_line->setFixedHeight(1);
    static_cast<QFrame *>(m_line)->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
    m_contentLayout->addWidget(m_line, 0, Qt::AlignHCenter);
    m_contentLayout->addSpacing(16);
    m_contentLayout->addWidget(initInfoRow());
    m_contentLayout->addSpacing(32);

    // With the gap after it, so that no screenshots leave no gap.
    m_screenshotSection = new QWidget(m_content);
    auto *screenshotLayout = new QVBoxLayout(m_screenshotSection);
    screenshotLayout->setContentsMargins(0, 0, 0, 32);
    screenshotLayout->setSpacing(0);
    m_screenshotStrip = new BannerDoubleCard(false, m_screenshotSection);
    m_screenshotStrip->setPicClickIsBig();
    screenshotLayout->addWidget(m_screenshotStrip);
    m_contentLayout->addWidget(m_screenshotSection);
    // No parent, so it is a window of its own rather than a part of the column. The destructor has
    // to release it.
    m_imageViewer = new ImageViewer;

    // The text box and the "more" button come back through the pointer arguments, and initStyle,
    // initConnect and applyColours use them later. The description has no title, hence the null
    // last argument.
    m_descriptionSection = makeTextSection(&m_descriptionText, &m_descriptionMore, nullptr);
    m_descriptionSection->setObjectName(QStringLiteral("DescriptionSection"));
    m_contentLayout->addWidget(m_descriptionSection);

    m_newFeaturesTitle = new CardTitle(m_content);
    m_newFeaturesSection = makeTextSection(&m_newFeaturesText, &m_newFeaturesMore, m_newFeaturesTitle);
    m_newFeaturesSection->setObjectName(QStringLiteral("NewFeaturesSection"));
    m_contentLayout->addWidget(m_newFeaturesSection);

    m_relatedSection = new QWidget(m_content);
    m_relatedSection->setObjectName(QStringLiteral("RelatedSection"));
    auto *relatedLayout = new QVBoxLayout(m_relatedSection);
    relatedLayout->setContentsMargins(0, 0, 0, 0);
    relatedLayout->setSpacing(0);
    m_relatedCard = new SmallRecmmendCard(m_relatedSection);
    relatedLayout->addWidget(m_relatedCard);
    relatedLayout->addSpacing(40);
    // Stays out of the column until fillRelated has apps to show. The 40 pixel gap sits inside the
    // section, so it disappears with it.
    m_relatedSection->hide();
    m_contentLayout->addWidget(m_relatedSection);

    // A nested layout reserves the place for the lower sections ahead of the closing stretch, so
    // widgets added to it later still land above that stretch.
    m_lowerSections = new QVBoxLayout;
    m_lowerSections->setContentsMargins(0, 0, 0, 0);
    m_lowerSections->setSpacing(0);
    m_contentLayout->addLayout(m_lowerSections);
    m_contentLayout->addStretch(1);
    initLowerSections();
}

void InfoWidget::initStyle()
{
    QPalette more = m_descriptionMore->palette();
    more.setBrush(QPalette::All, QPalette::ButtonText, QColor(QStringLiteral("#0080FF")));
    m_descriptionMore->setPalette(more);
}

// Runs once from the constructor. Besides the connections, it gives the header its first width,
// before any resize event has arrived.
void InfoWidget::initConnect()
{
    connect(m_bundleButtons, &AppBundleButtonBox::buttonClicked, this, &InfoWidget::onBundleComboxSelect,
            Qt::UniqueConnection);
    connect(m_downloadBtn, &AppControlBaseWidget::sig_AppInfoChanged, this, &InfoWidget::handleBriefInfoDisPlay);
    connect(m_header, &TitleWidget::sigMouseWheelRolled, this, &InfoWidget::slotMouseWheelRolled);
    connect(m_screenshotStrip, &BannerDoubleCard::imageClickUrl, this, &InfoWidget::onPicClick);
    connect(m_descriptionMore, &QAbstractButton::clicked, this, &InfoWidget::onIntroLinkBtnClick);
    connect(m_newFeaturesMore, &QAbstractButton::clicked, this, &InfoWidget::onNewIntroLinkBtnClick);
    connect(m_content, &TopWidget::widgetSizeChange, this, &InfoWidget::onTextEditSizeChange);
    connect(m_descriptionText, &ExpandableTextEdit::statusChanged, this,
            &InfoWidget::onIntroWidgetReceiveStatusChanged);
    connect(m_newFeaturesText, &ExpandableTextEdit::statusChanged, this,
            &InfoWidget::onNewIntroWidgetReceiveStatusChanged);
    // The service is a shared singleton, so this signal can also carry replies to other requests.
    // The slot filters them by id and address.
    connect(CSingleton<CServicesInterfaceEx>::getInstace(), &CServicesInterfaceEx::sigReplyNavInfoTabPageData, this,
            &InfoWidget::onSigReplyAppDetailPageData);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &InfoWidget::slotScrollBarValueChanged);
    connect(m_scrollArea->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &InfoWidget::slotHorizontalScrollBarValueChanged);
    connect(m_switchButton, &QAbstractButton::clicked, this, &InfoWidget::slot_switchVersionAndName);
    connect(m_copyButton, &QAbstractButton::clicked, this, &InfoWidget::copyPackageName);
    initCommentConnect();
    fitHeader();
}

// Computes the text colours from this widget's ink at different strengths, such as 0.85 for main
// text and 0.45 for secondary text. The results are fixed colours, so changeEvent calls this again
// when the palette changes.
void InfoWidget::applyColours()
{
    CardParts::setInkText(m_nameLabel, this, 0.85);
    CardParts::setInkText(m_summaryLabel, this, 0.85);
    CardParts::setInkText(m_downloadsLabel, this, 0.45);
    CardParts::setInkText(m_starsText, this, 0.45);
    CardParts::setInkText(m_typesLabel, this, 0.85);
    // The line under the header: a faint stroke of the ink, not the ink itself.
    CardParts::setInkText(m_line, this, 0.1);
    for (ApplicationTextLabel *title : std::as_const(m_titles))
        CardParts::setInkText(title, this, 0.45);
    for (InfoToolTipTextLabel *value : std::as_const(m_values))
        CardParts::setInkText(value, this, 0.85);
    CardParts::setInkText(m_packageNameLabel, this, 0.85);
    CardParts::setInkText(m_askCountLabel, this, 0.25);
    for (ExpandableTextEdit *text : {m_descriptionText, m_newFeaturesText}) {
        QPalette colours = text->palette();
        colours.setBrush(QPalette::All, QPalette::Text, inkColour(this, 0.85));
        // A transparent base lets the page background show through the text boxes in light and
        // dark themes alike.
        colours.setBrush(QPalette::All, QPalette::Base, Qt::transparent);
        text->setPalette(colours);
    }
    applyLowerColours();
}

// The check on the description text guards against a palette change that arrives before the
// content is built, when applyColours would have nothing to colour.
void InfoWidget::changeEvent(QEvent *event)
{
    PageItem::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_descriptionText)
        applyColours();
}

// The header is in no layout, so its width is set by hand here. Below TopWidget::kMinimumWidth it
// stops shrinking, and slotHorizontalScrollBarValueChanged slides it along with the column
// instead.
void InfoWidget::fitHeader()
{
    m_header->resize(qMax(width(), TopWidget::kMinimumWidth), kHeaderHeight);
}

// Announces the loading state before sending the request, so listeners see it ahead of any result.
// Calling this again replaces both the address and the id, which makes a late reply to the earlier
// request fail the check in onSigReplyAppDetailPageData.
void InfoWidget::setParam(const QString &address)
{
    m_address = address;
    PerformanceLogManager::startRequestPage(address);
    emitLoadComplete(StoreService::Loading, address, QString());
    CServicesInterfaceEx *client = CSingleton<CServicesInterfaceEx>::getInstace();
    // The address decides which service call is used: one containing "app_detail_info" asks for
    // item details, any other goes through the navigation page call. Both return an id that is
    // matched against the same reply signal.
    if (address.contains(QLatin1String("app_detail_info")))
        m_requestId = client->getManagerPageItemDetils(address);
    else
        m_requestId = client->getNavInfoTabPageAsyn(address, 1, 5);
}

QString InfoWidget::getParam()
{
    return m_address;
}

void InfoWidget::onShow()
{
}

// Turns one reply into page content and a final loading state. A reply for another request, or one
// arriving during destruction, is dropped without emitting anything. A status that is neither
// success nor bad reply keeps the initial LoadError.
void InfoWidget::onSigReplyAppDetailPageData(qulonglong id, StoreService::ServicesInterface status, QString uri,
                                             StoreService::Business_Page page)
{
    if (id != m_requestId || uri != m_address || !m_alive)
        return;
    PerformanceLogManager::finishPageDataParse(uri);
    StoreService::LoadingState state = StoreService::LoadError;
    if (status == StoreService::ServicesSuccess) {
        // A successful transfer is not enough: the state stays an interface error until a card of
        // a supported type turns up, so an empty card list ends as an error too.
        state = StoreService::LoadInterfaceError;
        // The first supported card wins. With types 3, 16 and 8 in that order, 3 is skipped, 16
        // opens the embedded page and the loop stops before reaching 8.
        for (const StoreService::_CardDetailInfo &info : std::as_const(page.datas)) {
            const int type = info.card_def.card_type;
            if (type == 8) {
                state = StoreService::LoadSuccess;
                updateInfo(info.detailsPage);
                setFeedBackVisible(true);
                break;
            }
            if (type == 16) {
                state = StoreService::LoadSuccess;
                showEmbeddedCardPage(page);
                setFeedBackVisible(false);
                break;
            }
        }
    } else if (status == StoreService::ServicesBadReply) {
        state = StoreService::LoadInterfaceError;
        qCWarning(logMain) << "GetAppDetailPage InterfaceError";
    } else {
        qCWarning(logMain) << "GetAppDetailPage LoadError";
    }
    // Sent after the widgets are filled, so a listener that reveals the page on success finds the
    // content in place. Failures pass through here as well and also end the performance
    // measurement.
    emitLoadComplete(state, uri, QString());
    PerformanceLogManager::finishPageLoad(uri);
}

// Builds the embedded page once; a later reply of this kind leaves the existing one untouched. The
// new page becomes index 1 because the column page already holds index 0.
void InfoWidget::showEmbeddedCardPage(const StoreService::_Business_Page &page)
{
    if (m_cardPage)
        return;
    m_cardPage = new IndexWidget(this);
    m_cardPage->loadPage(page);
    m_stack->addWidget(m_cardPage);
    m_stack->setCurrentIndex(1);
}

// Fills the whole page from one card. The copy into m_card precedes everything else because the
// fill methods take no arguments and read it. handleButtonBox must run before
// handleButtonBoxButton, which searches the bundle list built there.
void InfoWidget::updateInfo(const StoreService::_DetailsPage_Card &card)
{
    if (!m_alive)
        return;
    m_card = card;
    fillHeader();
    m_downloadBtn->setAppData(CardParts::detailApplication(m_card));
    handleButtonBox();
    handleButtonBoxButton();
    fillScreenshots();
    fillTexts();
    fillRelated();
    loadLowerSections();
    m_icon->setFocus();
    // Queued, so the resize runs from the event loop after the current reply has been handled. The
    // method is looked up by name, so renaming thisResize breaks this call at run time without a
    // compile error.
    QMetaObject::invokeMethod(this, "thisResize", Qt::QueuedConnection);
}

void InfoWidget::fillHeader()
{
    m_icon->setImage(m_card.icon_url, QSize(0, 0));
    m_nameLabel->setText(m_card.name);
    m_summaryLabel->setText(m_card.brief_info);
    m_downloadsLabel->setText(tr("%1 downloads").arg(Utils::transDownloadCount(m_card.down_count)));
    // The width is fixed to the measured text, so it has to be measured again whenever the text
    // changes; otherwise a longer count would be cut off. The star text below works the same way.
    m_downloadsLabel->setFixedWidth(CardParts::textWidth(m_downloadsLabel, m_downloadsLabel->text()));
    const int score = m_card.score_info.totalScore;
    m_headerStars->setHighlightCount(score);
    m_starsText->setText(score == 1 ? tr("1 star") : tr("%n stars", "", score));
    m_starsText->setFixedWidth(CardParts::textWidth(m_starsText, m_starsText->text()));

    // Removes the tags of a previously shown app. Deleting a widget also takes it out of its
    // layout, so the closing stretch is left in place for the insertions below.
    qDeleteAll(m_tags);
    m_tags.clear();
    for (const StoreService::_AppTagInfo &tag : std::as_const(m_card.appTagInfos)) {
        auto *label = new TagsLabel(m_header);
        label->setData(tag);
        connect(label, &TagsLabel::clicked, this, [](const QString &uri) { CardParts::openPage(uri); });
        // Before the row's closing stretch.
        m_tagRow->insertWidget(m_tagRow->count() - 1, label);
        m_tags.append(label);
    }
}

// Derives the version switch from the app's bundles: the recommended mode, the combo entries, the
// enabled buttons and the label beside them. An app without bundles is handled as one with a
// single mode, its own.
void InfoWidget::handleButtonBox()
{
    m_recommendedMode = -1;
    m_bundleList = m_card.bundle_apps;
    if (!m_bundleList.isEmpty()) {
        // Read before sorting, because the server's first entry is the recommended one. For modes
        // 2, 0, 1 the recommendation comes from 2, although the sorted list starts with 0.
        m_recommendedMode = CardParts::knownPackageMode(m_bundleList.first().package_mode);
        // Stable: variants of one mode keep the server's order.
        std::stable_sort(m_bundleList.begin(), m_bundleList.end(),
                         [](const StoreService::_BundleApp &a, const StoreService::_BundleApp &b) {
                             return a.package_mode < b.package_mode;
                         });
    }
    m_bundleCombo->clear();
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        switch (bundle.package_mode) {
        case 0: m_bundleCombo->addItem(tr("ZEL Version"), bundle.uri); break;
        case 1: m_bundleCombo->addItem(tr("Windows Version"), bundle.uri); break;
        case 2: m_bundleCombo->addItem(tr("Android Version"), bundle.uri); break;
        default: break;
        }
    }
    // Collects each mode once, after mapping it with knownPackageMode. The app's own mode is added
    // even if no bundle carries it, so the list is not empty below.
    QList<int> modes;
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        if (!modes.contains(CardParts::knownPackageMode(bundle.package_mode)))
            modes.append(CardParts::knownPackageMode(bundle.package_mode));
    }
    if (!modes.contains(CardParts::knownPackageMode(m_card.package_mode)))
        modes.append(CardParts::knownPackageMode(m_card.package_mode));
    for (int mode = 0; mode <= 2; ++mode) {
        if (!modes.contains(mode))
            m_bundleButtons->setDisabled(mode);
    }
    // With a single mode there is nothing to choose or recommend, so the recommendation goes back
    // to -1. This has to happen before setRecommended is called further down.
    if (modes.size() == 1) {
        m_bundleButtons->setUnique(true);
        m_switchLeft->setCurrentWidget(m_typesLabel);
        m_recommendedMode = -1;
    } else {
        m_switchLeft->setCurrentWidget(m_packageModeHelp);
    }
    m_bundleButtons->setRecommended(m_recommendedMode);
    m_packageModeHelp->setPopUpWidgetPackageModeList(modes);
}

// Marks the version currently shown. If no bundle has the app's mode, the combo box keeps its
// current entry, while the buttons are still given that mode.
void InfoWidget::handleButtonBoxButton()
{
    for (int i = 0; i < m_bundleList.size(); ++i) {
        if (m_bundleList.at(i).package_mode == m_card.package_mode) {
            m_bundleCombo->setCurrentIndex(i);
            break;
        }
    }
    m_bundleButtons->setSelected(m_card.package_mode);
}

// Opens the page of the bundle with the chosen mode through the router. Nothing happens if there
// is no router or no bundle matches.
void InfoWidget::onBundleComboxSelect(int mode)
{
    UrlManager *router = UrlManager::instance();
    if (!router)
        return;
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        if (bundle.package_mode == mode)
            router->createPage(bundle.uri, PageNotKept, nullptr, true, StoreService::_WebGameInfo());
    }
}

void InfoWidget::fillScreenshots()
{
    // Keeps the list the strip returns, because onPicClick passes it to the viewer together with
    // the clicked index. The two must refer to the same list for the right picture to open.
    m_screenshots = m_screenshotStrip->showScreenshots(m_card.screenshots);
    m_screenshotSection->setVisible(!m_screenshots.isEmpty());
}

// Wraps the related apps in a locally built card description for the small card widget. An empty
// list hides the section, which also clears away what an earlier app had shown.
void InfoWidget::fillRelated()
{
    if (m_card.related_recommend_apps.isEmpty()) {
        m_relatedSection->hide();
        return;
    }
    const bool youngster = Utils::getBIsYoungster();
    StoreService::_Hot_Recommendation_Small_Card related;
    // A reference into related, so the assignments below fill the structure itself, and both
    // arguments of updateData describe the same header.
    StoreService::_CardType &header = related.card_def;
    header.card_type = 4;
    header.max_rows = 1;
    header.name = tr("Related Apps");
    header.fontSize = youngster ? 24 : 20;
    // No colour of its own outside the youngster layout: the window's ink,
    // black on a light window, which still reads on a dark one.
    header.fontColor = youngster ? QStringLiteral("#FF5681") : QString();
    header.iconUrl = youngster ? QStringLiteral(":/images/EducationCenter/titleicons/applications.svg") : QString();
    header.img_direction = 0;
    header.is_show_order = -1;
    header.supportPageTurning = 0;
    related.datas = m_card.related_recommend_apps;
    m_relatedCard->updateData(header, &related);
    m_relatedSection->show();
}

// The clicked pixmap is not needed: the viewer gets the list of screenshots and the index to start
// from.
void InfoWidget::onPicClick(QPixmap pixmap, int index)
{
    Q_UNUSED(pixmap)
    m_imageViewer->open(m_screenshots, index);
}

// A new height changes what is visible without moving the scroll bar, so the scroll handler is
// called here with the current value. The header needs fitting by hand because no layout does it.
void InfoWidget::resizeEvent(QResizeEvent *event)
{
    slotScrollBarValueChanged(m_scrollArea->verticalScrollBar()->value());
    fitHeader();
    PageItem::resizeEvent(event);
    setInfoResizeText();
    centreFloatingMessages();
}

// Grows the page by one pixel each way, for example from 800x600 to 801x601. Resizing to the same
// size would send no resize event, and resizeEvent is what refits the texts to the newly loaded
// data.
void InfoWidget::thisResize()
{
    resize(width() + 1, height() + 1);
}

// Reached from both scrolling and resizing. It emits the back-to-top state on each call, even when
// unchanged, and then passes the position on to the comment paging check.
void InfoWidget::slotScrollBarValueChanged(int value)
{
    const bool visible = PageScrolling::wantsBackToTop(m_content->height(), height(), value);
    m_backToTopVisible = visible;
    Q_EMIT sigBackToTopVisible(visible);
    checkNextCommentPage(value);
}

void InfoWidget::slotHorizontalScrollBarValueChanged(int value)
{
    // Moves the header against the scroll value to keep it aligned with the column: at value 120
    // its left edge is at -120. The vertical position stays 0, so it remains at the top.
    m_header->move(-value, 0);
}

// The header covers part of the viewport, so a wheel turn over it is forwarded there to scroll the
// column. sendEvent delivers at once and does not take ownership of the event.
void InfoWidget::slotMouseWheelRolled(QWheelEvent *event)
{
    if (event)
        QCoreApplication::sendEvent(m_scrollArea->viewport(), event);
}

void InfoWidget::slotBackToTopClicked()
{
    m_scrollArea->verticalScrollBar()->backToTop();
}
