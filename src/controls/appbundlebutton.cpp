/*
 * Paints and runs the row of icon buttons with which the user picks a package mode, together with
 * a self-sizing combo box and a small red tag. A left release on an unselected button selects it
 * and emits its mode; the box hears that, applies the selection to its whole row so that the other
 * buttons clear, and passes the mode on. The flags kept by each button decide its colours and
 * opacity, which are worked out again at every paint. Disabling uses such a flag too, and the box
 * leaves disabled buttons out of its layout and its width.
 */
#include "controls/appbundlebutton.h"

#include "controls/controlsresources.h"
#include "controls/inkcolour.h"
#include "controls/packagemodes.h"
#include "controls/pagechanges.h"
#include "controls/plaintooltip.h"
#include "controls/svgicon.h"
#include "display/utils_display.h"

#include <rvk/gui/dguiapplicationhelper.h>
#include <rvk/widget/dstyle.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolTip>

#include <limits>

using PackageModes::accent;
using PackageModes::fillRounded;

const int AppBundleButton::buttonWidthDetail = 54;
const int AppBundleButton::buttonHeightDetail = 28;
const int AppBundleButton::buttonWidthDetailUnique = 40;
const int AppBundleButtonBox::boxBorderMargin = 2;
// 28 + 2 * 2 = 32: the button height with the border margin above and below.
const int AppBundleButtonBox::boxHeight = AppBundleButton::buttonHeightDetail + 2 * AppBundleButtonBox::boxBorderMargin;
const int AppBundleRecommendLabel::widgetHeight = 18;

namespace {

constexpr int kIconSize = 24;
constexpr int kBadgeSize = 25;
constexpr int kToolTipDelay = 2000;

} // namespace

AppBundleButton::AppBundleButton(PackageMode mode, QWidget *parent)
    : QWidget(parent)
    , m_toolTipTimer(new QTimer(this))
{
    setAccessibleName(QStringLiteral("AppBundleButton"));
    setFixedSize(buttonWidthDetail, buttonHeightDetail);
    // One tip for each stay on the button: the timer fires once and waits for the next enter
    // event.
    m_toolTipTimer->setSingleShot(true);
    m_toolTipTimer->setInterval(kToolTipDelay);
    // The tool tip is still the default one here, so this call fills in its text as well as the
    // icon.
    setPackageMode(mode);
    connect(m_toolTipTimer, &QTimer::timeout, this, &AppBundleButton::showToolTip);
    // Without this, a tip pending from before a page change could still pop up after it.
    connect(PageChanges::instance(), &PageChanges::pageChanged, m_toolTipTimer, &QTimer::stop);
}

AppBundleButton::~AppBundleButton() = default;

void AppBundleButton::setPackageMode(int mode)
{
    m_packageMode = mode;
    // Emptied first, so that the former mode's icon cannot stay behind if the load leaves the
    // document untouched.
    m_icon.clear();
    SvgIcon::load(PackageModes::iconPath(mode), m_icon);
    if (m_defaultToolTip)
        m_toolTipText = defaultToolTipText();
    update();
}

int AppBundleButton::packageMode() const
{
    return m_packageMode;
}

QString AppBundleButton::defaultToolTipText() const
{
    // QObject::tr looks these texts up in the QObject context, not in one named after this class,
    // so the translations must be filed there.
    switch (m_packageMode) {
    case WindowsMode:
        return QObject::tr("Windows Apps");
    case AndroidMode:
        return QObject::tr("Android Apps");
    default:
        return PackageModes::isCommunityEdition() ? QObject::tr("Orvane Apps") : QObject::tr("ZEL Apps");
    }
}

void AppBundleButton::setToolTipText(const QString &text)
{
    // Trimming serves only this test: a custom text is kept with its outer blanks, and the cleared
    // flag stops setPackageMode() from replacing it.
    m_defaultToolTip = text.trimmed().isEmpty();
    m_toolTipText = m_defaultToolTip ? defaultToolTipText() : text;
}

