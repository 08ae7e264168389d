/*
 * Lays out a picture with text beside it and lets the description run on underneath. updateData
 * only stores the record and sets the picture, title and type name; the description is divided in
 * splitDescription, which resizeEvent runs after scaling the picture and settling the layout. The
 * wrapped lines go to the self-painted MyTextLable, and their start offsets tell where the text of
 * the lower label begins. A layout exists only on a card that was fully set up, so updateData and
 * the event handlers test for it.
 */
#include "cards/limangerrwordcard.h"

#include "common/utils.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/tilecolours.h"
#include "display/utils_display.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr int kPictureWidth = 340;
constexpr int kPictureHeight = 200;
constexpr int kWidestPicture = 478;
// The card width at which the picture has its first size.
constexpr int kBaseCardWidth = 864;

QSize pictureSize(int cardWidth)
{
    // Multiplying before dividing keeps the integer arithmetic from rounding the ratio down to 0.
    // A card 1000 wide gives 340000 / 864 = 393 and a height of 78600 / 340 = 231; from 1215 on
    // the width stays at 478 and the height at 281.
    const int width = qMin(cardWidth * kPictureWidth / kBaseCardWidth, kWidestPicture);
    return QSize(width, width * kPictureHeight / kPictureWidth);
}

QFont pixelFont(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

MyTextLable::MyTextLable(QWidget *parent)
    : QWidget(parent)
{
}

MyTextLable::MyTextLable(QList<QString> lines, QWidget *parent)
    : QWidget(parent)
    , m_lines(std::move(lines))
{
}

MyTextLable::~MyTextLable() = default;

void MyTextLable::setText(QList<QString> lines)
{
    m_lines = std::move(lines);
    update();
}

QList<QString> MyTextLable::lines() const
{
    return m_lines;
}

void MyTextLable::paintEvent(QPaintEvent *event)
{
    {
        // The point given to drawText is the baseline, so the first line is drawn at one line
        // height, not at 0, which would put it above the widget. The inner block ends the painter
        // before the base class handles the event.
        QPainter painter(this);
        const int lineHeight = fontMetrics().height();
        for (int i = 0; i < m_lines.size(); ++i)
            painter.drawText(QPoint(0, (i + 1) * lineHeight), m_lines.at(i));
    }
    QWidget::paintEvent(event);
}

LImangerRWordCard::LImangerRWordCard(QWidget *parent)
    : BaseCard(parent)
    , m_picture(new ImageItem(this))
    , m_mainTitleLabel(new QLabel(this))
    , m_typeNameLabel(new QLabel(this))
    , m_descLines(new MyTextLable(this))
    , m_descRest(new AutoWrapedTextLabel(this))
{
    // The child widgets exist even when this is skipped, so the accessors return valid pointers;
    // only the layout is missing then.
    if (!Utils::getBAppIsFinished())
        initUI();
}

LImangerRWordCard::~LImangerRWordCard() = default;

ImageItem *LImangerRWordCard::picture() const
{
    return m_picture;
}

QLabel *LImangerRWordCard::mainTitleLabel() const
{
    return m_mainTitleLabel;
}

QLabel *LImangerRWordCard::typeNameLabel() const
{
    return m_typeNameLabel;
}

MyTextLable *LImangerRWordCard::descLines() const
{
    return m_descLines;
}

AutoWrapedTextLabel *LImangerRWordCard::descRest() const
{
    return m_descRest;
}

void LImangerRWordCard::initUI()
{
    m_typeNameLabel->setFont(pixelFont(QFont(), 12));
    m_mainTitleLabel->setFont(pixelFont(Utils::getBoldFont(), 20));
    m_descLines->setFont(pixelFont(QFont(), 14));
    m_descRest->setFont(pixelFont(QFont(), 14));
    applyColours();

    m_mainTitleLabel->setTextFormat(Qt::PlainText);
    m_mainTitleLabel->setWordWrap(true);
    m_typeNameLabel->setTextFormat(Qt::PlainText);
    m_typeNameLabel->setFixedHeight(12);
    m_typeNameLabel->setWordWrap(true);
    // This has to follow setFont above, because the line height is taken from the label's current
    // font metrics.
    m_descRest->setLineHeight(m_descRest->fontMetrics().height());
    m_descRest->setIsExpend(true);
    m_descRest->hide();
    m_picture->setFixedSize(kPictureWidth, kPictureHeight);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_mainTitleLabel);
    column->addSpacing(8);
    column->addWidget(m_typeNameLabel);
    column->addSpacing(16);
    // The stretch gives the lines whatever height the title and type name leave in the column;
    // splitDescription turns that height into a number of lines.
    column->addWidget(m_descLines, 1);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_picture, 0, Qt::AlignTop);
    row->addSpacing(20);
    row->addLayout(column, 1);

    auto *card = new QVBoxLayout;
    card->setContentsMargins(40, 0, 40, 0);
    card->setSpacing(3);
    card->addLayout(row);
    card->addWidget(m_descRest);
    setLayout(card);
}

void LImangerRWordCard::applyColours()
{
    setTileTextColour(m_mainTitleLabel, inkColour(this, 0.85));
    setTileTextColour(m_descLines, inkColour(this, 0.85));
    setTileTextColour(m_descRest, inkColour(this, 0.85));
    setTileTextColour(m_typeNameLabel, inkColour(this, 0.45));
}

void LImangerRWordCard::updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data)
{
    // The type test comes before the cast below, which is valid only for a record of type 13.
    if (Utils::getBAppIsFinished() || !layout() || !data || card.card_type != 13)
        return;
    m_cardType = card;
    m_cardData = *static_cast<StoreService::_LImangerRWord_Card *>(data);
    updateUI();
}

void LImangerRWordCard::updateUI()
{
    m_picture->setImage(m_cardData.image_url, QSize(0, 0));
    m_mainTitleLabel->setText(m_cardData.main_title);
    m_typeNameLabel->setText(m_cardData.type_name);
    update();
}

void LImangerRWordCard::resizeEvent(QResizeEvent *event)
{
    if (layout()) {
        // The whole card width counts here, including the margins of 40 on either side.
        m_picture->setFixedSize(pictureSize(event->size().width()));
        // The lines beside the picture are measured in the room the new
        // picture leaves, not in the one the old one left.
        layout()->activate();
        splitDescription();
    }
    BaseCard::resizeEvent(event);
}

void LImangerRWordCard::splitDescription()
{
    const QFontMetrics metrics = m_descLines->fontMetrics();
    // Only whole lines count: a height of 170 with lines of 20 gives room for 8. Wrapping uses the
    // same font metrics and width that the widget paints with.
    const int room = m_descLines->height() / metrics.height();
    QList<QString> lines;
    QList<qsizetype> starts;
    Utils::getShowLinesWithStarts(m_cardData.desc, metrics, m_descLines->width(), lines, starts);
    m_descLines->setText(room > 0 ? lines.mid(0, room) : QList<QString>());
    if (lines.size() <= room) {
        m_descRest->hide();
        return;
    }
    // The rest begins where the lines beside the picture end, after the
    // line breaks they consumed; blank lines at its head are left out.
    const qsizetype first = qMax(room, 0);
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty()) {
            m_descRest->setText(m_cardData.desc.mid(starts.at(i)));
            m_descRest->show();
            return;
        }
    }
    // Nothing but blank lines is left, so the label keeps that text but takes no space under the
    // picture.
    m_descRest->setText(m_cardData.desc.mid(starts.at(first)));
    m_descRest->hide();
}

void LImangerRWordCard::changeEvent(QEvent *event)
{
    BaseCard::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && layout())
        applyColours();
}
