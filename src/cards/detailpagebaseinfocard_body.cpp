// The body of the detail header card: the information strip, screenshots,
// official website, description and "New features".
#include "cards/bannerdoublecard.h"
#include "cards/cardparts.h"
#include "cards/cardresources.h"
#include "cards/detailinfostrip.h"
#include "cards/detailpagebaseinfocard.h"
#include "common/csingleton.h"
#include "common/logging.h"
#include "common/logtext.h"
#include "common/signalmanagersingleton.h"
#include "common/utils.h"
#include "common/weblinks.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/customiconbutton.h"
#include "controls/downloadbtn.h"
#include "controls/expandabletextbrowser.h"
#include "controls/imageviewer.h"
#include "controls/inapplinks.h"
#include "controls/plaintooltip.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "services/cwareloftfeedbackandreminderinterface.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Sizes are in pixels, not points, so the text keeps the same scale as the margins and icon sizes
// set in pixels below.
QFont regular(int px)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(px);
    return font;
}

} // namespace

// Builds the body column from top to bottom: the order of the addWidget and addSpacing calls is
// the order on screen. The widgets start without data, which fillBody and slotAppBriefInfoChanged
// put in later. It has to run before initBodyConnections and before either of those two, as they
// use the widgets without a null check.
void DetailPageBaseInfoCard::initBaseInfoWidget()
{
    CardResources::init();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_infoStrip = new DetailInfoStrip(this);
    layout->addWidget(m_infoStrip);

    m_screenshots = new BannerDoubleCard(false, this);
    m_screenshots->setPicClickIsBig();
    layout->addWidget(m_screenshots);
    layout->addSpacing(12);
    // Without a parent the viewer lies outside the card's object tree, so deleting the card's
    // children does not delete it.
    m_imageViewer = new ImageViewer;

    m_websiteRow = new QWidget(this);
    auto *websiteLayout = new QHBoxLayout(m_websiteRow);
    websiteLayout->setContentsMargins(40, 0, 40, 0);
    websiteLayout->setSpacing(4);
    websiteLayout->setAlignment(Qt::AlignLeft);
    auto *websiteIcon = new QLabel(m_websiteRow);
    websiteIcon->setFixedSize(16, 16);
    websiteIcon->setPixmap(QIcon(QStringLiteral(":/images/website.svg")).pixmap(16, 16));
    m_websiteCaption = new ApplicationTextLabel(tr("Official website:"), m_websiteRow);
    m_websiteCaption->setFont(regular(14));
    m_websiteCaption->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_websiteCaption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_websiteButton = new NoBearigCommandLinkButton(QString(), m_websiteRow);
    m_websiteButton->setFont(regular(14));
    websiteLayout->addWidget(websiteIcon);
    websiteLayout->addWidget(m_websiteCaption);
    websiteLayout->addWidget(m_websiteButton);
    // Starts hidden and stays so until fillBody meets a record whose website is not blank.
    m_websiteRow->hide();
    layout->addWidget(m_websiteRow);
    layout->addSpacing(8);

    m_descriptionContainer = new QWidget(this);
    auto *descriptionLayout = new QHBoxLayout(m_descriptionContainer);
    descriptionLayout->setContentsMargins(40, 0, 40, 0);
    m_descriptionBrowser = new ExpandableTextBrowser(m_descriptionContainer);
    descriptionLayout->addWidget(m_descriptionBrowser);
    layout->addWidget(m_descriptionContainer);

    m_newFeaturesContainer = new QWidget(this);
    auto *featuresLayout = new QVBoxLayout(m_newFeaturesContainer);
    featuresLayout->setContentsMargins(40, 40, 40, 0);
    featuresLayout->setSpacing(24);
    m_newFeaturesTitle = new CardTitle(m_newFeaturesContainer);
    // No colour: the window's ink, in either palette.
    m_newFeaturesTitle->setData(QString(), tr("New features"), Utils::getBIsYoungster() ? 24 : 20, QColor(), -1,
                                false, true);
    m_newFeaturesTitle->catAllButtonShow(false);
    m_newFeaturesBrowser = new ExpandableTextBrowser(m_newFeaturesContainer);
    featuresLayout->addWidget(m_newFeaturesTitle);
    featuresLayout->addWidget(m_newFeaturesBrowser);
    layout->addWidget(m_newFeaturesContainer);
    // Comes last because it uses the strip and the website caption made above. There is no DID
    // widget yet, so that branch is skipped here.
    applyBodyColours();
}