QString AppBundleButton::toolTipText() const
{
    return m_toolTipText;
}

void AppBundleButton::setSelected(bool selected)
{
    // Clearing is ignored as well, so a button disabled while selected still reports isSelected().
    if (m_disabled)
        return;
    m_selected = selected;
    m_lightFace = selected;
    m_accentIcon = selected;
    m_iconOpacity = selected ? 1.0 : 0.85;
    update();
}

bool AppBundleButton::isSelected() const
{
    return m_selected;
}

void AppBundleButton::setDisabled(bool disabled)
{
    m_disabled = disabled;
    m_lightFace = false;
    m_iconOpacity = disabled ? 0.25 : 0.85;
    update();
}

bool AppBundleButton::isDisabled() const
{
    return m_disabled;
}

// The enter and leave handlers call this only for a button that is neither selected nor disabled,
// because it takes the light face away.
void AppBundleButton::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_lightFace = false;
    liftIcon(hovered);
}

bool AppBundleButton::isHovered() const
{
    return m_hovered;
}

void AppBundleButton::setPressed(bool pressed)
{
    m_pressed = pressed;
    liftIcon(pressed);
}

void AppBundleButton::liftIcon(bool lifted)
{
    // A disabled button keeps its 0.25 and a selected one its 1.0; only an unselected one falls
    // back to 0.85. After a click setSelected(true) has already run, so setPressed(false) leaves
    // the icon at full opacity.
    if (!m_disabled) {
        if (lifted)
            m_iconOpacity = 1.0;
        else if (!m_selected)
            m_iconOpacity = 0.85;
    }
    update();
}

bool AppBundleButton::isPressed() const
{
    return m_pressed;
}

void AppBundleButton::setUnique(bool unique)
{
    m_unique = unique;
    // The width goes from 54 to 40 or back, so a row of buttons must be laid out again afterwards,
    // as AppBundleButtonBox::setUnique() does.
    setFixedWidth(unique ? buttonWidthDetailUnique : buttonWidthDetail);
    update();
}

bool AppBundleButton::isUnique() const
{
    return m_unique;
}

void AppBundleButton::setRecommended(bool recommended)
{
    m_recommended = recommended;
    update();
}

bool AppBundleButton::isRecommended() const
{
    return m_recommended;
}

QColor AppBundleButton::faceColour() const
{
    // A transparent face lets the faint face of the box behind it show through.
    return m_lightFace ? palette().color(QPalette::Base) : QColor(Qt::transparent);
}

QColor AppBundleButton::iconColour() const
{
    // Read at paint time, so that a change of theme or accent shows.
    if (m_unique || !m_accentIcon)
        return inkColour(this);
    return accent(this);
}

double AppBundleButton::iconOpacity() const
{
    // The fixed 0.45 hides hover, press and selection, but m_iconOpacity is still kept up to date
    // and counts again after setUnique(false).
    return m_unique ? 0.45 : m_iconOpacity;
}

QTimer *AppBundleButton::toolTipTimer() const
{
    return m_toolTipTimer;
}

void AppBundleButton::showToolTip()
{
    // The rectangle makes Qt hide the tip once the pointer leaves the button; the huge display
    // time keeps it up until then.
    QToolTip::showText(mapToGlobal(QPoint(0, height() - 1)), plainToolTip(Utils::getlineFeedString(m_toolTipText)),
                       this, rect(), std::numeric_limits<int>::max());
}

void AppBundleButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (!m_selected && !m_disabled)
        setHovered(true);
    // Selected and disabled buttons start the timer too; only the hover look is withheld from
    // them.
    m_toolTipTimer->start();
}

void AppBundleButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (!m_selected && !m_disabled)
        setHovered(false);
    m_toolTipTimer->stop();
}

void AppBundleButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_disabled)
        setPressed(true);
    QWidget::mousePressEvent(event);
}

void AppBundleButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !m_disabled) {
        if (!m_selected) {
            setSelected(true);
            // The button is already selected when the signal goes out. In a box, the connected
            // slot then selects it once more and clears its neighbours before setPressed() below
            // runs.
            Q_EMIT clicked(m_packageMode);
        }
        setPressed(false);
    }
    QWidget::mouseReleaseEvent(event);
}

void AppBundleButton::paintIcon(QPainter &painter)
{
    // QString::number ignores the locale, so the opacity is written with a point, as in 0.85,
    // which is the form SVG needs.
    SvgIcon::recolour(m_icon, iconColour(), QString::number(iconOpacity(), 'g', 6));
    // Centred: at 54 px the icon starts at x = (54 - 24) / 2 = 15, at 40 px at x = 8, and in both
    // cases at y = 2.
    SvgIcon::render(m_icon, &painter, QRectF((width() - kIconSize) / 2, (buttonHeightDetail - kIconSize) / 2, kIconSize,
                                             kIconSize));
}

void AppBundleButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    fillRounded(painter, rect(), 3, faceColour());
    paintIcon(painter);
    if (m_recommended && !m_unique) {
        ControlsResources::init();
        // Drawn last because it overlaps the icon: the badge covers x from 0 to 24, while the icon
        // starts at 15.
        painter.drawPixmap(QRect(0, 0, kBadgeSize, kBadgeSize),
                           Utils::renderSVG(QStringLiteral(":/images/PackageModeIcons/recommend.svg"),
                                            QSize(kBadgeSize, kBadgeSize)));
    }
}

AppBundleButtonBox::AppBundleButtonBox(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("AppBundleButtonBox"));
    setFixedHeight(boxHeight);
    // button() and enabledPackageModes() use the list index as the mode, so this order must not
    // change.
    for (int mode : {AppBundleButton::NativeMode, AppBundleButton::WindowsMode, AppBundleButton::AndroidMode}) {
        auto *button = new AppBundleButton(AppBundleButton::PackageMode(mode), this);
        connect(button, &AppBundleButton::clicked, this, &AppBundleButtonBox::onButtonClicked);
        m_buttons.append(button);
    }
    updateButtonsPosition();
}

AppBundleButtonBox::~AppBundleButtonBox() = default;

AppBundleButton *AppBundleButtonBox::button(int mode) const
{
    // Everything but 1 and 2, even -1, falls back to index 0, so at() stays within the list.
    return m_buttons.at(mode == 1 || mode == 2 ? mode : 0);
}

void AppBundleButtonBox::setSelected(int mode)
{
    // Stored as given: setSelected(-1) selects the native button, yet selected() returns -1.
    m_selected = mode;
    AppBundleButton *chosen = button(mode);
    for (AppBundleButton *each : qAsConst(m_buttons))
        each->setSelected(each == chosen);
}

int AppBundleButtonBox::selected() const
{
    return m_selected;
}

void AppBundleButtonBox::setDisabled(int mode)
{
    AppBundleButton *chosen = button(mode);
    // Must come before the layout below, which skips buttons by this flag and not by their
    // visibility.
    chosen->setDisabled(true);
    chosen->hide();
    updateButtonsPosition();
}

void AppBundleButtonBox::setRecommended(int mode)
{
    // Without this test button() would turn a negative value into the native button and mark that
    // one.
    if (mode < 0)
        return;
    button(mode)->setRecommended(true);
}

void AppBundleButtonBox::setUnique(bool unique)
{
    for (AppBundleButton *each : qAsConst(m_buttons))
        each->setUnique(unique);
    updateButtonsPosition();
}

QList<int> AppBundleButtonBox::enabledPackageModes() const
{
    QList<int> modes;
    for (int mode = 0; mode < m_buttons.size(); ++mode) {
        if (!m_buttons.at(mode)->isDisabled())
            modes.append(mode);
    }
    return modes;
}

void AppBundleButtonBox::onButtonClicked(int packageMode)
{
    setSelected(packageMode);
    Q_EMIT buttonClicked(m_selected);
}

