/*
 * Paints a row of text buttons, with optional icons, of which one is selected. A release on an
 * unselected button selects it and emits its index; slotButtonSelected then clears the others and
 * emits currentChanged, while setCurrentIndex and setTextList change the selection without that
 * signal. Each button sets its own width from its text and icon, and the box places the buttons by
 * hand, so placeButtons has to run after a width changes.
 */
#include "controls/sortselectionbuttonbox.h"

#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QFile>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

using Rvk::Gui::DGuiApplicationHelper;

namespace {

constexpr int kIconSize = 16;

void fillRounded(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

} // namespace

// A button made without an index reports -1 in selected().
SortSelectionButton::SortSelectionButton(QWidget *parent)
    : SortSelectionButton(-1, parent)
{
}

SortSelectionButton::SortSelectionButton(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setAccessibleName(QStringLiteral("SortSelectionButton"));
    setFixedHeight(widgetHeight);
    // fitWidth measures with this font, so it is set before the first text arrives.
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    setFont(font);
}

SortSelectionButton::~SortSelectionButton() = default;

void SortSelectionButton::setText(const QString &text)
{
    m_text = text.trimmed();
    fitWidth();
    update();
    setAccessibleDescription(m_text);
}

QString SortSelectionButton::text() const
{
    return m_text;
}

// The old picture goes first, so an empty path or a file that does not open leaves a button
// without an icon, fitted to its text alone.
void SortSelectionButton::setIconDoc(const QString &path)
{
    m_iconDoc.clear();
    if (!path.isEmpty()) {
        Utils::initResources();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            m_iconDoc.setContent(&file);
    }
    fitWidth();
    update();
}

bool SortSelectionButton::hasIcon() const
{
    return !m_iconDoc.isNull();
}

void SortSelectionButton::setSelected(const bool &selected)
{
    // Sends no signal: the report comes from mouseReleaseEvent, so code can set the state without
    // setting off slotButtonSelected.
    m_selected = selected;
    update();
}

bool SortSelectionButton::isSelected() const
{
    return m_selected;
}

void SortSelectionButton::setTextFollowActiveColor(const bool &follow)
{
    m_textFollowActiveColor = follow;
    update();
}

void SortSelectionButton::setIconFollowActiveColor(const bool &follow)
{
    m_iconFollowActiveColor = follow;
    update();
}

// The 16 is a margin of 8 on each side, and the 20 is the 16 pixel icon plus a gap of 4: a text 40
// wide gives 56, or 76 with an icon. paintEvent draws the text at the matching offsets 8 and 28,
// so both places change together.
void SortSelectionButton::fitWidth()
{
    // The icon takes 20 of its own in front of the text.
    setFixedWidth(fontMetrics().horizontalAdvance(m_text) + (hasIcon() ? 20 : 0) + 16);
}

// Colour and opacity stay apart because the SVG takes them as two attributes, while the text pen
// gets the opacity as its alpha.
std::pair<QColor, double> SortSelectionButton::foreground(bool follow) const
{
    if (m_selected && follow)
        return {DGuiApplicationHelper::applicationPalette().color(QPalette::Highlight), 1.0};
    return {inkColour(this), 0.85};
}

void SortSelectionButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // White on a light window; on a dark one a face a little lighter than it.
    const bool dark = DGuiApplicationHelper::toColorType(palette().color(QPalette::Window)) == DGuiApplicationHelper::DarkType;
    const QColor face = palette().color(dark ? QPalette::Button : QPalette::Base);
    // An unselected button has no face of its own, and the box's background shows through.
    fillRounded(painter, rect(), 3, m_selected ? face : QColor(Qt::transparent));

    if (hasIcon()) {
        const auto [color, opacity] = foreground(m_iconFollowActiveColor);
        // The document is recoloured at each paint, since the selection or the palette may have
        // changed since the last one.
        QDomElement root = m_iconDoc.documentElement();
        Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("fill"), color.name());
        Utils::SetAttrRecur(root, QStringLiteral("path"), QStringLiteral("opacity"), QString::number(opacity));
        QSvgRenderer renderer(m_iconDoc.toByteArray(1));
        renderer.render(&painter, QRectF(8, (widgetHeight - kIconSize) / 2, kIconSize, kIconSize));
    }

    const auto [color, opacity] = foreground(m_textFollowActiveColor);
    QColor pen = color;
    pen.setAlphaF(opacity);
    painter.setPen(pen);
    const QFontMetrics metrics(font());
    const QRect textRect(hasIcon() ? 28 : 8, (widgetHeight - metrics.height()) / 2, metrics.horizontalAdvance(m_text),
                         metrics.height());
    // The button is exactly as wide as its text: a wrap would cut it.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(textRect, m_text, option);
}

