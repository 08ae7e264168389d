/*
 * Draws the filter chips and the question mark with its help panel, using SVG documents loaded at
 * construction and recoloured while painting. A chip keeps its look as flags and alphas, which
 * setSelected, setHovered and setPressed change and paintEvent turns into colours; a left release
 * toggles it and emits the new state. The question mark starts a single-shot timer on enter and
 * stops it on leave; when it fires, showPopUp places the panel that popUpWidget makes or moves to
 * its host. The panel wraps its lines once, and its fitHeight and paintEvent must step through
 * them alike.
 */
#include "controls/apppackagemodecheckbox.h"

#include "controls/controlsresources.h"
#include "controls/inkcolour.h"
#include "controls/packagemodes.h"
#include "controls/pagechanges.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

using PackageModes::accent;

const int AppPackageModeCheckBox::checkBoxWidth = 56;
const int AppPackageModeCheckBox::checkBoxWidth_Big = 72;
const int AppPackageModeCheckBox::checkBoxHeight = 28;
const int AppPackageModeHelpWidget::widgetSize = 16;

namespace {

constexpr int kCheckMarkSize = 16;
constexpr int kPanelWidth = 230;
constexpr int kPanelMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kIconSize = 24;
// Used both for wrapping and for painting the first line; the two must agree or the text runs out
// of its rectangle.
constexpr int kIconRoom = 28; // the icon and its gap before a mode's first line
constexpr int kPopUpDelay = 1000;

const QString kCheckMarkPath = QStringLiteral(":/images/PackageModeIcons/chooser.svg");
const QString kHelpIconPath = QStringLiteral(":/images/PackageModeIcons/help.svg");

QDomDocument loadDocument(const QString &path)
{
    QDomDocument document;
    SvgIcon::load(path, document);
    return document;
}

QString opacityText(double opacity)
{
    // QString::number ignores the user's locale, so 0.85 gives "0.85" with a point, as SVG needs,
    // and 1.0 gives "1".
    return QString::number(opacity, 'g', 6);
}

} // namespace

// Both public constructors end here, passing -1 for the kind the chip is not. The sign of the
// format then decides between icon and name, and m_packageMode must be set before getIconContent,
// which looks up the mode's icon for an empty path. setSelected emits nothing, so starting on is
// not reported.
AppPackageModeCheckBox::AppPackageModeCheckBox(int mode, int format, QWidget *parent)
    : QWidget(parent)
    , m_packageMode(mode)
    , m_pkgInstallMode(format)
{
    setAccessibleName(QStringLiteral("AppPackageModeCheckBox"));
    ControlsResources::init();
    setFixedSize(format == QuillonFormat ? checkBoxWidth_Big : checkBoxWidth, checkBoxHeight);
    if (format < 0)
        m_icon = getIconContent(QString());
    m_checkMark = getIconContent(kCheckMarkPath);
    setSelected(true);
}

AppPackageModeCheckBox::AppPackageModeCheckBox(PackageMode mode, QWidget *parent)
    : AppPackageModeCheckBox(int(mode), -1, parent)
{
}

AppPackageModeCheckBox::AppPackageModeCheckBox(PkgInstallMode format, QWidget *parent)
    : AppPackageModeCheckBox(-1, int(format), parent)
{
}

AppPackageModeCheckBox::~AppPackageModeCheckBox() = default;

bool AppPackageModeCheckBox::isSelected() const
{
    return m_selected;
}

// Sets border and foreground outright, without regard to hovering. After a click,
// setPressed(false) works the hover colour in again.
void AppPackageModeCheckBox::setSelected(bool selected)
{
    m_selected = selected;
    m_borderAccent = selected;
    m_borderAlpha = selected ? 1.0 : 0.1;
    m_foregroundAccent = selected;
    m_foregroundAlpha = selected ? 1.0 : 0.85;
    update();
}

bool AppPackageModeCheckBox::isHovered() const
{
    return m_hovered;
}