// Needs the widgets from initBaseInfoWidget: the strip is asked for its two buttons here, and
// initAskForUpdate takes its button and status label as well.
void DetailPageBaseInfoCard::initBodyConnections()
{
    connect(m_infoStrip->copyButton(), &QAbstractButton::clicked, this, &DetailPageBaseInfoCard::copyPackageName);
    connect(m_infoStrip->askButton(), &QAbstractButton::clicked, this,
            &DetailPageBaseInfoCard::slotAskForUpdateButtonClicked);
    connect(m_screenshots, &BannerDoubleCard::imageClickUrl, this, &DetailPageBaseInfoCard::slotScreenShotsClicked);
    connect(m_websiteButton, &QAbstractButton::clicked, this, &DetailPageBaseInfoCard::openWebsite);
    connect(m_descriptionBrowser, &ExpandableTextBrowser::heightChanged, this,
            &DetailPageBaseInfoCard::slotIntroduceTextBrowserHeightChanged);
    connect(m_newFeaturesBrowser, &ExpandableTextBrowser::heightChanged, this,
            &DetailPageBaseInfoCard::slotNewFeatureTextBrowserHeightChanged);
    initAskForUpdate();
}

// Can run again at any time, as it only sets colours on what exists. The DID widget comes with a
// record and may be missing, hence the null check; addDIDWidget calls this again once it has made
// one.
void DetailPageBaseInfoCard::applyBodyColours()
{
    m_infoStrip->applyColours(this);
    CardParts::setInkText(m_websiteCaption, this, 0.85);
    if (m_didWidget) {
        for (QWidget *part : m_didWidget->findChildren<QWidget *>())
            CardParts::setInkText(part, this, 0.85);
    }
}

// Expects m_record to be filled. A text of nothing but spaces counts as missing, but a text that
// is used goes in untrimmed.
void DetailPageBaseInfoCard::fillBody()
{
    fillScreenshots();
    if (!m_record.official_site.trimmed().isEmpty()) {
        m_websiteButton->setText(m_record.official_site);
        m_websiteRow->show();
    }
    if (!m_record.did.trimmed().isEmpty())
        addDIDWidget(m_record.did);
    // Server texts: only paragraphs, breaks and links of the client's own
    // scheme come through, and those open through InAppLinks.
    if (!m_record.desc_info.trimmed().isEmpty()) {
        m_descriptionBrowser->setText(Utils::escapeExternalLinkUrlText(m_record.desc_info));
        m_descriptionBrowser->show();
    } else {
        m_descriptionBrowser->hide();
    }
    if (!m_record.update_desc.trimmed().isEmpty()) {
        m_newFeaturesBrowser->setText(Utils::escapeExternalLinkUrlText(m_record.update_desc));
        m_newFeaturesContainer->show();
    } else {
        // The whole container is hidden, not just the browser, so that the "New features" title
        // does not stay behind without a text.
        m_newFeaturesContainer->hide();
    }
}

void DetailPageBaseInfoCard::fillScreenshots()
{
    // The list handed back replaces the record's own, because a click reports an index and
    // slotScreenShotsClicked opens the viewer on m_record.screenshots with it. With the list as it
    // was before the call, index 2 could mean another picture than the one clicked.
    m_record.screenshots = m_screenshots->showScreenshots(m_record.screenshots);
}

// Only the fixed word "DID" is laid out; the value itself appears as the tooltip of the row and of
// its help button.
void DetailPageBaseInfoCard::addDIDWidget(const QString &did)
{
    auto *widget = new QWidget(m_descriptionBrowser);
    widget->setToolTip(plainToolTip(did));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignLeft);
    auto *label = new QLabel(widget);
    label->setTextFormat(Qt::PlainText);
    label->setText(QStringLiteral("DID"));
    auto *help = new HelpWidget(widget);
    help->setToolTip(plainToolTip(did));
    row->addWidget(label);
    row->addWidget(help);
    // Set before applyBodyColours, which finds the new label and button through this member; the
    // other way round they would keep their default colours.
    m_didWidget = widget;
    applyBodyColours();
    m_descriptionBrowser->appendExtraWidget(widget);
}