void SortSelectionButton::mouseReleaseEvent(QMouseEvent *event)
{
    // A release on the selected button emits nothing, and a selection cannot be clicked off.
    if (!m_selected) {
        setSelected(true);
        Q_EMIT selected(m_index);
    }
    QWidget::mouseReleaseEvent(event);
}

SortSelectionButtonBox::SortSelectionButtonBox(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("SortSelectionButtonBox"));
    setFixedHeight(widgetHeight);
}

SortSelectionButtonBox::~SortSelectionButtonBox() = default;

void SortSelectionButtonBox::setTextList(const QList<QString> &texts)
{
    for (SortSelectionButton *button : qAsConst(m_buttons)) {
        // The button may be the one whose release led here.
        button->disconnect();
        // Deletion waits for the event loop, and until then the old buttons would show among the
        // new.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    m_currentIndex = -1;
    if (texts.isEmpty())
        return;
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new SortSelectionButton(i, this);
        button->setAccessibleName(QStringLiteral("SortSelectionButton_%1").arg(i));
        connect(button, &SortSelectionButton::selected, this, &SortSelectionButtonBox::slotButtonSelected, Qt::UniqueConnection);
        m_buttons.append(button);
        button->setText(texts.at(i));
        button->setSelected(i == 0);
    }
    m_currentIndex = 0;
    placeButtons();
}

void SortSelectionButtonBox::placeButtons()
{
    // The buttons touch, with 2 pixels free at each end: widths 56 and 76 give positions 2 and 58
    // and a box 136 wide.
    int x = 2;
    for (SortSelectionButton *button : qAsConst(m_buttons)) {
        button->move(x, (widgetHeight - SortSelectionButton::widgetHeight) / 2);
        // Buttons added to a box already on screen stay hidden until shown.
        button->show();
        button->raise();
        x += button->width();
    }
    setFixedWidth(x + 2);
}

void SortSelectionButtonBox::setCurrentIndex(int index)
{
    // An index outside the row is ignored and the selection stays.
    if (index < 0 || index >= m_buttons.size())
        return;
    m_currentIndex = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
}

int SortSelectionButtonBox::currentIndex() const
{
    return m_currentIndex;
}

void SortSelectionButtonBox::setIconPathList(const QList<QString> &paths)
{
    // A list shorter than the buttons gives icons to the first ones only.
    const int count = qMin(paths.size(), m_buttons.size());
    for (int i = 0; i < count; ++i) {
        // An empty path keeps the button's present icon; setIconDoc would remove it.
        if (!paths.at(i).isEmpty())
            m_buttons.at(i)->setIconDoc(paths.at(i));
    }
    // Icons widen their buttons, so the ones after them have to move. With no buttons, placing
    // would set the box to 4 pixels.
    if (!m_buttons.isEmpty())
        placeButtons();
}

void SortSelectionButtonBox::setTextFollowActiveColor(const bool &follow)
{
    m_textFollowActiveColor = follow;
    for (SortSelectionButton *button : qAsConst(m_buttons))
        button->setTextFollowActiveColor(follow);
}

void SortSelectionButtonBox::setIconFollowActiveColor(const bool &follow)
{
    m_iconFollowActiveColor = follow;
    for (SortSelectionButton *button : qAsConst(m_buttons))
        button->setIconFollowActiveColor(follow);
}

void SortSelectionButtonBox::slotButtonSelected(int index)
{
    if (index == m_currentIndex)
        return;
    // Stored before the signal, so a slot that asks currentIndex() gets the new one.
    m_currentIndex = index;
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
    Q_EMIT currentChanged(index);
}

void SortSelectionButtonBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    // The window's ink, so that the face shows on a dark window too.
    QColor background = m_backgroundColor == QColor(Qt::black) ? inkColour(this) : m_backgroundColor;
    // Replaces whatever alpha the chosen colour had.
    background.setAlphaF(m_backgroundOpacity);
    fillRounded(painter, rect(), 4, background);
}

void SortSelectionButtonBox::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over the box stay here.
    event->accept();
}
