/*
 * Keeps a list of texts and the index of the current one, and paints that text between a sort icon
 * and an arrow at a width that follows it. A pick goes from the menu's triggered signal to
 * onMenuTriggered, which turns the action's text back into an index, and on to setCurrentIndex,
 * which stores it, refits the width, repaints and emits. The mouse handlers keep two flags,
 * hovered and pressed, that paintEvent reads.
 */
#include "controls/sortselectionmenu.h"

#include "controls/inkcolour.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <QActionGroup>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

QFont textFont()
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(14);
    return font;
}

} // namespace

SortSelectionMenu::SortSelectionMenu(QWidget *parent)
    : DToolButton(parent)
    , m_menu(new QMenu(this))
{
    setMouseTracking(true);
    setFixedHeight(32);
    fitWidth();
    connect(m_menu, &QMenu::triggered, this, &SortSelectionMenu::onMenuTriggered);
}

SortSelectionMenu::~SortSelectionMenu() = default;

void SortSelectionMenu::setTextList(const QList<QString> &texts)
{
    // The choices of an earlier list go with their group.
    m_menu->clear();
    // Null on the first call, which delete accepts. The group does not own its actions; they
    // belonged to the menu, whose clear() has deleted them.
    delete m_group;
    m_texts = texts;
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (const QString &text : texts) {
        QAction *action = m_menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(false);
        m_group->addAction(action);
    }
    m_currentIndex = texts.isEmpty() ? -1 : 0;
    // setChecked does not emit triggered, so checking the first choice does not come back as a
    // pick.
    if (!texts.isEmpty())
        m_menu->actions().constFirst()->setChecked(true);
    fitWidth();
    update();
}

void SortSelectionMenu::setCurrentIndex(int index)
{
    // Picking the current choice again ends here, without a second signal.
    if (index < 0 || index >= m_texts.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    fitWidth();
    update();
    Q_EMIT currentChanged(index);
}

int SortSelectionMenu::currentIndex() const
{
    return m_currentIndex;
}

QString SortSelectionMenu::currentText() const
{
    return m_currentIndex >= 0 && m_currentIndex < m_texts.size() ? m_texts.at(m_currentIndex) : QString();
}

QMenu *SortSelectionMenu::menu() const
{
    return m_menu;
}

void SortSelectionMenu::fitWidth()
{
    const QString text = currentText();
    // The text starts at 32 and the arrow at width - 20. A text 40 pixels wide gives 108: its
    // rectangle ends at 32 + 48 = 80 and the arrow runs from 88 to 100. Without a text the 52
    // pixels hold the icon and the arrow.
    setFixedWidth(text.isEmpty() ? 52 : QFontMetrics(textFont()).horizontalAdvance(text) + 68);
}

void SortSelectionMenu::onMenuTriggered(QAction *action)
{
    // The match is by text, so of two equal texts the first one's index is taken.
    const int index = m_texts.indexOf(action->text());
    if (index >= 0)
        setCurrentIndex(index);
}

void SortSelectionMenu::mouseMoveEvent(QMouseEvent *event)
{
    // Repaints on the first move after entering, not on each further one.
    if (!m_hovered) {
        m_hovered = true;
        update();
    }
    DToolButton::mouseMoveEvent(event);
}

void SortSelectionMenu::mousePressEvent(QMouseEvent *event)
{
    DToolButton::mousePressEvent(event);
    m_hovered = true;
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    update();
}

void SortSelectionMenu::mouseReleaseEvent(QMouseEvent *event)
{
    DToolButton::mouseReleaseEvent(event);
    m_pressed = false;
    update();
    // Not a nested event loop: the pick comes back through triggered.
    m_menu->popup(mapToGlobal(QPoint(0, height() - 1)));
}

void SortSelectionMenu::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // The pressed look ends as well when the pointer leaves before a release.
    m_pressed = false;
    update();
    DToolButton::leaveEvent(event);
}

void SortSelectionMenu::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (m_hovered) {
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // Styles that shade their faces from Light to Dark get the same tint.
        for (const QPalette::ColorRole role : {QPalette::Button, QPalette::Light, QPalette::Dark})
            option.palette.setBrush(QPalette::All, role, inkColour(this, 0.1));
        // One pixel narrower at the left and right, but one pixel beyond the widget at the top and
        // bottom, where those edges are clipped.
        option.rect = rect().adjusted(1, -1, -1, 1);
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    }
    // This pen is still set when the text is drawn further down, which gives the text the
    // highlight colour.
    if (m_pressed)
        painter.setPen(palette().color(QPalette::Highlight));

    const QRect iconRect(8, (height() - 16) / 2, 16, 16);
    if (QIcon::hasThemeIcon(QStringLiteral("icon_sort"))) {
        QIcon::fromTheme(QStringLiteral("icon_sort")).paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    } else {
        // The built-in glyph is drawn in the window's ink, so it reads on a dark window.
        Utils::initResources();
        // Parsed and recoloured on each paint, so a palette change needs no cache to be dropped.
        // If the load fails, the document stays null and render draws nothing.
        QDomDocument glyph;
        SvgIcon::load(QStringLiteral(":/icons/orvane/builtin/texts/icon_sort_16px.svg"), glyph);
        SvgIcon::recolour(glyph, inkColour(this));
        SvgIcon::render(glyph, &painter, iconRect);
    }

    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const QString text = currentText();
    painter.setFont(font);
    const int advance = metrics.horizontalAdvance(text);
    painter.drawText(QRect(32, (height() - metrics.height()) / 2 - 1, advance + 8, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - 20, (height() - 12) / 2, 12, 12);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}