void AppBundleButtonBox::updateButtonsPosition()
{
    // Places the enabled buttons side by side without holes. Three normal ones stand at x = 2, 56
    // and 110 in a box 166 wide; with one disabled the others stand at 2 and 56 in 112; a single
    // unique one gives 2 + 40 + 2 = 44.
    int x = boxBorderMargin;
    for (AppBundleButton *each : qAsConst(m_buttons)) {
        if (each->isDisabled())
            continue;
        each->move(x, boxBorderMargin);
        x += each->width();
    }
    setFixedWidth(x + boxBorderMargin);
    update();
}

void AppBundleButtonBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, rect(), 4, inkColour(this, 0.05));
    painter.setPen(QPen(inkColour(this, 0.2), 1));
    // At the normal button width also for unique buttons, as the row never
    // shows a separator with fewer than two modes.
    const int shown = enabledPackageModes().size();
    // (32 - 14) / 2 = 9, so a separator runs from y = 9 to 23.
    const int top = (boxHeight - 14) / 2;
    for (int i = 1; i < shown; ++i) {
        // With three modes the lines fall at x = 56 and 110, the left edges of the second and
        // third button.
        const int x = i * AppBundleButton::buttonWidthDetail + boxBorderMargin;
        painter.drawLine(x, top, x, top + 14);
    }
}

void AppBundleButtonBox::mouseMoveEvent(QMouseEvent *event)
{
    // Accepted and dropped, so that mouse moves over the row are not passed on to the parent
    // widget.
    event->accept();
}

AppBundleComboBox::AppBundleComboBox(QWidget *parent)
    : DComboBox(parent)
    , m_option(std::make_unique<QStyleOptionComboBox>())
{
    setAccessibleName(QStringLiteral("AppBundleComboBox"));
    initStyleOption(m_option.get());
    const QStyle *toolkit = style();
    const int arrow = toolkit->subControlRect(QStyle::CC_ComboBox, m_option.get(), QStyle::SC_ComboBoxArrow, this).width();
    using Rvk::Widget::DStyle;
    // Measured once, here; sizeHint() adds the item texts afresh on each call.
    m_extraWidth = arrow + 2 * DStyle::pixelMetric(toolkit, DStyle::PM_ContentsMargins, m_option.get(), this)
                   + DStyle::pixelMetric(toolkit, DStyle::PM_ContentsSpacing, m_option.get(), this);
}

// Defined here because the unique_ptr needs the complete QStyleOptionComboBox, which the header
// only declares.
AppBundleComboBox::~AppBundleComboBox() = default;

QSize AppBundleComboBox::sizeHint() const
{
    // Without items the hint is the extra width alone.
    int widest = 0;
    const QFontMetrics metrics(font());
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
    return QSize(m_extraWidth + widest, 28);
}

int AppBundleComboBox::extraWidth() const
{
    return m_extraWidth;
}

AppBundleRecommendLabel::AppBundleRecommendLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("AppBundleRecommendLabel"));
    QFont shown = font();
    shown.setPixelSize(12);
    // Must come before setText(), which measures the text in this font to size the tag.
    setFont(shown);
    setText(text);
}

AppBundleRecommendLabel::~AppBundleRecommendLabel() = default;

void AppBundleRecommendLabel::setText(const QString &text)
{
    m_text = text;
    // The 8 px are the 4 px on either side of the text that paintEvent() leaves free.
    setFixedSize(fontMetrics().horizontalAdvance(text) + 8, widgetHeight);
    update();
}

QString AppBundleRecommendLabel::text() const
{
    return m_text;
}

void AppBundleRecommendLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::red);
    painter.setBrush(Qt::red);
    painter.drawRoundedRect(rect(), 8, 8);
    // A square bottom-left corner.
    painter.fillRect(QRect(0, height() - 8, 8, 8), Qt::red);
    painter.setPen(Qt::white);
    const int fontHeight = fontMetrics().height();
    painter.drawText(QRectF(4, (widgetHeight - fontHeight) / 2, width() - 8, fontHeight), m_text, QTextOption());
}
