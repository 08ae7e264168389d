/*
 * Paints a link button itself: an optional icon, then the text in the highlight colour. sizeHint()
 * and paintEvent() share the margin, the icon size and a 5 px gap between icon and text, so a
 * change to one of these must be made in both methods.
 */
#include "controls/linkwithiconbutton.h"

#include <rvk/widget/dstyle.h>

#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr int kIconSize = 16;
constexpr int kMargin = 2;

} // namespace

LinkWithIconButton::LinkWithIconButton(const QIcon &icon, const QString &text, QWidget *parent)
    : DCommandLinkButton(text, parent)
{
    setAccessibleName(QStringLiteral("LinkWithIconButton"));
    setCursor(Qt::PointingHandCursor);
    setIcon(icon);
}

LinkWithIconButton::LinkWithIconButton(const QString &text, QWidget *parent)
    : LinkWithIconButton(QIcon(), text, parent)
{
}

LinkWithIconButton::~LinkWithIconButton() = default;

QSize LinkWithIconButton::sizeHint() const
{
    const bool hasIcon = !icon().isNull();
    const QFontMetrics metrics(font());
    // A text 40 px wide asks for 40 + 21 + 4 = 65 px with an icon and 44 px without one.
    const int width = metrics.horizontalAdvance(text()) + (hasIcon ? kIconSize + 5 : 0) + 2 * kMargin;
    const int height = qMax(metrics.height(), hasIcon ? kIconSize : 0) + 2 * kMargin;
    return QSize(width, height);
}

void LinkWithIconButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom() does not know about the pressed state, so it is added here for the style to
    // choose the pressed colour.
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // The plain highlight serves when the running style is not a DStyle and cannot generate a
    // brush for the state.
    QBrush pen = palette().highlight();
    if (const auto *toolkit = qobject_cast<const Rvk::Widget::DStyle *>(style()))
        pen = toolkit->generatedBrush(&option, palette().highlight(), palette().currentColorGroup(),
                                      QPalette::Highlight);
    painter.setPen(QPen(pen, 1));
    int textLeft = kMargin;
    if (!icon().isNull()) {
        // Centred vertically: in a button 30 px high the icon starts at y = 7. The text then
        // starts at x = 2 + 16 + 5 = 23, or at 2 without an icon.
        const QRect iconRect(kMargin, (height() - kIconSize) / 2, kIconSize, kIconSize);
        icon().paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal);
        textLeft = kMargin + kIconSize + 5;
    }
    QFont textFont = font();
    textFont.setPixelSize(12);
    painter.setFont(textFont);
    const QRect textRect(textLeft, 0, width() - textLeft - kMargin, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text());
}
