/*
 * The constructor builds the row once, and setData fills it and decides which parts are visible.
 * The colour is kept as the caller gave it; applyColour turns it into the palette of title and
 * count, and changeEvent runs that again on a palette change while no valid colour is set. Clicks
 * on the check box and the link leave as the row's own signals.
 */
#include "controls/cardtitle.h"

#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

using Rvk::Widget::DPaletteHelper;

namespace {

// A fixed-size holder with 8 pixels to the right of its one child.
QWidget *holderOf(QWidget *child, const QString &name, QWidget *parent)
{
    // The gap belongs to the holder, so hiding the holder removes the child and its 8 pixels
    // together. Adding the child to the layout also makes the holder its parent.
    auto *holder = new QWidget(parent);
    holder->setAccessibleName(name);
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return holder;
}

} // namespace

CardTitle::CardTitle(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("CardTitle"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignLeft);

    m_checkBox = new QCheckBox(this);
    m_checkBox->setAccessibleName(QStringLiteral("CardTitleChildCheckBoxWidgetChildCheckBox"));
    // The palette is fetched, changed in two places and handed back, so the other colours of the
    // check box stay as they were.
    QPalette boxColours = DPaletteHelper::instance()->palette(m_checkBox);
    boxColours.setColor(QPalette::Active, QPalette::WindowText, QColor(QStringLiteral("#BFBFBF")));
    boxColours.setColor(QPalette::Disabled, QPalette::WindowText, QColor(QStringLiteral("#E5E5E5")));
    DPaletteHelper::instance()->setPalette(m_checkBox, boxColours);
    m_checkBoxWidget = holderOf(m_checkBox, QStringLiteral("CardTitleChildCheckBoxWidget"), this);

    m_icon = new ImageItem(this);
    m_icon->setAccessibleName(QStringLiteral("CardTitleChildIconWidgetChildIconLabel"));
    m_icon->setFixedSize(36, 36);
    m_iconWidget = holderOf(m_icon, QStringLiteral("CardTitleChildIconWidget"), this);

    m_title = new ApplicationTextLabel(this);
    m_title->setAccessibleName(QStringLiteral("CardTitleChildTitleLabel"));
    m_title->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_count = new QLabel(this);
    m_count->setAccessibleName(QStringLiteral("CardTitleChildCountLabel"));
    // The space between title and count is a margin, one blank wide in the title's font, so the
    // count text needs no leading blank.
    m_count->setContentsMargins(QFontMetrics(m_title->font()).horizontalAdvance(QLatin1Char(' ')), 0, 0, 0);
    m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_viewAll = new NoBearigCommandLinkButton(QObject::tr("View all"), this);
    m_viewAll->setAccessibleName(QStringLiteral("CardTitleChildViewAllButton"));
    m_viewAll->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont bold = Utils::getBoldFont();
    bold.setPixelSize(14);
    m_viewAll->setFont(bold);

    layout->addWidget(m_checkBoxWidget);
    layout->addWidget(m_iconWidget);
    layout->addWidget(m_title);
    layout->addWidget(m_count);
    // The stretch gives this cell all the spare width and the alignment puts the button at its
    // right end; the other parts stay packed at the left.
    layout->addWidget(m_viewAll, 1, Qt::AlignRight);

    // clicked, unlike toggled, is not emitted when code calls setChecked(), so only the user's
    // clicks are reported.
    connect(m_checkBox, &QCheckBox::clicked, this, &CardTitle::sig_checkBoxClicked);
    connect(m_viewAll, &QAbstractButton::clicked, this, &CardTitle::sig_catAllButtonClicked);
}

CardTitle::~CardTitle() = default;

void CardTitle::setData(const QString &icon, const QString &title, int fontPixelSize, QColor color, int count,
                        bool showCheckBox, bool bold)
{
    setAccessibleDescription(title);
    m_checkBoxWidget->setVisible(showCheckBox);
    // Without an icon the holder is hidden and the item keeps its former image unseen.
    m_iconWidget->setVisible(!icon.isEmpty());
    if (!icon.isEmpty())
        m_icon->setImage(icon, QSize(0, 0));

    QFont font = bold ? Utils::getBoldFont() : Utils::getRegularFont();
    // QFont accepts only pixel sizes above zero, hence the test: 16 stays 16, while 0 becomes 20
    // or 24.
    font.setPixelSize(fontPixelSize >= 1 ? fontPixelSize : (Utils::getBIsYoungster() ? 24 : 20));
    m_title->setFont(font);
    m_count->setFont(font);

    // Stored first because applyColour reads the member. An invalid colour is stored as it is,
    // since that is what marks the row as following the theme.
    m_colour = color;
    applyColour();

    setTitleText(title);
    setCountLabelNumber(count);
}

void CardTitle::applyColour()
{
    // The ink is worked out anew on each run and not written to m_colour, which would end the
    // following.
    const QColor color = m_colour.isValid() ? m_colour : inkColour(this, 0.85);
    QPalette colours = DPaletteHelper::instance()->palette(m_title);
    colours.setBrush(QPalette::All, QPalette::WindowText, color);
    DPaletteHelper::instance()->setPalette(m_title, colours);
    // The count takes the title's whole palette, so the two match.
    m_count->setPalette(colours);
}

void CardTitle::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // applyColour sets palettes on the two labels and not on this widget, so it does not bring
    // control back here.
    if (event->type() == QEvent::PaletteChange && !m_colour.isValid())
        applyColour();
}

void CardTitle::setTitleText(const QString &title)
{
    m_title->setText(title);
    m_title->setAccessibleDescription(title);
    // Only a row with a parent is shown here: a lone one would open as a window.
    if (title.isEmpty())
        hide();
    else if (parentWidget())
        show();
}

void CardTitle::setCountLabelNumber(int n)
{
    m_count->setText(QStringLiteral("(%1)").arg(n));
    m_count->setAccessibleDescription(QString::number(n));
    // Zero is shown as "(0)"; -1 is written as "(-1)" but stays hidden.
    m_count->setVisible(n >= 0);
}

void CardTitle::catAllButtonShow(bool show)
{
    // setData leaves the button alone, so this choice outlasts new data.
    m_viewAll->setVisible(show);
}

QCheckBox *CardTitle::getCheckBox()
{
    // The row keeps no copy of the checked state; callers read and set it on the box itself.
    return m_checkBox;
}
