/*
 * Shows the head of an application's detail page: a title strip with icon, texts, tags, package
 * selectors and install button, and a body that is built and filled in separate steps. updateData
 * copies the record into m_record first, and the title, the button's data and the selectors are
 * then derived from that copy. Choosing another package mode or format does not alter the card but
 * opens the page of the matching variant, looked up in m_bundleList, the sorted list that
 * updateButtonBox prepares. The strip can be moved out of the card, so its colours are handled
 * apart from the body's.
 */
#include "cards/detailpagebaseinfocard.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/appbundlebutton.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/applicationtextlabel.h"
#include "controls/apptypebutton.h"
#include "controls/downloadbtn.h"
#include "controls/imageitem.h"
#include "controls/imageviewer.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scorecontainer.h"
#include "controls/tagslabel.h"
#include "display/utils_display.h"
#include "routing/urlmanager.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Differs from CardParts::openPage in the router's fourth argument, true here and false there, so
// the two are not interchangeable.
void openVariant(const QString &uri)
{
    if (UrlManager *router = UrlManager::instance())
        router->createPage(uri, PageNotKept, nullptr, true, StoreService::_WebGameInfo());
}

} // namespace

DetailPageBaseInfoCard::DetailPageBaseInfoCard(QWidget *parent)
    : BaseCard(parent)
{
    setAccessibleName(QStringLiteral("DetailPageBaseInfoCard"));
    // Owned by the card until the card page takes it; never shown here.
    m_titleWidget = new QWidget(this);
    m_titleWidget->setObjectName(QStringLiteral("DetailPageTitleWidget"));
    m_titleWidget->hide();
    m_icon = new ImageItem(m_titleWidget);
    m_nameLabel = CardParts::makeTextLabel(m_titleWidget, true, 24);
    m_descriptionLabel = CardParts::makeTextLabel(m_titleWidget, false, 14);
    m_downloadsLabel = CardParts::makeTextLabel(m_titleWidget, false, 12);
    m_stars = new scoreContainer(m_titleWidget, false, 0, 5);
    m_starsText = CardParts::makeTextLabel(m_titleWidget, false, 12);
    m_bundleButtons = new AppBundleButtonBox(m_titleWidget);
    m_typeButton = new AppTypeButton(m_titleWidget);
    m_packageModeHelp = new AppPackageModeHelpWidget(m_titleWidget);
    m_downloadBtn = new DownloadBtn(m_titleWidget);
    // The strip's widgets have to exist by now: initUI puts them into layouts and initConnections
    // connects their signals.
    initUI();
    initConnections();
}

DetailPageBaseInfoCard::~DetailPageBaseInfoCard()
{
    // Deleting a null pointer does nothing, so this also holds when no viewer was made.
    delete m_imageViewer;
}

StoreService::_DetailsPage_Card DetailPageBaseInfoCard::record() const
{
    return m_record;
}

QWidget *DetailPageBaseInfoCard::titleWidget() const
{
    return m_titleWidget;
}

StoreService::_AppBriefInfo DetailPageBaseInfoCard::appData() const
{
    // Read from the download button, not built again from m_record, so it is the data the button
    // works with now.
    return m_downloadBtn->appData();
}

QList<StoreService::_BundleApp> DetailPageBaseInfoCard::bundleList() const
{
    return m_bundleList;
}

void DetailPageBaseInfoCard::initUI()
{
    initTitleWidget2();
    initBaseInfoWidget();
}