// Hovering touches the foreground only; the border shows the selection alone. A selected chip
// already has the accent, so the end of hovering must not take it away.
void AppPackageModeCheckBox::setHovered(bool hovered)
{
    m_hovered = hovered;
    if (hovered) {
        m_foregroundAccent = true;
        m_foregroundAlpha = 1.0;
    } else if (!m_selected) {
        m_foregroundAccent = false;
        m_foregroundAlpha = 0.85;
    }
    update();
}

bool AppPackageModeCheckBox::isPressed() const
{
    return m_pressed;
}

// Pressing records the flag and leaves the colours as they are. Releasing derives them anew from
// selection and hover: a chip that is off but hovered gets the faint 0.1 ink border with a full
// accent foreground.
void AppPackageModeCheckBox::setPressed(bool pressed)
{
    m_pressed = pressed;
    if (!pressed) {
        m_borderAccent = m_selected;
        m_borderAlpha = m_selected ? 1.0 : 0.1;
        m_foregroundAccent = m_selected || m_hovered;
        m_foregroundAlpha = m_foregroundAccent ? 1.0 : 0.85;
    }
    update();
}

int AppPackageModeCheckBox::packageMode() const
{
    return m_packageMode;
}

int AppPackageModeCheckBox::pkgInstallMode() const
{
    return m_pkgInstallMode;
}

QString AppPackageModeCheckBox::text() const
{
    return m_pkgInstallMode < 0 ? QString() : PackageModes::formatName(m_pkgInstallMode);
}

QDomDocument AppPackageModeCheckBox::getIconContent(const QString &path) const
{
    return loadDocument(path.isEmpty() ? PackageModes::iconPath(m_packageMode) : path);
}

// The accent and the ink are looked up at each call rather than stored, so a paint after a theme
// change uses the new colours.
QColor AppPackageModeCheckBox::borderColour() const
{
    QColor colour = m_borderAccent ? accent(this) : inkColour(this);
    colour.setAlphaF(float(m_borderAlpha));
    return colour;
}

QColor AppPackageModeCheckBox::foregroundColour() const
{
    QColor colour = m_foregroundAccent ? accent(this) : inkColour(this);
    colour.setAlphaF(float(m_foregroundAlpha));
    return colour;
}

void AppPackageModeCheckBox::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_selected)
        setHovered(true);
}

void AppPackageModeCheckBox::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_selected)
        setHovered(false);
}

void AppPackageModeCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setPressed(true);
    QWidget::mousePressEvent(event);
}

// The state changes before the signal, so a slot that asks isSelected() gets the value it was
// sent. setPressed(false) comes last and computes the colours from whatever selection the slots
// left, so a slot may call setSelected. The chip is still used after the emit, so a slot must not
// delete it directly.
void AppPackageModeCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        setSelected(!isSelected());
        if (m_packageMode >= 0)
            Q_EMIT packageModeSelected(m_packageMode, isSelected());
        else
            Q_EMIT pkgInstallModeSelected(m_pkgInstallMode, isSelected());
        setPressed(false);
    }
    QWidget::mouseReleaseEvent(event);
}

// Writes the colour into the document itself, which is why it is taken by reference: the root
// element is a handle to the document's own node. Only elements of the chosen tag change, polygons
// for the check mark and paths for a mode icon; other elements keep their fill. A document without
// a root draws nothing.
void AppPackageModeCheckBox::paintIcon(QPainter &painter, QRect &rect, QDomDocument &document, bool checkMark)
{
    const QColor colour = foregroundColour();
    QDomElement root = document.documentElement();
    if (root.isNull())
        return;
    const QString tag = checkMark ? QStringLiteral("polygon") : QStringLiteral("path");
    Utils::SetAttrRecur(root, tag, QStringLiteral("fill"), SvgIcon::fillColour(colour));
    Utils::SetAttrRecur(root, tag, QStringLiteral("opacity"), opacityText(m_foregroundAlpha));
    SvgIcon::render(document, &painter, rect);
}

void AppPackageModeCheckBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int w = width();

    // The border is a filled shape with the inside painted over it. On a 56 x 28 chip the inner 54
    // x 26 rectangle starts at (1, 1), leaving a ring one pixel wide; the inner radius is 3
    // against 4 so that the ring stays even round the corners.
    QPainterPath border;
    border.setFillRule(Qt::WindingFill);
    border.addRoundedRect(rect(), 4, 4);
    painter.fillPath(border, borderColour());
    QPainterPath inner;
    inner.addRoundedRect(QRectF(1, 1, w - 2, checkBoxHeight - 2), 3, 3);
    painter.fillPath(inner, palette().color(QPalette::Base));

    if (m_pkgInstallMode < 0) {
        // Centres the icon: (56 - 24) / 2 = 16 across and (28 - 24) / 2 = 2 down. The narrow width
        // fits here because a mode chip has format -1 and so is never the wide one.
        QRect iconRect((checkBoxWidth - kIconSize) / 2, (checkBoxHeight - kIconSize) / 2, kIconSize, kIconSize);
        paintIcon(painter, iconRect, m_icon, false);
    } else {
        QFont font = Utils::getRegularFont();
        font.setPixelSize(13);
        painter.setFont(font);
        painter.setPen(foregroundColour());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

    if (m_selected) {
        // The mark follows the chip's rounded bottom-right corner.
        QPainterPath clip;
        clip.moveTo(0, 0);
        clip.lineTo(w, 0);
        clip.lineTo(w, checkBoxHeight - 4);
        // Rounds the one corner the mark touches. With w = 56 the arc's box is (48, 20, 8, 8); it
        // starts at (56, 24), where the last line ended, and -90 turns clockwise to (52, 28).
        clip.arcTo(QRectF(w - 8, checkBoxHeight - 8, 8, 8), 0, -90);
        clip.lineTo(0, checkBoxHeight);
        clip.closeSubpath();
        painter.save();
        painter.setClipPath(clip);
        QRect markRect(w - kCheckMarkSize, checkBoxHeight - kCheckMarkSize, kCheckMarkSize, kCheckMarkSize);
        paintIcon(painter, markRect, m_checkMark, true);
        painter.restore();
    }
}

AppPackageModeHelpPopUpWidget::AppPackageModeHelpPopUpWidget(QWidget *parent)
    : QWidget(parent)
    , m_shadow(new QGraphicsDropShadowEffect(this))
{
    setAccessibleName(QStringLiteral("AppPackageModeHelpPopUpWidget"));
    // The font must be set before the metrics below are taken from it, since the lines are wrapped
    // with them. They are not wrapped again later, so a font set from outside would no longer
    // match them.
    QFont shown = font();
    shown.setPixelSize(12);
    setFont(shown);
    setFixedWidth(kPanelWidth);

    m_shadow->setColor(QColor(0, 0, 0, 64));
    m_shadow->setOffset(0, 5);
    m_shadow->setBlurRadius(20);
    setGraphicsEffect(m_shadow);

    const bool community = PackageModes::isCommunityEdition();
    // The index is the package mode, so the order must match the icon paths and the values passed
    // to setPackageModeList.
    const QString sentences[3] = {
        community ? QObject::tr("Apps for Orvane") : QObject::tr("Apps for ZEL"),
        community ? QObject::tr("Windows Apps running on Orvane") : QObject::tr("Windows Apps running on ZEL"),
        community ? QObject::tr("Android Apps running on Orvane") : QObject::tr("Android Apps running on ZEL"),
    };
    const QFontMetrics metrics(font());
    for (int mode = 0; mode < 3; ++mode) {
        m_icons[mode] = getIconContent(PackageModes::iconPath(mode));
        m_texts[mode] = QStringLiteral("：") + sentences[mode];
        // The full lines are 230 - 2 * 8 = 214 wide; the first gives up 28 of that to the icon,
        // leaving 186.
        Utils::getCurrentShowList(m_texts[mode], true, metrics, kPanelWidth - 2 * kPanelMargin, m_lines[mode], true,
                                  kIconRoom, 0);
    }
    fitHeight();
}

AppPackageModeHelpPopUpWidget::~AppPackageModeHelpPopUpWidget() = default;