// Starts from the version and size of the button's record and replaces both when the package has a
// local channel. Say channel b is local, the button's record has version 2.0 and lists only
// channel a, and the page's record lists b at 1.8: the strip then shows 1.8 with the size
// belonging to b. With no local channel it shows 2.0.
void DetailPageBaseInfoCard::slotAppBriefInfoChanged()
{
    const StoreService::_AppBriefInfo app = m_downloadBtn->appData();
    QString version = app.package_version;
    qint64 size = app.file_size;
    const QString channel =
        CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageChannelMapValue(m_record.package_name);
    if (!channel.isEmpty()) {
        // After an install the hub hands the button the daemon's latest
        // record, which may list no channels: the page's record still does.
        const QMap<QString, StoreService::_ChannelPkg> &channels =
            app.channelPkgMap.contains(channel) ? app.channelPkgMap : m_record.channelPkgMap;
        // A channel that neither map lists yields a default-constructed package, not an error.
        // Version and size are taken from the same entry, so the two cannot come from different
        // channels.
        const StoreService::_ChannelPkg package = channels.value(channel);
        version = package.pkgVer;
        size = package.pkgSize;
    }
    m_infoStrip->showValues(m_record, version, size);
    // New values alone bring no resize event, so the columns are fitted here for the width the
    // card already has.
    updateTypeWidgetWidth();
}

void DetailPageBaseInfoCard::updateTypeWidgetWidth()
{
    // Also right when called from resizeEvent: Qt has set the new width by the time that event
    // arrives.
    m_infoStrip->fitColumns(width());
}

void DetailPageBaseInfoCard::resizeEvent(QResizeEvent *event)
{
    updateTypeWidgetWidth();
    BaseCard::resizeEvent(event);
}

void DetailPageBaseInfoCard::copyPackageName()
{
    // The copied text is what ensurePackageName makes of the record's name, which need not equal
    // the raw field.
    QGuiApplication::clipboard()->setText(Utils::ensurePackageName(m_record.package_name));
}

// Works on the button's text, which fillBody took unchanged from the record, so the address
// checked is the one the user sees.
void DetailPageBaseInfoCard::openWebsite()
{
    // The address is the server's text: only an absolute web address goes to the desktop.
    const QString address = m_websiteButton->text();
    if (!WebLinks::isAbsoluteWebAddress(address)) {
        qCWarning(logMain()) << "Refused to open the official website, not a web address:" << LogText::cut(address);
        return;
    }
    // StrictMode turns off QUrl's tolerant correction, so the address is parsed as it was written
    // and checked.
    InAppLinks::openOnDesktop(QUrl(address, QUrl::StrictMode));
}

void DetailPageBaseInfoCard::slotScreenShotsClicked(QPixmap pixmap, int index)
{
    // The viewer works from the list and the index, so the clicked picture itself is not needed.
    // The index counts in the list fillScreenshots stored.
    Q_UNUSED(pixmap)
    m_imageViewer->open(m_record.screenshots, index);
}

void DetailPageBaseInfoCard::slotIntroduceTextBrowserHeightChanged(int height)
{
    // isVisible is also false while a parent is hidden, so height changes before the page shows
    // are left to the layout. Returning before the first emit keeps the pair whole: each false is
    // followed by a true.
    if (!m_descriptionContainer->isVisible())
        return;
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    Q_EMIT hub->setUpdatesEnabled(false, 250);
    // The container's layout has no margin above or below the browser, so the browser's height is
    // the container's height too.
    m_descriptionContainer->resize(m_descriptionContainer->width(), height);
    Q_EMIT hub->setUpdatesEnabled(true, 250);
}

void DetailPageBaseInfoCard::slotNewFeatureTextBrowserHeightChanged(int height)
{
    if (!m_newFeaturesContainer->isVisible())
        return;
    SignalManagerSingleton *hub = SignalManagerSingleton::getInstance();
    Q_EMIT hub->setUpdatesEnabled(false, 250);
    // The part of the container that is not browser: the top margin of 40, the title and the gap
    // of 24. With a title 30 high and a browser whose hint and height are both 200, the hint is
    // 294 and the rest 94; a new height of 260 then makes the container 354 high.
    const int rest = m_newFeaturesContainer->layout()->sizeHint().height() - m_newFeaturesBrowser->height();
    m_newFeaturesContainer->resize(m_newFeaturesContainer->width(), rest + height);
    Q_EMIT hub->setUpdatesEnabled(true, 250);
}
