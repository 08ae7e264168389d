/*
 * Builds a page heading and, in multi-select mode, keeps one selection for several cards.
 * updateData fixes the mode first, because the row, the title and the height depend on it;
 * insertBaseData then connects cards, whose signals feed the handlers here. m_selectedApps and
 * m_selectCounts change together and hold the same packages, while m_enabledPackages lists those
 * that can be ticked. The title box, the count and the button are derived from these. A click on
 * the title box goes the other way: selectAll passes it to the cards, and their signals bring the
 * result back.
 */
#include "cards/pagetitlecard.h"

#include "cards/installationnecessarycard.h"
#include "common/performancelogmanager.h"
#include "common/utils.h"
#include "controls/cardtitle.h"
#include "controls/custompushbutton.h"
#include "display/utils_display.h"
#include "process/installgate.h"

#include <rvk/widget/dlabel.h>

#include <QCheckBox>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>

#include <algorithm>

PageTitleCard::PageTitleCard(QWidget *parent)
    : BaseCard(parent)
    , m_cardTitle(new CardTitle(this))
    , m_countLabel(new Rvk::Widget::DLabel(this))
    , m_installAllButton(new CustomPushButton(this))
{
    if (Utils::getBAppIsFinished())
        return;
    m_cardTitle->setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
}

PageTitleCard::~PageTitleCard() = default;

void PageTitleCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data)
        return;
    m_cardType = card;
    m_cardData = *static_cast<StoreService::_PageTitle_Card *>(data);
    m_isMultiSelect = m_cardData.enable_click_install != 0;
    // A plain heading without a name has nothing to show, so the card hides and no row is built.
    if (!m_isMultiSelect && m_cardData.name.isEmpty()) {
        setVisible(false);
        setNeedVisible(false);
        return;
    }
    m_isBoldTitle = m_cardData.font_width != 0;
    // Builds the layout and the connections, so it belongs to the first record; a later one goes
    // through updateDataWithOutInit, which leaves both alone.
    initUi();
    parseCardBaseData();

    // Read only after parseCardBaseData has given the title its data, so that the record's own
    // settings win. A font_width of 1 swaps in the bold font, while other values keep the title's
    // font; a font_size of 0 keeps the size already there.
    QFont font = m_cardTitle->font();
    if (m_cardData.font_width == 1)
        font = Utils::getBoldFont();
    if (m_cardData.font_size > 0)
        font.setPixelSize(m_cardData.font_size);
    m_cardTitle->setFont(font);

    int height = m_cardTitle->height();
    // The tallest part sets the height: a title of 28, a label of 15 and the button of 32 give 32
    // plus the card's own margins. The label and button are left out in plain mode, where they are
    // hidden.
    if (m_isMultiSelect)
        height = std::max({height, m_countLabel->height(), m_installAllButton->height()});
    const QMargins margins = contentsMargins();
    setFixedHeight(height + margins.top() + margins.bottom());
}

void PageTitleCard::updateDataWithOutInit(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    if (Utils::getBAppIsFinished() || !data)
        return;
    m_cardType = card;
    m_cardData = *static_cast<StoreService::_PageTitle_Card *>(data);
    parseCardBaseData();
}

void PageTitleCard::initUi()
{
    setAccessibleName(QStringLiteral("PageTitleCard"));
    m_installAllButton->setAccessibleName(QStringLiteral("PageTitleCardChildInstallAllButton"));
    if (m_isMultiSelect) {
        initConnection();
        initMultiselectUi();
    } else {
        initTitleUi();
    }
    // The page that pins the card above its content turns the shadow on
    // while that content is scrolled.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    QColor colour(Qt::black);
    colour.setAlphaF(0.1f);
    shadow->setColor(colour);
    shadow->setOffset(0, 5);
    shadow->setBlurRadius(20);
    setGraphicsEffect(shadow);
    shadow->setEnabled(false);
}