void AppPackageModeHelpPopUpWidget::setPackageModeList(QList<int> modes)
{
    m_modes = modes;
    fitHeight();
    update();
}

QList<int> AppPackageModeHelpPopUpWidget::packageModeList() const
{
    return m_modes;
}

QDomDocument AppPackageModeHelpPopUpWidget::getIconContent(const QString &path) const
{
    return loadDocument(path);
}

QList<QString> AppPackageModeHelpPopUpWidget::lines(int mode) const
{
    return mode >= 0 && mode < 3 ? m_lines[mode] : QList<QString>();
}

void AppPackageModeHelpPopUpWidget::fitHeight()
{
    // Measured here rather than while painting, so that the panel has its
    // height before it is first placed.
    int y = kPanelMargin;
    // Takes the same steps as paintEvent, and the two must change together. Three modes of one
    // line each give 8 + 3 * (18 + 8) = 86; a further wrapped line adds 18, and an empty list
    // leaves 8. Duplicates and values outside 0 to 2 add nothing.
    for (int mode = 0; mode < 3; ++mode) {
        if (m_modes.contains(mode))
            y += kLineHeight * int(m_lines[mode].size()) + kPanelMargin;
    }
    setFixedHeight(y);
}

void AppPackageModeHelpPopUpWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Base);
    background.setAlphaF(0.95f);
    painter.setPen(background);
    painter.setBrush(background);
    painter.drawRoundedRect(rect(), 4, 4);

    const QColor text = inkColour(this, 0.85);
    painter.setPen(text);
    const int lineWidth = kPanelWidth - 2 * kPanelMargin;
    int y = kPanelMargin;
    for (int mode = 0; mode < 3; ++mode) {
        if (!m_modes.contains(mode))
            continue;
        SvgIcon::recolour(m_icons[mode], text);
        SvgIcon::render(m_icons[mode], &painter, QRectF(kPanelMargin, y - 3, kIconSize, kIconSize));
        for (int i = 0; i < m_lines[mode].size(); ++i) {
            // Only the first line stands beside the icon; later lines start at the margin and use
            // the full width.
            const QRectF line = i == 0 ? QRectF(kPanelMargin + kIconRoom, y, lineWidth - kIconRoom, kLineHeight)
                                       : QRectF(kPanelMargin, y, lineWidth, kLineHeight);
            painter.drawText(line, m_lines[mode].at(i), QTextOption());
            y += kLineHeight;
        }
        y += kPanelMargin;
    }
}