void DetailPageBaseInfoCard::initTitleWidget2()
{
    m_titleWidget->setFixedHeight(160);
    // A plain child widget paints no background by itself; without this, whatever lies behind the
    // strip would show through.
    m_titleWidget->setAutoFillBackground(true);
    auto *shadow = new QGraphicsDropShadowEffect(m_titleWidget);
    // A tenth of full opacity: 0.1 * 255 = 25.5, rounded to 26.
    shadow->setColor(QColor(0, 0, 0, qRound(0.1 * 255)));
    shadow->setOffset(0, 5);
    shadow->setBlurRadius(20);
    m_titleWidget->setGraphicsEffect(shadow);
    // The card's own changeEvent hears only of the card's palette, so the strip needs this filter
    // to report its own.
    m_titleWidget->installEventFilter(this);

    auto *layout = new QHBoxLayout(m_titleWidget);
    layout->setContentsMargins(40, 16, 40, 40);
    layout->setSpacing(24);
    layout->setAlignment(Qt::AlignTop);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 0);
    iconColumn->setSpacing(0);
    iconColumn->setAlignment(Qt::AlignTop);
    iconColumn->addSpacing(8);
    m_icon->setFixedSize(96, 96);
    m_icon->setRadius(20);
    iconColumn->addWidget(m_icon);

    auto *textColumn = new QVBoxLayout;
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    textColumn->setAlignment(Qt::AlignTop);

    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(20);
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    firstRow->addWidget(m_nameLabel, 1, Qt::AlignLeft);
    auto *packageBox = new QWidget(m_titleWidget);
    auto *packageRow = new QHBoxLayout(packageBox);
    packageRow->setContentsMargins(0, 0, 0, 0);
    packageRow->setSpacing(0);
    // The three selectors move into one box, which keeps them together at the right end of the
    // name's row.
    m_packageModeHelp->setParent(packageBox);
    m_bundleButtons->setParent(packageBox);
    m_typeButton->setParent(packageBox);
    packageRow->addWidget(m_packageModeHelp);
    packageRow->addSpacing(8);
    packageRow->addWidget(m_bundleButtons);
    packageRow->addSpacing(8);
    packageRow->addWidget(m_typeButton);
    // Taken after the selectors are in the row, so the size hint includes them and the box grows
    // no taller than they need.
    packageBox->setMaximumHeight(packageRow->sizeHint().height());
    firstRow->addWidget(packageBox, 0, Qt::AlignRight);

    auto *secondRow = new QHBoxLayout;
    secondRow->setSpacing(20);
    auto *infoBlock = new QVBoxLayout;
    infoBlock->setSpacing(1);
    infoBlock->setAlignment(Qt::AlignTop);
    m_descriptionLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    infoBlock->addWidget(m_descriptionLabel);
    auto *statistics = new QHBoxLayout;
    statistics->setSpacing(0);
    statistics->setAlignment(Qt::AlignLeft);
    m_downloadsLabel->setFixedHeight(18);
    m_starsText->setFixedHeight(18);
    statistics->addWidget(m_downloadsLabel);
    statistics->addSpacing(20);
    statistics->addWidget(m_stars);
    statistics->addSpacing(8);
    statistics->addWidget(m_starsText);
    infoBlock->addLayout(statistics);
    // Kept as a member because fillTitle puts a new set of tags into it for each record.
    m_tagRow = new QHBoxLayout;
    m_tagRow->setContentsMargins(0, 0, 0, 0);
    m_tagRow->setSpacing(8);
    m_tagRow->setAlignment(Qt::AlignLeft);
    infoBlock->addLayout(m_tagRow);
    secondRow->addLayout(infoBlock, 1);
    auto *buttonBlock = new QVBoxLayout;
    buttonBlock->setContentsMargins(0, 8, 0, 0);
    buttonBlock->addWidget(m_downloadBtn, 0, Qt::AlignRight);
    secondRow->addLayout(buttonBlock);

    textColumn->addLayout(firstRow);
    textColumn->addLayout(secondRow);
    textColumn->addSpacing(4);

    layout->addLayout(iconColumn);
    layout->addLayout(textColumn);
    applyTitleColours();
}

