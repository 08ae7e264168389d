/*
 * Puts a hidden badge, icon and two caption lines over a rounded picture, then shows only those
 * parts for which setData finds a value. The picture takes two steps: setImage puts in a
 * placeholder and asks the base class for the real one, which updatePicData receives. Both end up
 * in m_sourcePixmap, which resizeEvent hands to setPixmap again at every new size. Text widths
 * depend on the tile's size and on the texts, so updateWidgetsGeometry runs after either changes.
 */
#include "cards/detailpagesmallimagelabel.h"

#include "cards/cardresources.h"
#include "cards/filletedimagelabel.h"
#include "controls/applicationtextlabel.h"
#include "controls/imageitem.h"
#include "controls/tilecolours.h"
#include "controls/tiplabels.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QString kPlaceholder = QStringLiteral(":/images/Placeholderimages/tribleBanner.png");

// The label starts hidden because a layout gives hidden widgets no room: a tile with only a main
// title has no gap where the sub title would be. setData shows it once there is text.
ApplicationTextLabel *captionLine(int pixelSize, const QColor &colour, QWidget *parent)
{
    auto *label = new ApplicationTextLabel(parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    setTileTextColour(label, colour);
    label->hide();
    return label;
}

} // namespace

DetailPageSmallImageLabel::DetailPageSmallImageLabel(QWidget *parent)
    : BasePicLabel(parent)
{
    CardResources::init();
    initUI();
    new TouchClickFilter(this);
}

DetailPageSmallImageLabel::~DetailPageSmallImageLabel() = default;

void DetailPageSmallImageLabel::initUI()
{
    setRadius(8);

    m_badge = new AdsWatermarkLabel(QString(), this);
    m_badge->setFixedHeight(28);
    // Half the fixed height of 28, so the tag's short sides become half circles; change the two
    // together.
    m_badge->setRadius(14);
    m_badge->setFontPixelSize(12);
    m_badge->setMargin(QMargins(8, 0, 8, 0));
    m_badge->move(10, 10);
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    // Starts from the badge's present palette and replaces two brushes in all colour groups, so
    // the other roles keep their colours.
    QPalette tag = helper->palette(m_badge);
    QColor face(QStringLiteral("#676767"));
    face.setAlphaF(0.3f);
    tag.setBrush(QPalette::All, QPalette::Window, face);
    tag.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::white));
    helper->setPalette(m_badge, tag);
    m_badge->hide();

    m_textArea = new QWidget(this);
    auto *row = new QHBoxLayout(m_textArea);
    row->setContentsMargins(10, 0, 24, 12);
    row->setSpacing(12);
    row->setAlignment(Qt::AlignLeft);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 3);
    iconColumn->setSpacing(0);
    iconColumn->setAlignment(Qt::AlignBottom);
    m_icon = new ImageItem(m_textArea);
    m_icon->setFixedSize(40, 40);
    m_icon->setRadius(8);
    m_icon->hide();
    iconColumn->addWidget(m_icon);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QColor faint(Qt::white);
    faint.setAlphaF(0.6f);
    m_title = captionLine(14, Qt::white, m_textArea);
    m_subTitle = captionLine(12, faint, m_textArea);
    texts->addWidget(m_title);
    texts->addWidget(m_subTitle);
    row->addLayout(iconColumn);
    row->addLayout(texts);
}

// Relies on the hidden state that initUI leaves: each field that is not empty fills its part and
// shows it. The geometry comes last because it measures the texts set here.
void DetailPageSmallImageLabel::setData(const StoreService::_RotationChart_Data &data)
{
    m_data = data;
    // The accessible name carries the tile's place in its card.
    setAccessibleDescription(m_data.main_title);
    if (!m_data.type_name.isEmpty()) {
        m_badge->setText(m_data.type_name);
        m_badge->show();
    }
    if (!m_data.slider_bg_image_url.isEmpty())
        setImage(m_data.slider_bg_image_url, QSize(0, 0));
    if (!m_data.slider_image_url.isEmpty()) {
        m_icon->setImage(m_data.slider_image_url, QSize(0, 0));
        m_icon->show();
    }
    if (!m_data.main_title.isEmpty()) {
        m_title->setText(m_data.main_title);
        m_title->show();
    }
    if (!m_data.sub_title.isEmpty()) {
        m_subTitle->setText(m_data.sub_title);
        m_subTitle->show();
    }
    updateWidgetsGeometry();
}

