/*
 * Builds a banner tile from a picture and three text lines and reports clicks on it with the whole
 * record. setData() keeps the record in m_data, which later serves as the source for cutting the
 * texts on resize and for deciding whether a click counts. Colours are worked out from the tile
 * itself and set again when its palette changes.
 */
#include "cards/textimage.h"

#include "cards/filletedimagelabel.h"
#include "controls/inkcolour.h"
#include "controls/tilecolours.h"
#include "controls/touchclickfilter.h"
#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

using Rvk::Widget::DLabel;

namespace {

// A text line of the tile: its font size and top margin.
DLabel *textLine(const QFont &base, int pixelSize, int topMargin, QWidget *parent)
{
    auto *label = new DLabel(parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = base;
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setContentsMargins(0, topMargin, 0, 0);
    // The tile cuts the texts to its own width; they ask for no room.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

void showText(DLabel *label, const QString &text)
{
    label->setText(text);
    // Text made only of spaces counts as empty, so it leaves no blank line in the tile.
    if (text.trimmed().isEmpty())
        label->hide();
}

} // namespace

TextImage::TextImage(QWidget *parent)
    : QWidget(parent)
{
    initUI();
    new TouchClickFilter(this);
}

TextImage::~TextImage() = default;

void TextImage::initUI()
{
    // The width is left to the surrounding layout, whatever the contents would like; the height
    // follows the size hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignTop);
    m_picture = new FilletedImageLabel(this);
    m_typeName = textLine(font(), 12, 15, this);
    // Only the family and style carry over from the first line: textLine() replaces the pixel
    // size, 12 here, with 15 and 13.
    const QFont base = m_typeName->font();
    m_mainTitle = textLine(base, 15, 3, this);
    m_subTitle = textLine(base, 13, 2, this);
    // The picture alone has a stretch factor, so spare height goes to it and not to the text
    // lines.
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_typeName, 0);
    layout->addWidget(m_mainTitle, 0);
    layout->addWidget(m_subTitle, 0);
    applyColours();
}

void TextImage::applyColours()
{
    setTileTextColour(m_typeName, inkColour(this, 0.25));
    setTileTextColour(m_mainTitle, inkColour(this, 0.85));
    setTileTextColour(m_subTitle, inkColour(this, 0.45));
}

void TextImage::setData(const StoreService::_RotationChart_Data &data)
{
    m_data = data;
    // Takes the full title, so the description stays complete when the visible line is cut.
    setAccessibleDescription(m_data.main_title);
    m_picture->setImage(m_data.slider_image_url, QSize(0, 0));
    m_picture->setUri(m_data.uri, StoreService::_WebGameInfo());
    showText(m_typeName, m_data.type_name);
    showText(m_mainTitle, m_data.main_title);
    showText(m_subTitle, m_data.sub_title);
    // Other values switch the mark off, so a tile given a new record does not keep an old mark.
    setWatermark(m_data.ad_type == 1);
}

void TextImage::setImageRectSize(const QSize &size)
{
    m_picture->setRectSize(size);
}

void TextImage::setWatermark(bool show)
{
    m_picture->setWatermark(show);
}

void TextImage::setUri(const QString &uri)
{
    m_uri = uri;
}

StoreService::_RotationChart_Data TextImage::data() const
{
    return m_data;
}

FilletedImageLabel *TextImage::picture() const
{
    return m_picture;
}

DLabel *TextImage::typeNameLabel() const
{
    return m_typeName;
}

DLabel *TextImage::mainTitleLabel() const
{
    return m_mainTitle;
}

DLabel *TextImage::subTitleLabel() const
{
    return m_subTitle;
}

// Cuts from the full texts in m_data, not from what the labels show, so a tile that grows gets its
// words back. At a width of 210 each line has 200 pixels, measured in that label's own font.
void TextImage::elideTexts()
{
    const int room = width() - 10;
    const std::pair<DLabel *, QString> lines[] = {
        {m_typeName, m_data.type_name}, {m_mainTitle, m_data.main_title}, {m_subTitle, m_data.sub_title}};
    for (const auto &line : lines)
        line.first->setText(Utils::getElidedText(line.second, room, line.first->font()));
}

void TextImage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void TextImage::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even if the pointer has left it, so
    // the rectangle test lets a user drop a click by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && (!m_data.uri.isEmpty() || !m_data.external_link_info.uri.isEmpty()))
        Q_EMIT imageUri(m_data);
    QWidget::mouseReleaseEvent(event);
}

void TextImage::resizeEvent(QResizeEvent *event)
{
    elideTexts();
    QWidget::resizeEvent(event);
}
