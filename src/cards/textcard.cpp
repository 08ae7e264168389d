/*
 * Shows a heading and a block of rich text, and routes activated links through InAppLinks.
 * updateData() stores the header and the record, then updateUI() writes both labels from the
 * stored record. The labels exist from construction on, but the layout is installed only when the
 * application is not quitting, so a null layout() marks a card that must stay empty.
 */
#include "cards/textcard.h"

#include "common/utils.h"
#include "controls/inapplinks.h"
#include "controls/inkcolour.h"
#include "controls/tilecolours.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

TextCard::TextCard(QWidget *parent)
    : BaseCard(parent)
    , m_titleLabel(new QLabel(this))
    , m_contentLabel(new QLabel(this))
{
    // The labels are already made in the initialiser list, so titleLabel() and contentLabel()
    // return valid objects even for a card that stops here.
    if (Utils::getBAppIsFinished())
        return;
    initUI();
    initConnections();
}

TextCard::~TextCard() = default;

QLabel *TextCard::titleLabel() const
{
    return m_titleLabel;
}

QLabel *TextCard::contentLabel() const
{
    return m_contentLabel;
}

void TextCard::initUI()
{
    QFont title = Utils::getBoldFont();
    title.setPixelSize(20);
    m_titleLabel->setFont(title);
    m_titleLabel->setFixedHeight(30);
    m_titleLabel->setTextFormat(Qt::PlainText);

    QFont content = Utils::getRegularFont();
    content.setPixelSize(14);
    m_contentLabel->setFont(content);
    m_contentLabel->setWordWrap(true);
    // The text is escaped before it is shown: its only markup is what the
    // escape keeps and the links it makes.
    m_contentLabel->setTextFormat(Qt::RichText);
    m_contentLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse
                                            | Qt::LinksAccessibleByKeyboard);
    // With this switched on, QLabel would open links itself and not emit linkActivated, and
    // slotLinkActivated() would never run.
    m_contentLabel->setOpenExternalLinks(false);
    applyColours();

    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(17);
    layout->addWidget(m_contentLabel);
    // These margins belong to the card while the layout's own are zero, so the text gets the
    // card's width less 80 pixels: 720 of 800.
    setContentsMargins(40, 0, 40, 0);
    setLayout(layout);
}

void TextCard::initConnections()
{
    connect(m_contentLabel, &QLabel::linkActivated, this, &TextCard::slotLinkActivated);
}

void TextCard::applyColours()
{
    setTileTextColour(m_titleLabel, inkColour(this, 0.85));
    setTileTextColour(m_contentLabel, inkColour(this, 0.85));
}

void TextCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    // The type test has to come before the cast below, which does no check of its own.
    if (Utils::getBAppIsFinished() || !layout() || !data || card.card_type != 14)
        return;
    m_cardType = card;
    m_cardData = *static_cast<StoreService::_Word_Card *>(data);
    updateUI();
}

void TextCard::updateUI()
{
    m_titleLabel->setText(m_cardData.name);
    // The heading is plain text and goes in as it is; the description is shown as rich text and
    // must pass through the escape first.
    m_contentLabel->setText(Utils::escapeExternalLinkUrlText(m_cardData.desc));
}

void TextCard::slotLinkActivated(const QString &link)
{
    InAppLinks::open(QUrl(link));
}

void TextCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    // Skips a card without a layout, whose labels were never coloured.
    if (event->type() == QEvent::PaletteChange && layout())
        applyColours();
}