// The ink is computed from the strip, not from the card, because the strip may be placed in
// another parent with a palette of its own.
void DetailPageBaseInfoCard::applyTitleColours()
{
    CardParts::setInkText(m_nameLabel, m_titleWidget, 0.85);
    CardParts::setInkText(m_descriptionLabel, m_titleWidget, 0.85);
    CardParts::setInkText(m_downloadsLabel, m_titleWidget, 0.45);
    CardParts::setInkText(m_starsText, m_titleWidget, 0.45);
}

void DetailPageBaseInfoCard::initConnections()
{
    connect(m_bundleButtons, &AppBundleButtonBox::buttonClicked, this,
            &DetailPageBaseInfoCard::slotAppBundleButtonClicked);
    connect(m_typeButton, &AppTypeButton::notifySelectPackageType, this,
            &DetailPageBaseInfoCard::slotAppPackageTypeClicked);
    connect(m_downloadBtn, &AppControlBaseWidget::sig_AppInfoChanged, this,
            &DetailPageBaseInfoCard::slotAppBriefInfoChanged);
    initBodyConnections();
}

bool DetailPageBaseInfoCard::eventFilter(QObject *watched, QEvent *event)
{
    // The strip lives in the card page once pinned: it hears palette changes there.
    if (watched == m_titleWidget && event->type() == QEvent::PaletteChange)
        applyTitleColours();
    return BaseCard::eventFilter(watched, event);
}

void DetailPageBaseInfoCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    // A palette change can come before the body is built, hence the test of m_infoStrip. The
    // strip's texts are not touched here; eventFilter looks after them.
    if (event->type() == QEvent::PaletteChange && m_infoStrip)
        applyBodyColours();
}

void DetailPageBaseInfoCard::updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data)
{
    // The type number is the only sign that data really is a detail record: the static_cast below
    // checks nothing at run time, so this test has to stay in front of it.
    if (Utils::getBAppIsFinished() || !data || cardType.card_type != 34)
        return;
    m_cardType = cardType;
    // A copy of the whole record, so the card does not read data again after this call. It has to
    // come before the steps below, which work from m_record.
    m_record = *static_cast<const StoreService::_DetailsPage_Card *>(data);
    fillTitle();
    queryUrgeInfo();
    m_downloadBtn->setAppData(applicationRecord());
    // The empty text clears a note left by an earlier record when this one has no in-app payment.
    m_downloadBtn->rightControlWidget()->setInstallInfoLabelText(
        m_record.inAppPayment != 0 ? tr("In-App Purchase") : QString());
    updateButtonBox();
    fillBody();
}

void DetailPageBaseInfoCard::fillTitle()
{
    m_icon->setImage(m_record.icon_url, QSize(0, 0));
    m_nameLabel->setText(m_record.name);
    // Keeps part of the name readable when the selectors take most of the row.
    m_nameLabel->setMinimumWidth(120);
    m_descriptionLabel->setText(m_record.brief_info);
    m_downloadsLabel->setText(tr("%1 downloads").arg(Utils::transDownloadCount(m_record.down_count)));
    // Limited to the text's own width so that the stars follow right behind it. It has to be
    // measured after setText, and again for each new text.
    m_downloadsLabel->setMaximumWidth(CardParts::textWidth(m_downloadsLabel, m_downloadsLabel->text()));
    const int score = m_record.score_info.totalScore;
    m_stars->setHighlightCount(score);
    // Exactly 1 has its own wording; other counts, 0 included, go through the plural form.
    m_starsText->setText(score == 1 ? tr("1 star") : tr("%n stars", "", score));
    m_starsText->setMaximumWidth(CardParts::textWidth(m_starsText, m_starsText->text()));

    // Tags of the previous record are deleted first, which also takes them out of the row;
    // otherwise each update would add another set. The list is cleared next because its pointers
    // are dangling by then.
    qDeleteAll(m_tags);
    m_tags.clear();
    for (const StoreService::_AppTagInfo &tag : std::as_const(m_record.appTagInfos)) {
        auto *label = new TagsLabel(m_titleWidget);
        label->setData(tag);
        connect(label, &TagsLabel::clicked, this, [](const QString &uri) { CardParts::openPage(uri); });
        m_tagRow->addWidget(label);
        m_tags.append(label);
    }
}

