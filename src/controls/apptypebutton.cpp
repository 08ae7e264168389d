/*
 * Implements two painted controls around the package format numbers 1 and 2: a button whose menu
 * switches the format, and a small badge that shows a mode's icon or a format's name. In the
 * button, m_currentType is the state; code sets it silently through setCurrentPackageType(), while
 * a menu pick goes through selectPackageType(), which also emits the signal. The badge's setters
 * reduce a value to flags for face, icon and text, and paintEvent() draws from those flags. Both
 * take their ink while painting, so they store no colours.
 */
#include "controls/apptypebutton.h"

#include "controls/inkcolour.h"
#include "controls/packagemodes.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

using PackageModes::fillRounded;

namespace {

constexpr int kArrowSize = 10;

} // namespace

AppTypeButton::AppTypeButton(QWidget *parent)
    : QToolButton(parent)
{
    setAccessibleName(QStringLiteral("AppTypeButton"));
    m_menu = new QMenu(this);
    // Having the menu as parent only settles ownership; an action is not offered until
    // setAppTypeMenu() adds it. The data holds the format number that selectPackageType() reads
    // back.
    m_quillsetAction = new QAction(PackageModes::formatName(2), m_menu);
    m_quillsetAction->setCheckable(true);
    m_quillsetAction->setData(2);
    m_debAction = new QAction(PackageModes::formatName(1), m_menu);
    m_debAction->setCheckable(true);
    m_debAction->setData(1);
    setFixedSize(78, 32);
    setCursor(Qt::PointingHandCursor);
    setPopupMode(QToolButton::InstantPopup);
    // Comes after both actions exist, since showFormat() uses the two of them without a check.
    setCurrentPackageType(1);
    setMenu(m_menu);
}

AppTypeButton::~AppTypeButton() = default;

void AppTypeButton::setAppTypeMenu(QList<int> formats)
{
    // The actions are the menu's children: removed, not cleared, so they
    // survive being left out.
    m_menu->removeAction(m_quillsetAction);
    m_menu->removeAction(m_debAction);
    QActionGroup *previous = m_group;
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);
    for (int format : formats) {
        // Unknown numbers map to no action and are passed over, and a repeated one is entered
        // once: {2, 3, 1, 2} offers Quillset, then deb.
        QAction *action = format == 2 ? m_quillsetAction : format == 1 ? m_debAction : nullptr;
        if (action && action->actionGroup() != m_group)
            m_group->addAction(action);
    }
    // The earlier group goes, so that calls do not pile groups up; its
    // actions are not its children.
    delete previous;
    if (m_group->actions().isEmpty())
        return;
    // The group emits triggered for a user's pick but not for setChecked(), which is why
    // showFormat() cannot cause a notification. The connection goes with the group, so repeated
    // calls do not multiply it.
    connect(m_group, &QActionGroup::triggered, this, &AppTypeButton::selectPackageType);
    m_menu->addActions(m_group->actions());
}

void AppTypeButton::setCurrentPackageType(int format)
{
    // The number is kept as given even if it is shown as deb. After a call with 5,
    // currentPackageType() returns 5, and picking deb counts as a change and is reported.
    m_currentType = format;
    showFormat(format);
}

void AppTypeButton::showFormat(int format)
{
    // Also when the two are in no group (or not in the same one), exactly
    // one is checked.
    QAction *checked = format == 2 ? m_quillsetAction : m_debAction;
    QAction *other = format == 2 ? m_debAction : m_quillsetAction;
    checked->setChecked(true);
    other->setChecked(false);
    setText(PackageModes::formatName(format == 2 ? 2 : 1));
    update();
}

int AppTypeButton::currentPackageType() const
{
    return m_currentType;
}

QAction *AppTypeButton::quillsetAction() const
{
    return m_quillsetAction;
}

QAction *AppTypeButton::debAction() const
{
    return m_debAction;
}

void AppTypeButton::selectPackageType(QAction *action)
{
    const int format = action->data().toInt();
    // A click on the entry already checked triggers too; the exclusive group keeps it checked, so
    // there is nothing to redo.
    if (format == m_currentType)
        return;
    // State and text are updated before the signal, so a receiver that asks currentPackageType()
    // gets the new format.
    m_currentType = format;
    showFormat(format);
    Q_EMIT notifySelectPackageType(format);
}