void PageTitleCard::initTitleUi()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(40, 0, 40, 0);
    row->addWidget(m_cardTitle);
    // These children are made in the constructor for either mode; unhidden, they would show in a
    // plain heading without a place in its layout.
    m_installAllButton->hide();
    m_countLabel->hide();
    m_cardTitle->getCheckBox()->hide();
}

void PageTitleCard::initMultiselectUi()
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(40, 0, 40, 0);
    row->addWidget(m_cardTitle);
    row->addStretch();
    row->addWidget(m_countLabel);
    row->addSpacing(16);
    row->addWidget(m_installAllButton);

    QFont labelFont = m_countLabel->font();
    labelFont.setPixelSize(12);
    m_countLabel->setFont(labelFont);
    refreshCount();

    m_installAllButton->setBackgroundFollowActiveColor(true);
    m_installAllButton->setFixedSize(110, 32);
    QFont buttonFont = Utils::getBoldFont();
    buttonFont.setPixelSize(14);
    m_installAllButton->setFont(buttonFont);
    m_installAllButton->setText(QObject::tr("Install All"));
    refreshButton();
}

void PageTitleCard::initConnection()
{
    connect(m_cardTitle, &CardTitle::sig_checkBoxClicked, this, &PageTitleCard::selectAll);
    connect(m_installAllButton, &QAbstractButton::clicked, this, &PageTitleCard::onInstallAllButtonClicked);
}

void PageTitleCard::parseCardBaseData()
{
    const StoreService::_CardType &header = m_cardType;
    // The header's size counts only when getBIsYoungster is true, otherwise the title gets 20. On
    // the first fill a positive font_size in the record then overrides either.
    const int size = Utils::getBIsYoungster() ? header.fontSize : 20;
    m_cardTitle->setData(header.iconUrl, m_cardData.name, size, QColor::fromString(header.fontColor), -1,
                         m_isMultiSelect, m_isBoldTitle);
    m_cardTitle->catAllButtonShow(!header.show_all_uri.isEmpty());
}

void PageTitleCard::insertBaseData(InstallationNecessaryCard *card)
{
    if (!m_isMultiSelect || !card)
        return;
    // A card goes in once: connections add up, so a card inserted twice would have each tick
    // counted twice.
    m_necessaryCards.append(card);
    connect(card, &InstallationNecessaryCard::itemSelected, this, &PageTitleCard::onItemClicked);
    connect(card, &InstallationNecessaryCard::allItemSelected, this, &PageTitleCard::onItemAllclieked);
    connect(card, &InstallationNecessaryCard::contentItemsCheckBoxEnableStatusChanged, this,
            &PageTitleCard::onContentItemsCheckBoxEnableStatusChanged);
    connect(card, &InstallationNecessaryCard::itemVisibleChanged, this, &PageTitleCard::onItemVisibleChanged);
    // This comes after the connections because the rows answer by signal; with direct connections
    // the selection and the enabled list are up to date when the call returns.
    card->checkItemVisible();
}

void PageTitleCard::selectAll(bool isSelect)
{
    // The loop runs over a copy, because the cards send signals while it runs and a handler that
    // changed the member list would otherwise disturb it.
    const QList<InstallationNecessaryCard *> cards = m_necessaryCards;
    for (InstallationNecessaryCard *card : cards)
        card->selectAll(isSelect);
}

QStringList PageTitleCard::selectedPackages() const
{
    return m_selectedApps.keys();
}

void PageTitleCard::refreshCheckBox()
{
    // Sizes are compared, not names, which relies on selected packages also being enabled ones.
    // With 3 enabled, 2 selected leave the box clear and 3 tick it; with none enabled it stays
    // clear, although 0 equals 0.
    const bool all = !m_enabledPackages.isEmpty() && m_selectedApps.size() == m_enabledPackages.size();
    m_cardTitle->getCheckBox()->setCheckState(all ? Qt::Checked : Qt::Unchecked);
}

void PageTitleCard::refreshCount()
{
    const int n = int(m_selectedApps.size());
    m_countLabel->setText(n == 1 ? QObject::tr("1 app selected") : QObject::tr("%n apps selected", "", n));
}