AppPackageModeHelpWidget::AppPackageModeHelpWidget(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
    , m_timer(new QTimer(this))
{
    setAccessibleName(QStringLiteral("AppPackageModeHelpWidget"));
    ControlsResources::init();
    // With a parent the panel exists from the start, hidden; otherwise popUpWidget makes it when
    // first asked, by which time the icon may sit in a window.
    if (parent)
        popUpWidget();
    m_timer->setSingleShot(true);
    m_timer->setInterval(kPopUpDelay);
    setFixedSize(widgetSize, widgetSize);
    SvgIcon::load(kHelpIconPath, m_icon);
    // Centres the panel under the icon: the offset is -(230 + 16) / 2 = -123 from the icon's right
    // edge. setOffSetX replaces it.
    m_offsetX = -(kPanelWidth + widgetSize) / 2;
    connect(m_timer, &QTimer::timeout, this, &AppPackageModeHelpWidget::showPopUp);
    connect(PageChanges::instance(), &PageChanges::pageChanged, this, &AppPackageModeHelpWidget::onPageChanged);
}

// m_popUp is a QPointer, so a panel already deleted along with its host reads as null here and is
// not deleted twice.
AppPackageModeHelpWidget::~AppPackageModeHelpWidget()
{
    // A panel in a window of its own is the icon's to delete; one inside a
    // widget goes with that widget.
    if (m_popUp && !m_popUp->parentWidget())
        delete m_popUp.data();
}

// The parent from construction wins even if the icon has since been moved elsewhere. Null means
// that the icon is itself a top-level window, so there is nothing to float in.
QWidget *AppPackageModeHelpWidget::host() const
{
    if (m_parent)
        return m_parent;
    QWidget *top = window();
    return top == this ? nullptr : top;
}

// Checks the host at each call, since an icon made without a parent may have been put into a
// window since. The panel stays the same object throughout, so its mode list survives the move.
AppPackageModeHelpPopUpWidget *AppPackageModeHelpWidget::popUpWidget()
{
    QWidget *floatIn = host();
    if (!m_popUp) {
        m_popUp = new AppPackageModeHelpPopUpWidget(floatIn);
        m_popUp->setPackageModeList(m_modes);
        m_popUp->hide();
    } else if (floatIn && m_popUp->parentWidget() != floatIn) {
        // The icon had no parent when the panel was made.
        const bool shown = m_popUp->isVisible();
        // setParent hides the widget and resets its window flags, so the visibility is read before
        // and restored after. The reset also turns a former tool-tip window into a plain child.
        m_popUp->setParent(floatIn);
        m_popUp->setVisible(shown);
    }
    const Qt::WindowFlags floating = Qt::ToolTip | Qt::FramelessWindowHint;
    // Changing window flags hides a visible widget, so they are set only when they differ.
    if (!m_popUp->parentWidget() && m_popUp->windowFlags() != floating)
        m_popUp->setWindowFlags(floating);
    return m_popUp;
}

QTimer *AppPackageModeHelpWidget::popUpTimer() const
{
    return m_timer;
}

// The list is kept here too, so that a panel made later starts with it.
void AppPackageModeHelpWidget::setPopUpWidgetPackageModeList(QList<int> modes)
{
    m_modes = modes;
    if (m_popUp)
        m_popUp->setPackageModeList(modes);
}

void AppPackageModeHelpWidget::setOffSetX(int offset)
{
    m_offsetX = offset;
}

int AppPackageModeHelpWidget::offSetX() const
{
    return m_offsetX;
}

int AppPackageModeHelpWidget::offSetY() const
{
    return m_offsetY;
}

bool AppPackageModeHelpWidget::isHovered() const
{
    return m_hovered;
}

void AppPackageModeHelpWidget::showPopUp()
{
    AppPackageModeHelpPopUpWidget *panel = popUpWidget();
    const QPoint corner = mapToGlobal(QPoint(width() - 1, height() - 1));
    const QWidget *floatIn = panel->parentWidget();
    // Goes through global coordinates because the host need not be the icon's direct parent. With
    // the icon at (300, 100) in the host, the corner is (315, 115) and the default offsets put the
    // panel at (192, 125); its middle, 192 + 115 = 307, lies under the icon's.
    const QPoint at = (floatIn ? floatIn->mapFromGlobal(corner) : corner) + QPoint(m_offsetX, m_offsetY);
    panel->move(at);
    panel->show();
    // Inside a host the panel is an ordinary child, so it has to be raised above its siblings.
    panel->raise();
}

// While the pointer rests on the icon, a page change leaves both the panel and a running timer
// alone.
void AppPackageModeHelpWidget::onPageChanged()
{
    if (m_hovered)
        return;
    m_timer->stop();
    if (m_popUp)
        m_popUp->hide();
}

void AppPackageModeHelpWidget::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
    Q_EMIT hovered(true);
    // Starting a running timer begins its interval again, so the full second counts from the
    // latest enter.
    m_timer->start();
}

void AppPackageModeHelpWidget::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
    Q_EMIT hovered(false);
    // Stopping the timer keeps the panel from opening after the pointer has gone; a pointer that
    // leaves within the second never sees it.
    m_timer->stop();
    if (m_popUp)
        m_popUp->hide();
}

void AppPackageModeHelpWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is written into the kept document at each paint, so the hover state and the
    // current theme both take effect with the update() calls in enterEvent and leaveEvent.
    SvgIcon::recolour(m_icon, m_hovered ? accent(this) : inkColour(this));
    SvgIcon::render(m_icon, &painter, rect());
}