StoreService::_AppBriefInfo DetailPageBaseInfoCard::applicationRecord() const
{
    return CardParts::detailApplication(m_record);
}

// Works out which package modes and formats the selectors offer. With a record of mode 0 and
// variants of modes 0 and 2, modes becomes 0 and 2 and the button of mode 1 is disabled.
void DetailPageBaseInfoCard::updateButtonBox()
{
    m_bundleList = m_record.bundle_apps;
    // Stable: variants of one mode keep the server's order, which decides
    // the variant a mode's button opens.
    std::stable_sort(m_bundleList.begin(), m_bundleList.end(),
                     [](const StoreService::_BundleApp &a, const StoreService::_BundleApp &b) {
                         return a.package_mode < b.package_mode;
                     });
    // Read from the record's unsorted list, where the server's first variant is the recommended
    // one. For variants of modes 1, 0, 2 this gives 1, while the sorted list begins with 0.
    const int recommended = m_record.bundle_apps.isEmpty() ? 0 : m_record.bundle_apps.first().package_mode;

    QList<int> modes;
    // Each mode is listed once, and a mode outside 0 to 2 counts as 0.
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        if (!modes.contains(CardParts::knownPackageMode(bundle.package_mode)))
            modes.append(CardParts::knownPackageMode(bundle.package_mode));
    }
    // The application's own mode is added even if no variant names it, so its button is not
    // disabled, for instance when the variant list is empty.
    if (!modes.contains(CardParts::knownPackageMode(m_record.package_mode)))
        modes.append(CardParts::knownPackageMode(m_record.package_mode));
    for (int mode = 0; mode <= 2; ++mode) {
        if (!modes.contains(mode))
            m_bundleButtons->setDisabled(mode);
    }
    m_bundleButtons->setRecommended(recommended);
    m_bundleButtons->setSelected(m_record.package_mode);
    m_packageModeHelp->setPopUpWidgetPackageModeList(modes);

    QList<int> formats;
    // Only formats of the mode on display are offered, each once. The modes are compared as the
    // record gives them, without knownPackageMode.
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        if (bundle.package_mode == m_record.package_mode && !formats.contains(bundle.pkgInstallMode))
            formats.append(bundle.pkgInstallMode);
    }
    // The current format has to be in the menu, since it is selected right after.
    if (!formats.contains(m_record.pkgInstallMode))
        formats.append(m_record.pkgInstallMode);
    m_typeButton->setAppTypeMenu(formats);
    m_typeButton->setCurrentPackageType(m_record.pkgInstallMode);
}

void DetailPageBaseInfoCard::slotAppBundleButtonClicked(int packageMode)
{
    QString uri;
    // The first variant of the mode with install mode 2 wins; without one, the last variant of the
    // mode is used. For install modes 0, 2, 1 in that order the second is opened, for 0, 1 also
    // the second, there being no 2. If nothing matches, the address stays empty.
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        if (bundle.package_mode != packageMode)
            continue;
        uri = bundle.uri;
        if (bundle.pkgInstallMode == 2)
            break;
    }
    openVariant(uri);
}

void DetailPageBaseInfoCard::slotAppPackageTypeClicked(int packageType)
{
    // The page on display already shows this format, so there is nothing to open.
    if (packageType == m_record.pkgInstallMode)
        return;
    for (const StoreService::_BundleApp &bundle : std::as_const(m_bundleList)) {
        // The first match is taken, so among equal variants the server's order decides. Unlike the
        // mode buttons, a format without a match opens nothing.
        if (bundle.pkgInstallMode == packageType && bundle.package_mode == m_record.package_mode) {
            openVariant(bundle.uri);
            return;
        }
    }
}