// Replaces QToolButton's painting entirely, so the style draws no frame or menu mark. Across the
// 78 px the text takes 8 to 56 and the arrow 60 to 70, leaving 8 at the right.
void AppTypeButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    fillRounded(painter, rect(), 3, inkColour(this, 0.05));

    QFont font = Utils::getRegularFont();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(inkColour(this, 0.85));
    painter.drawText(QRectF(8, 6, 48, 20), text(), QTextOption());

    // The style's arrow primitive rather than its arrow icon, which is a
    // coloured picture: the primitive follows the palette.
    QStyleOption arrow;
    // initFrom() fills in the widget's rectangle and palette, so it must precede the lines that
    // override them.
    arrow.initFrom(this);
    arrow.rect = QRect(60, (height() - kArrowSize) / 2, kArrowSize, kArrowSize);
    arrow.palette.setColor(QPalette::ButtonText, inkColour(this, 0.85));
    arrow.palette.setColor(QPalette::WindowText, inkColour(this, 0.85));
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

AppTypeIdentifier::AppTypeIdentifier(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("AppTypeIdentifier"));
}

// The enum type selects between this constructor and the next; a plain int has to be cast, as in
// PackageMode(-1) for an empty icon badge.
AppTypeIdentifier::AppTypeIdentifier(PackageMode mode, QWidget *parent)
    : AppTypeIdentifier(parent)
{
    m_pkgInstallMode = 0;
    setFixedSize(32, 16);
    setPackageMode(mode);
}

AppTypeIdentifier::AppTypeIdentifier(PkgInstallMode format, QWidget *parent)
    : AppTypeIdentifier(parent)
{
    m_packageMode = -1;
    setFixedSize(format == QuillonFormat ? 46 : 32, 16);
    setPkgInstallMode(format);
}

AppTypeIdentifier::~AppTypeIdentifier() = default;

void AppTypeIdentifier::setPackageMode(int mode)
{
    m_packageMode = mode;
    if (mode >= 0 && mode <= 2) {
        m_face = true;
        // Emptied first so that nothing of the previous mode's picture remains.
        m_icon.clear();
        SvgIcon::load(PackageModes::iconPath(mode), m_icon);
        m_showIcon = true;
    } else {
        m_face = false;
        m_showIcon = false;
    }
    update();
}

void AppTypeIdentifier::setPkgInstallMode(int format)
{
    // A value without a name still gets 32 px, so an empty badge takes up room in a layout until
    // it is hidden.
    setFixedSize(format == QuillonFormat ? 46 : 32, 16);
    m_pkgInstallMode = format;
    m_face = format == DebFormat || format == QuillonFormat;
    m_showText = m_face;
    update();
}

int AppTypeIdentifier::packageMode() const
{
    return m_packageMode;
}

int AppTypeIdentifier::pkgInstallMode() const
{
    return m_pkgInstallMode;
}

bool AppTypeIdentifier::showsIcon() const
{
    return m_showIcon;
}

bool AppTypeIdentifier::showsText() const
{
    return m_showText;
}

QString AppTypeIdentifier::text() const
{
    return m_showText ? PackageModes::formatName(m_pkgInstallMode) : QString();
}

bool AppTypeIdentifier::hasFace() const
{
    return m_face;
}

void AppTypeIdentifier::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    fillRounded(painter, rect(), 3, m_face ? inkColour(this, 0.05) : QColor(Qt::transparent));
    if (m_showIcon) {
        // Recoloured at each paint, so the icon follows a theme change without a handler. The
        // opacity goes in as text, 0.45 as "0.45", with a decimal point whatever the locale.
        SvgIcon::recolour(m_icon, inkColour(this), QString::number(m_opacity, 'g', 6));
        // The 16 px icon is centred in the 32 px badge: (32 - 16) / 2 = 8.
        SvgIcon::render(m_icon, &painter, QRectF(8, 0, 16, 16));
    } else if (m_showText) {
        QFont font = Utils::getRegularFont();
        font.setPixelSize(9);
        painter.setFont(font);
        painter.setPen(inkColour(this, m_opacity));
        painter.drawText(rect(), Qt::AlignCenter, PackageModes::formatName(m_pkgInstallMode));
    }
}