void PageTitleCard::refreshButton()
{
    m_installAllButton->setEnabled(!m_selectedApps.isEmpty());
}

void PageTitleCard::onItemClicked(bool isSelect, StoreService::_AppBriefInfo &info)
{
    const QString key = info.package_name;
    if (isSelect) {
        m_selectedApps.insert(key, info);
        // One count per ticked row: a package ticked in two rows stands at 2, the first clearing
        // takes it to 1 and keeps it selected, the second takes it to 0 and removes it from both
        // maps.
        m_selectCounts.insert(key, m_selectCounts.value(key, 0) + 1);
    } else if (m_selectCounts.contains(key)) {
        const int count = m_selectCounts.value(key) - 1;
        if (count <= 0) {
            m_selectedApps.remove(key);
            m_selectCounts.remove(key);
        } else {
            m_selectCounts.insert(key, count);
        }
    } else {
        // A clearing with no counted tick creates no entry, so counts do not go negative and the
        // next tick starts at 1.
        m_selectedApps.remove(key);
    }
    refreshCheckBox();
    refreshCount();
    refreshButton();
}

void PageTitleCard::onItemAllclieked(bool isSelect, QList<StoreService::_AppBriefInfo> &infolist)
{
    for (StoreService::_AppBriefInfo &info : infolist)
        onItemClicked(isSelect, info);
}

void PageTitleCard::onContentItemsCheckBoxEnableStatusChanged(QString packageName, bool isEnable)
{
    if (isEnable) {
        // The list holds a package once however many rows report it; a duplicate would raise its
        // size and keep refreshCheckBox from finding everything selected.
        if (!m_enabledPackages.contains(packageName))
            m_enabledPackages.append(packageName);
    } else {
        m_enabledPackages.removeAll(packageName);
    }
    refreshCheckBox();
}

void PageTitleCard::onItemVisibleChanged(bool isSelected, bool isVisible, StoreService::_AppBriefInfo &info)
{
    const QString key = info.package_name;
    if (isVisible) {
        // The package is listed before its tick is counted, so the refresh inside onItemClicked
        // already sees both.
        if (!m_enabledPackages.contains(key))
            m_enabledPackages.append(key);
        if (isSelected)
            onItemClicked(true, info);
    } else {
        // Only a ticked row counted for its package: an unticked one that
        // goes out of view leaves the other rows' selection as it is.
        if (isSelected)
            onItemClicked(false, info);
        // The count has been lowered by now. A package ticked in two rows stays enabled when the
        // first is hidden, at count 1, and leaves the list with the second, at 0.
        if (m_enabledPackages.contains(key) && m_selectCounts.value(key, 0) <= 0)
            m_enabledPackages.removeAll(key);
    }
    refreshCheckBox();
}

void PageTitleCard::onInstallAllButtonClicked()
{
    PerformanceLogManager::downloadAllButtonCliecked();
    if (m_installAllPending)
        return;
    // Set before the gate runs, so that an outcome delivered during the call is not overwritten
    // afterwards.
    m_installAllPending = true;
    // The number is fixed at the click, since the selection may change while the gate works.
    const int selected = int(m_selectedApps.size());
    // In key order; the gate leaves out what is under way, installed or
    // being removed, and announces once when something new starts.
    InstallGate::Request request = InstallGate::batch(m_selectedApps.values(), InstallGate::Send::Install);
    request.announce = InstallGate::Announce::Batch;
    request.skipUnderWay = true;
    request.skipRemoval = true;
    InstallGate::run(this, request, [this, selected](InstallGate::Outcome outcome) {
        // Any outcome frees the button for another click, but only these two are logged as
        // finished.
        m_installAllPending = false;
        if (outcome == InstallGate::Outcome::Sent || outcome == InstallGate::Outcome::NothingToSend)
            PerformanceLogManager::setDownloadAllFinish(selected);
    });
}
