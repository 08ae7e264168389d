/*
 * Shows one picture across the whole label with two texts over its left part, and reports left
 * clicks with the item they belong to. updateData stores the item, requests the picture and places
 * the texts; the picture itself comes in through updatePicData. m_sourcePixmap holds the latest
 * placeholder or picture, and each resize starts again from it.
 */
#include "cards/detailpagebigimagelabel.h"

#include "cards/cardresources.h"
#include "cards/filletedimagelabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/tilecolours.h"
#include "display/utils_display.h"

#include <QMouseEvent>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/bigBanner.png");
// Above this width the texts take their wide sizes.
constexpr int kNarrowWidth = 1384;

void setTextFont(AutoWrapedTextLabel *label, QFont font, int pixelSize, int lineHeight, int lines)
{
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setLineHeight(lineHeight);
    label->setLineCount(lines);
}

} // namespace

DetailPageBigImageLabel::DetailPageBigImageLabel(QWidget *parent)
    : BasePicLabel(parent)
    , m_titleLabel(new AutoWrapedTextLabel(this))
    , m_subTitleLabel(new AutoWrapedTextLabel(this))
{
    CardResources::init();
    setAccessibleName(QStringLiteral("DetailPageBigImageLabel"));
    initUI();
}

DetailPageBigImageLabel::~DetailPageBigImageLabel() = default;

void DetailPageBigImageLabel::initUI()
{
    setRadius(12);
    for (AutoWrapedTextLabel *label : {m_titleLabel, m_subTitleLabel}) {
        label->setLineCount(1);
        // Over a picture, in either palette.
        setTileTextColour(label, Qt::white);
    }
}

void DetailPageBigImageLabel::updateData(const StoreService::_RotationChart_Data &data)
{
    m_data = data;
    setAccessibleDescription(m_data.main_title);
    setImage(m_data.slider_image_url, QSize(0, 0));
    m_titleLabel->setText(m_data.main_title);
    m_subTitleLabel->setText(m_data.sub_title);
    // Comes after both texts are set, as the sub title's place depends on how high the title turns
    // out.
    setTextWidgetGeometry();
    update();
}

void DetailPageBigImageLabel::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    // The placeholder goes in before the request; set afterwards, it would cover a picture that
    // was delivered at once.
    Utils::getPixFromPathBuffer(kPlaceholder, m_sourcePixmap);
    setPixmap(m_sourcePixmap);
    BasePicLabel::setImage(url, size);
}

void DetailPageBigImageLabel::updatePicData(const QPixmap &pixmap)
{
    m_sourcePixmap = pixmap;
    BasePicLabel::updatePicData(pixmap);
}

void DetailPageBigImageLabel::setTextWidgetGeometry()
{
    const int w = width();
    const int h = height();
    const bool wide = w > kNarrowWidth;
    const int titleLine = wide ? m_titleLineHeight : 37;
    const int subTitleLine = wide ? m_subTitleLineHeight : 30;
    // Room for two lines of each text, the gap of 10 and 0.13 of the height free above and below.
    // The wide sizes need 280 + 10 within 0.74 of the height, so 392 pixels or more; the narrow
    // ones need 134 + 10, so 195. A wide label 304 high would need 369 and gets one line each.
    const int lines = 2 * titleLine + 2 * subTitleLine + 0.26 * h + 10 <= h ? 2 : 1;
    setTextFont(m_titleLabel, Utils::getBoldFont(), wide ? 50 : 32, titleLine, lines);
    setTextFont(m_subTitleLabel, Utils::getRegularFont(), wide ? 32 : 24, subTitleLine, lines);
    const int textWidth = int(0.4 * w);
    for (AutoWrapedTextLabel *label : {m_titleLabel, m_subTitleLabel}) {
        label->setFixedWidth(textWidth);
        // Fitted now: a hidden label hears of its new width only when shown.
        label->setText(label->text());
    }
    const int x = int(0.024 * w);
    // At 1010 by 205 both texts start at x 24 and the title at y 26. With a title 74 high the sub
    // title goes to 110. The title's height must be final here, so the loop above has to run
    // first.
    m_titleLabel->move(x, int(0.13 * h));
    m_subTitleLabel->move(x, int(0.13 * h + m_titleLabel->height() + 10));
}

StoreService::_RotationChart_Data DetailPageBigImageLabel::data() const
{
    return m_data;
}

QPixmap DetailPageBigImageLabel::sourcePixmap() const
{
    return m_sourcePixmap;
}

AutoWrapedTextLabel *DetailPageBigImageLabel::titleLabel() const
{
    return m_titleLabel;
}

AutoWrapedTextLabel *DetailPageBigImageLabel::subTitleLabel() const
{
    return m_subTitleLabel;
}

void DetailPageBigImageLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // dragging out before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT imageClicked(m_data);
    BasePicLabel::mouseReleaseEvent(event);
    // Set after the base handler, which could have ignored the event and so passed it to the
    // parent.
    event->accept();
}

void DetailPageBigImageLabel::paintEvent(QPaintEvent *event)
{
    BasePicLabel::paintEvent(event);
    // Drawn over whatever the base class painted. The texts are child widgets, which Qt paints
    // after their parent, so they stay on top.
    paintRoundedPicture(this, radius(), picture());
}

void DetailPageBigImageLabel::resizeEvent(QResizeEvent *event)
{
    setPixmap(m_sourcePixmap);
    setTextWidgetGeometry();
    BasePicLabel::resizeEvent(event);
}