void DetailPageSmallImageLabel::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    // The placeholder goes in before the base class is asked, so it cannot overwrite a picture
    // that is delivered during that call.
    Utils::getPixFromPathBuffer(kPlaceholder, m_sourcePixmap);
    setPixmap(m_sourcePixmap);
    BasePicLabel::setImage(url, size);
}

void DetailPageSmallImageLabel::updatePicData(const QPixmap &pixmap)
{
    // Kept as it arrived, before the base class handles it, so that later resizes start from the
    // full picture.
    m_sourcePixmap = pixmap;
    BasePicLabel::updatePicData(pixmap);
}

// A width of 300 gives 168.75 and so a height of 168.
int DetailPageSmallImageLabel::heightForWidth(int width) const
{
    return int(width * m_aspectRatio);
}

// Has to run again when a text is changed through titleLabel() or subTitleLabel(), since the old
// maximum width stays in force until then.
void DetailPageSmallImageLabel::updateWidgetsGeometry()
{
    const int areaHeight = m_textArea->layout()->sizeHint().height();
    // The area is as high as its layout asks and ends on the tile's bottom edge: with a height of
    // 168 and an area of 60 it starts at 108.
    m_textArea->setGeometry(0, height() - areaHeight, width(), areaHeight);
    // 86 is the left margin 10, the icon 40, the spacing 12 and the right margin 24; 34 is the two
    // margins alone. A tile 300 wide leaves 214 beside an icon and 266 without one. These numbers
    // must follow the row's margins and spacing in initUI.
    const int room = width() - (m_icon->isVisible() ? 86 : 34);
    // In a tile narrower than the reserved space the room is negative, 50 - 86 = -36 for example,
    // and qMax turns that into 0, as a maximum width must not be negative.
    for (ApplicationTextLabel *label : {m_title, m_subTitle})
        label->setMaximumWidth(qMax(0, qMin(room, label->fontMetrics().horizontalAdvance(label->text()))));
}

StoreService::_RotationChart_Data DetailPageSmallImageLabel::data() const
{
    return m_data;
}

AdsWatermarkLabel *DetailPageSmallImageLabel::typeTag() const
{
    return m_badge;
}

QWidget *DetailPageSmallImageLabel::textArea() const
{
    return m_textArea;
}

ImageItem *DetailPageSmallImageLabel::icon() const
{
    return m_icon;
}

ApplicationTextLabel *DetailPageSmallImageLabel::titleLabel() const
{
    return m_title;
}

ApplicationTextLabel *DetailPageSmallImageLabel::subTitleLabel() const
{
    return m_subTitle;
}

QPixmap DetailPageSmallImageLabel::sourcePixmap() const
{
    return m_sourcePixmap;
}

void DetailPageSmallImageLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position is checked to let a user drag off and cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && (!m_data.uri.isEmpty() || !m_data.external_link_info.uri.trimmed().isEmpty()))
        Q_EMIT imageClicked(m_data);
    BasePicLabel::mouseReleaseEvent(event);
}

void DetailPageSmallImageLabel::paintEvent(QPaintEvent *event)
{
    // The helper's painter has ended by the time it returns, which lets a second painter open on
    // the same widget below.
    paintRoundedPicture(this, radius(), picture());
    if (!m_data.slider_bg_image_url.isEmpty()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius(), radius(), Qt::AbsoluteSize);
        painter.setClipPath(clip);
        // The gradient starts at half height and stays fully clear above that point. At the bottom
        // edge the black reaches an alpha of 179 out of 255, which keeps the white texts readable
        // on bright pictures.
        QLinearGradient shade(0, height() / 2.0, 0, height());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, qRound(0.7 * 255)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRect(rect());
    }
    BasePicLabel::paintEvent(event);
}

void DetailPageSmallImageLabel::resizeEvent(QResizeEvent *event)
{
    // Uses the unscaled source rather than the picture shown now, so repeated resizing does not
    // add up losses in quality.
    setPixmap(m_sourcePixmap);
    updateWidgetsGeometry();
    BasePicLabel::resizeEvent(event);
}
