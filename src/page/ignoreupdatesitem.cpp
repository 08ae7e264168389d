/*
 * Lays out one row of icon, texts and button and fills it from an application record. The
 * constructor builds the widgets once; setData then only replaces their contents and may be called
 * again. A click reports the key of the record held at that moment and leaves the row as it is:
 * removing it is up to the listener. The colours derive from the row's palette, so they are set at
 * the end of building and again when that palette changes.
 */
#include "page/ignoreupdatesitem.h"

#include "controls/applicationtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/tiplabels.h"

#include <rvk/widget/dhorizontalline.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPalette>
#include <QVBoxLayout>

namespace {

void setFontPixelSize(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// Sets the role in all three groups, so the colour stays the same when the window loses focus or
// the widget is disabled. Other roles keep their values.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, colour);
    widget->setPalette(palette);
}

} // namespace

IgnoreUpdatesItem::IgnoreUpdatesItem(QWidget *parent)
    : AppApplicationItem(parent)
{
    setAccessibleName(QStringLiteral("IgnoreUpdatesItem"));
    initUI();
    initConnections();
}

IgnoreUpdatesItem::~IgnoreUpdatesItem() = default;

void IgnoreUpdatesItem::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_icon = new ImageItem(this);
    m_icon->setFixedSize(40, 40);
    row->addWidget(m_icon);
    row->addSpacing(16);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto *nameLine = new QHBoxLayout;
    nameLine->setContentsMargins(0, 0, 0, 0);
    nameLine->setSpacing(10);
    nameLine->setAlignment(Qt::AlignLeft);
    m_nameLabel = new ApplicationTextLabel(this);
    setFontPixelSize(m_nameLabel, 14);
    // A long name is shortened rather than pushing the button out.
    m_nameLabel->setMinimumWidth(1);
    m_versionLabel = new AdsWatermarkLabel(QString(), this);
    m_versionLabel->setFixedHeight(18);
    m_versionLabel->setRadius(9);
    m_versionLabel->setMargin(QMargins(8, 0, 8, 0));
    m_versionLabel->setFontPixelSize(10);
    nameLine->addWidget(m_nameLabel);
    nameLine->addWidget(m_versionLabel);
    texts->addLayout(nameLine);
    m_descriptionLabel = new ApplicationTextLabel(this);
    setFontPixelSize(m_descriptionLabel, 12);
    m_descriptionLabel->setMinimumWidth(1);
    texts->addWidget(m_descriptionLabel);
    // The stretch gives the texts the spare width, which keeps the button at the right edge.
    row->addLayout(texts, 1);
    row->addSpacing(42);

    m_button = new CustomPushButton(QObject::tr("Notify updates"), this);
    m_button->setAccessibleName(QStringLiteral("IgnoreUpdatesItemNotifyButton"));
    // The font is set before the size, since the size hint depends on it. A hint of 70 gives a
    // width of 88, one of 110 gives 110.
    setFontPixelSize(m_button, 12);
    // 88 wide at least, wider where the translation needs it
    m_button->setFixedSize(qMax(88, m_button->sizeHint().width()), 24);
    row->addWidget(m_button);

    layout->addLayout(row);
    layout->addSpacing(20);
    m_separator = new Rvk::Widget::DHorizontalLine(this);
    m_separator->setLineWidth(1);
    m_separator->setFixedHeight(1);
    layout->addWidget(m_separator);
    applyColours();
}

void IgnoreUpdatesItem::initConnections()
{
    connect(m_button, &QAbstractButton::clicked, this, [this] { Q_EMIT sigNotifyUpdates(m_info.package_name); });
}

// Reads the row's palette and writes only to its children's, so the palette events it causes go to
// them and do not lead back into this row's changeEvent.
void IgnoreUpdatesItem::applyColours()
{
    setColour(m_nameLabel, QPalette::WindowText, inkColour(this, 0.85));
    setColour(m_descriptionLabel, QPalette::WindowText, inkColour(this, 0.45));
    setColour(m_versionLabel, QPalette::Window, inkColour(this, 0.05));
    setColour(m_versionLabel, QPalette::WindowText, inkColour(this, 0.45));
    setColour(m_separator, QPalette::WindowText, inkColour(this, 0.1));
}

void IgnoreUpdatesItem::changeEvent(QEvent *event)
{
    AppApplicationItem::changeEvent(event);
    // The separator is the last widget initUI creates, so once it is set, the labels that
    // applyColours needs exist too. An earlier palette change can be skipped, as initUI ends by
    // colouring the row.
    if (event->type() == QEvent::PaletteChange && m_separator)
        applyColours();
}

void IgnoreUpdatesItem::setData(const StoreService::_AppBriefInfo &info)
{
    m_info = info;
    m_icon->setImage(info.icon_url, QSize(40, 40));
    m_nameLabel->setText(info.name);
    // Caps the label at the width of its text, so the version label follows a short name at the 10
    // pixels of spacing; a long name can still shrink. The text is measured in the label's current
    // font, so a later font change needs another setData.
    m_nameLabel->setMaximumWidth(QFontMetrics(m_nameLabel->font()).horizontalAdvance(info.name));
    m_versionLabel->setText(QObject::tr("Ignored version: %1").arg(info.package_version));
    m_descriptionLabel->setText(info.brief_info);
    update();
}

void IgnoreUpdatesItem::setBottomLineState(AppApplicationItem::BottomState state)
{
    AppApplicationItem::setBottomLineState(state);
    // A hidden widget takes no room in the layout: without the line the row is 1 pixel shorter,
    // while the 20 pixels of space above it stay.
    m_separator->setVisible(state == AppApplicationItem::Line);
}
