/*
 * Shows one page of a stack for the entry's status: button, waiting spinner, progress ring, an
 * empty placeholder or a failure notice. setCurrentStatus finds the page through pageFor, which
 * takes the early pages straight from the stack and has failurePage build the failure notices on
 * demand. The setters change parts of a page whether or not it is showing, and clicks inside the
 * pages leave as signals of this widget. The spacing beside the blocks is worked out from the
 * button's width, so the button page must exist before the others are built, and a new button size
 * must update the spacers.
 */
#include "controls/rightcontrolwidget.h"

#include "controls/applicationtextlabel.h"
#include "controls/clicklabel.h"
#include "controls/custompushbutton.h"
#include "controls/customtoolbutton.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QAction>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr QSize kButtonSize(72, 24);
constexpr int kButtonFontPx = 12;
constexpr int kInfoFontPx = 10;
constexpr int kSmallFontPx = 8;
constexpr int kRetrySize = 28;
// Widest the failure text may get, in pixels, when a "Details" label shares its row.
constexpr int kFailureTextMaxWidth = 60;
constexpr qreal kFaintAlpha = 0.45;
const QColor kLinkColour(0x00, 0x80, 0xFF);

QFont pixelFont(int px)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(px);
    return font;
}

// Starts from the palette the helper holds for the widget, so its other roles survive. The colour
// goes into all colour groups, so a disabled or inactive widget keeps it too.
void setTextColour(QWidget *widget, const QColor &colour)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    QPalette palette = helper->palette(widget);
    palette.setBrush(QPalette::All, QPalette::WindowText, colour);
    palette.setBrush(QPalette::All, QPalette::Text, colour);
    helper->setPalette(widget, palette);
}

// Waiting and failure content gets the same fixed size as the ring, so one spacing formula
// (blockSpacing) serves these pages and the ring page.
QWidget *makeBlock(QWidget *parent, const QString &name)
{
    auto *block = new QWidget(parent);
    block->setAccessibleName(name);
    block->setFixedSize(RingProgressBar::widgetWidth, RingProgressBar::widgetHeight);
    return block;
}

} // namespace

RightControlWidget::RightControlWidget(ButtonTypes buttonType, QFlags<Qt::AlignmentFlag> alignment,
                                       PageKind pageKind, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout)
    , m_buttonType(buttonType)
    , m_alignment(alignment)
    , m_pageKind(pageKind)
    , m_initBtnText(QObject::tr("Install"))
{
    setAccessibleName(QStringLiteral("RightControlWidget"));
    setLayout(m_stack);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // The order matters: pageFor uses the status as the stack index for these pages, and
    // placeBlock, called while the waiting and ring pages are built, reads the width of the button
    // made here.
    m_stack->addWidget(buildButtonPage());
    m_stack->addWidget(buildWaitingPage());
    m_stack->addWidget(buildRingPage());
    // The placeholder; the failure pages come when first needed, as most
    // entries never fail and building them was much of a page's rebuild.
    m_stack->addWidget(new QWidget(this));
    m_stack->setCurrentIndex(ButtonPage);
    setButtonTypes(m_buttonType);
    // The button already has its default size; this call brings the info label and the area into
    // line with it: 72 px for the button gives an area 92 px wide.
    setButtonSize(m_pushButton->size());
    applyColours();

    // The lambdas read m_buttonType when the click comes, so the signal carries the type set last,
    // not the one given to the constructor.
    connect(m_pushButton, &QPushButton::clicked, this, [this]() { Q_EMIT buttonClicked(m_buttonType); });
    connect(m_toolButton, &QToolButton::clicked, this, [this]() { Q_EMIT buttonClicked(m_buttonType); });
    // The ring sends the state it asks for, true to pause and false to resume, and it is passed on
    // unchanged.
    connect(m_ring, &RingProgressBar::clicked, this, &RightControlWidget::changeDownLoadStatus);
}

RightControlWidget::~RightControlWidget() = default;

// Both buttons sit in one row and setButtonTypes shows one of them at a time; the hidden one takes
// no room in the layout.
QWidget *RightControlWidget::buildButtonPage()
{
    auto *page = new QWidget(this);
    page->setAccessibleName(QStringLiteral("RightControlWidgetChildButtonWidget"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(m_alignment);

    m_pushButton = new CustomPushButton(m_initBtnText, page);
    m_pushButton->setFixedSize(kButtonSize);
    m_pushButton->setFont(pixelFont(kButtonFontPx));
    m_pushButton->setFocusPolicy(Qt::NoFocus);

    m_toolButton = new CustomToolButton(page);
    m_toolButton->setFixedSize(kButtonSize);
    m_toolButton->setFont(pixelFont(kButtonFontPx));
    m_toolButton->setFocusPolicy(Qt::NoFocus);
    m_toolButton->setText(QObject::tr("Update"));
    m_toolButton->hide();
    // QToolButton::setMenu does not take ownership; the parent given here is what deletes the menu
    // with the button.
    auto *menu = new QMenu(m_toolButton);
    menu->setAccessibleName(QStringLiteral("RightControlWidgetChildUpdateToolButtonMenu"));
    menu->setFont(pixelFont(14));
    m_ignoreAction = menu->addAction(QObject::tr("Ignore updates"));
    connect(m_ignoreAction, &QAction::triggered, this, &RightControlWidget::sigIgnoreUpdateActionTriggered);
    m_toolButton->setMenu(menu);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(m_pushButton, 0, m_alignment);
    buttons->addWidget(m_toolButton, 0, m_alignment);
    column->addLayout(buttons);

    m_infoLabel = new ApplicationTextLabel(page);
    m_infoLabel->setTextFormat(Qt::PlainText);
    m_infoLabel->setFont(pixelFont(kInfoFontPx));
    // Only the detail page lines the label up with the button's side.
    QFlags<Qt::AlignmentFlag> infoAlignment = m_alignment;
    // The mask keeps the vertical part and replaces the horizontal one: AlignRight | AlignVCenter
    // becomes AlignHCenter | AlignVCenter.
    if (m_pageKind != DetailPageKind)
        infoAlignment = (m_alignment & Qt::AlignVertical_Mask) | Qt::AlignHCenter;
    m_infoLabel->setAlignment(infoAlignment);
    // Stays hidden until setInstallInfoLabelText brings a text that is not empty.
    m_infoLabel->hide();
    auto *info = new QHBoxLayout;
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(m_infoLabel);
    column->addLayout(info);
    return page;
}

// The waiting text is chosen once, from the button type given to the constructor. A later
// setButtonTypes leaves it alone; setStartRemove replaces it. Types other than install, update and
// uninstall get no text here.
QWidget *RightControlWidget::buildWaitingPage()
{
    auto *page = new QWidget(this);
    page->setAccessibleName(QStringLiteral("RightControlWidgetChildWaitingWidget"));
    QWidget *block = makeBlock(page, QStringLiteral("RightControlWidgetChildWaitingWidgetChildWidget"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_spinner = new PreDownLoadWidget(block);
    m_spinner->setFixedSize(RingProgressBar::ringSize, RingProgressBar::ringSize);
    m_waitingLabel = new ApplicationTextLabel(block);
    m_waitingLabel->setTextFormat(Qt::PlainText);
    m_waitingLabel->setFont(pixelFont(kSmallFontPx));
    // The label takes the height the spinner leaves, so with no spacing the two fill the block
    // exactly.
    m_waitingLabel->setFixedHeight(RingProgressBar::widgetHeight - RingProgressBar::ringSize);
    m_waitingLabel->setAlignment(Qt::AlignCenter);
    if (m_buttonType == InstallButton || m_buttonType == UpdateButton)
        m_waitingLabel->setText(QObject::tr("Waiting..."));
    else if (m_buttonType == UninstallButton)
        m_waitingLabel->setText(QObject::tr("Waiting to be uninstalled"));
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addWidget(m_waitingLabel, 0, Qt::AlignHCenter);
    placeBlock(page, block);
    return page;
}

QWidget *RightControlWidget::buildRingPage()
{
    auto *page = new QWidget(this);
    page->setAccessibleName(QStringLiteral("RightControlWidgetChildRingWidget"));
    // The same type that m_ringType starts with, so progressBarType() agrees with the ring before
    // the first setProgressBarType.
    m_ring = new RingProgressBar(RingProgressBar::DownloadType, page);
    placeBlock(page, m_ring);
    return page;
}

// Builds a retry icon above a row with the failure text. The new icon is handed back through
// `retry`, which must not be null. A null `details` means no "Details" label, and then the text
// gets no width limits and `minimumText` is not used.
QWidget *RightControlWidget::buildFailurePage(const QString &name, const QString &text, const QString &minimumText,
                                              ToolTipTextLabel **details, ClickLabel **retry)
{
    auto *page = new QWidget(this);
    page->setAccessibleName(name);
    QWidget *block = makeBlock(page, name + QLatin1String("ChildWidget"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->setAlignment(Qt::AlignTop);
    *retry = makeRetryIcon(block);
    column->addWidget(*retry, 0, Qt::AlignHCenter);

    const QFont small = pixelFont(kSmallFontPx);
    const QFontMetrics metrics(small);
    auto *label = new ApplicationTextLabel(block);
    label->setTextFormat(Qt::PlainText);
    label->setFont(small);
    label->setText(text);
    // Coloured here because the page may be built long after the constructor ran applyColours; the
    // list lets later palette changes reach the label.
    setTextColour(label, inkColour(this, kFaintAlpha));
    m_faintLabels.append(label);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->setAlignment(Qt::AlignHCenter);
    row->addWidget(label);
    if (details) {
        // The text never gets more room than it needs, nor more than the limit: a text 45 px wide
        // is capped at 45, one 90 px wide at 60. `minimumText` sets the width below which the
        // layout may not squeeze it.
        label->setMaximumWidth(qMin(metrics.horizontalAdvance(text), kFailureTextMaxWidth));
        label->setMinimumWidth(metrics.horizontalAdvance(minimumText));
        *details = new ToolTipTextLabel(block);
        (*details)->setTextFormat(Qt::PlainText);
        (*details)->setFont(small);
        const QString detailsText = QObject::tr("Details");
        (*details)->setText(detailsText);
        // As wide as its text (never below "详情"): the failure text gives way first.
        (*details)->setFixedWidth(qMax(metrics.horizontalAdvance(detailsText),
                                       metrics.horizontalAdvance(QStringLiteral("详情"))));
        (*details)->setText(detailsText);
        setTextColour(*details, kLinkColour);
        m_linkLabels.append(*details);
        row->addWidget(*details);
    }
    column->addLayout(row);
    placeBlock(page, block);
    return page;
}

// Failure pages cannot be looked up by stack index, since they are appended in the order they are
// first needed. If an install fails first, its page (status 5) lands at index 4, right after the
// placeholder.
QWidget *RightControlWidget::pageFor(CurrentStatus status)
{
    if (status >= DownloadFailedPage)
        return failurePage(status);
    if (status < ButtonPage)
        return nullptr;
    return m_stack->widget(status);
}

// Returns the failure page for the status, building it on the first call; null, with nothing
// built, for a status outside the failure range.
QWidget *RightControlWidget::failurePage(CurrentStatus status)
{
    if (status < DownloadFailedPage || status > RemoveFailedPage)
        return nullptr;
    // A reference into the array, so assigning `built` below also stores the page for the next
    // call. Status 4 uses slot 0 and status 6 slot 2.
    QWidget *&built = m_failurePages[status - DownloadFailedPage];
    if (built)
        return built;
    ClickLabel *retry = nullptr;
    switch (status) {
    case DownloadFailedPage:
        built = buildFailurePage(QStringLiteral("RightControlWidgetChildDownloadErrorWidget"),
                                 QObject::tr("Download failed"), QStringLiteral("下载失败"), &m_downloadDetails,
                                 &m_downloadRetry);
        retry = m_downloadRetry;
        break;
    case InstallFailedPage:
        built = buildFailurePage(QStringLiteral("RightControlWidgetChildInstallErrorWidget"),
                                 QObject::tr("Installation failed"), QStringLiteral("安装失败"), &m_installDetails,
                                 &m_installRetry);
        retry = m_installRetry;
        break;
    // Only RemoveFailedPage gets here, as the range check has turned away the other values. Its
    // page has no "Details".
    default:
        built = buildFailurePage(QStringLiteral("RightControlWidgetChildRemoveErrorWidget"),
                                 QObject::tr("Uninstallation failed"), QString(), nullptr, &m_removeRetry);
        retry = m_removeRetry;
        break;
    }
    // The icon can be clicked only while its page is showing, so the current status names the page
    // it is on. The connection is made once, because a built page returns early above.
    connect(retry, &ClickLabel::clicked, this, [this]() { Q_EMIT widgetClicked(m_currentStatus); });
    // Adding to a stack that already has a current page does not switch to the new one, so a
    // failure page can be prepared before its status is set.
    m_stack->addWidget(built);
    return built;
}

// Const for the caller, yet the first call adds a page to the stack. The member is null until that
// page is built, so code here must go through failurePage before using it.
ToolTipTextLabel *RightControlWidget::downloadErrorDetails() const
{
    const_cast<RightControlWidget *>(this)->failurePage(DownloadFailedPage);
    return m_downloadDetails;
}

ToolTipTextLabel *RightControlWidget::installErrorDetails() const
{
    const_cast<RightControlWidget *>(this)->failurePage(InstallFailedPage);
    return m_installDetails;
}

ClickLabel *RightControlWidget::makeRetryIcon(QWidget *parent)
{
    auto *retry = new ClickLabel(parent);
    retry->setAccessibleName(QStringLiteral("RightControlWidgetRetryIcon"));
    retry->setFixedSize(QSize(kRetrySize, kRetrySize));
    retry->setPixmap(Utils::renderSVG(QStringLiteral(":/images/refresh.svg"), QSize(kRetrySize, kRetrySize)));
    return retry;
}

// Half of what the button is wider than a block: a button 20 px wider gives 10 px on the aligned
// side, which puts the block's middle under the button's. The result is negative for a button
// narrower than the block; callers raise it to 0.
int RightControlWidget::blockSpacing() const
{
    return (m_pushButton->width() - RingProgressBar::widgetWidth) / 2;
}

// A left-aligned block gets its spacer before it and a right-aligned one after it; with a centred
// alignment neither is needed. The row owns the spacers, while m_blockSpacings only points to them
// so that setButtonSize can resize them.
void RightControlWidget::placeBlock(QWidget *page, QWidget *block)
{
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(m_alignment);
    const int spacing = qMax(0, blockSpacing());
    if (m_alignment & Qt::AlignLeft) {
        m_blockSpacings.append(new QSpacerItem(spacing, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        row->addSpacerItem(m_blockSpacings.constLast());
    }
    row->addWidget(block);
    if (m_alignment & Qt::AlignRight) {
        m_blockSpacings.append(new QSpacerItem(spacing, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
        row->addSpacerItem(m_blockSpacings.constLast());
    }
}

// For a status that is not a failure page, failurePage builds nothing and the switch falls to
// null.
ClickLabel *RightControlWidget::retryIcon(CurrentStatus page) const
{
    const_cast<RightControlWidget *>(this)->failurePage(page);
    switch (page) {
    case DownloadFailedPage:
        return m_downloadRetry;
    case InstallFailedPage:
        return m_installRetry;
    case RemoveFailedPage:
        return m_removeRetry;
    default:
        return nullptr;
    }
}

// A status without a page is ignored: the shown page and currentStatus() stay as they were. A
// failure status may build its page here.
void RightControlWidget::setCurrentStatus(const CurrentStatus &status)
{
    QWidget *shown = pageFor(status);
    if (!shown)
        return;
    // Each progress report asks for the page it already shows.
    if (status == m_currentStatus && m_stack->currentWidget() == shown)
        return;
    m_currentStatus = status;
    m_stack->setCurrentWidget(shown);
}

CurrentStatus RightControlWidget::currentStatus() const
{
    return m_currentStatus;
}

// Installed and Removed only report a state, so they disable the button and it sends no clicks. A
// type not listed keeps the previous text and enables the button.
void RightControlWidget::setButtonTypes(const ButtonTypes &type)
{
    // Stored first; both click handlers and setInitBtnText read it.
    m_buttonType = type;
    switch (type) {
    case InstallButton:
        m_pushButton->setText(QObject::tr("Install"));
        m_pushButton->setEnabled(true);
        break;
    case OpenButton:
        m_pushButton->setText(QObject::tr("Open"));
        m_pushButton->setEnabled(true);
        break;
    case UpdateButton:
        m_pushButton->setText(QObject::tr("Update"));
        m_pushButton->setEnabled(true);
        break;
    case UninstallButton:
        m_pushButton->setText(QObject::tr("Uninstall"));
        m_pushButton->setEnabled(true);
        break;
    case InstalledButton:
        m_pushButton->setText(QObject::tr("Installed"));
        m_pushButton->setEnabled(false);
        break;
    case RemovedButton:
        m_pushButton->setText(QObject::tr("Removed"));
        m_pushButton->setEnabled(false);
        break;
    default:
        m_pushButton->setEnabled(true);
        break;
    }
    // The tool button needs both conditions; an Update on another page, or another type on the
    // updates page, uses the push button.
    const bool toolButton = type == UpdateButton && m_pageKind == UpdatesPageKind;
    m_pushButton->setVisible(!toolButton);
    m_toolButton->setVisible(toolButton);
}

ButtonTypes RightControlWidget::buttonTypes() const
{
    return m_buttonType;
}

void RightControlWidget::setButtonSize(const QSize &size)
{
    m_pushButton->setFixedSize(size);
    m_infoLabel->setFixedSize(size);
    setFixedWidth(size.width() + 20);
    // Must come after the button's new size is set, because blockSpacing reads the button's width.
    // Failure pages built later read that width themselves in placeBlock.
    const int spacing = qMax(0, blockSpacing());
    for (QSpacerItem *item : std::as_const(m_blockSpacings))
        item->changeSize(spacing, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A layout does not notice changeSize on a spacer it already holds, so it has to be
    // invalidated for the new spacing to count. The placeholder page has no layout, hence the
    // check.
    for (int i = 0; i < m_stack->count(); ++i) {
        if (QLayout *pageLayout = m_stack->widget(i)->layout())
            pageLayout->invalidate();
    }
}

void RightControlWidget::setInitBtnText(const QString &text)
{
    m_initBtnText = text;
    if (m_buttonType == InstallButton)
        m_pushButton->setText(text);
}

void RightControlWidget::setPushButtonIsFollowActiveColor()
{
    m_pushButton->setBackgroundFollowActiveColor(true);
}

void RightControlWidget::setInstallInfoLabelText(const QString &text)
{
    if (text.isEmpty()) {
        m_infoLabel->hide();
        return;
    }
    m_infoLabel->setText(text);
    m_infoLabel->show();
}

// Changes the size alone and keeps the rest of the label's font. The same text is set again
// afterwards so that setText runs with the new font in place.
void RightControlWidget::setInstallInfoLabelFontPixelSize(int px)
{
    QFont font = m_infoLabel->font();
    font.setPixelSize(px);
    m_infoLabel->setFont(font);
    m_infoLabel->setText(m_infoLabel->text());
}

void RightControlWidget::setInstallInfoLabelMargin(const QMargins &margins)
{
    m_infoLabel->setContentsMargins(margins);
    m_infoLabel->setText(m_infoLabel->text());
}

// May be called before the waiting page shows: the spinner remembers the request and starts
// turning once it is visible.
void RightControlWidget::setPrepareStatus(bool running)
{
    m_spinner->setIsRunning(running);
}

void RightControlWidget::setStartRemove()
{
    m_waitingLabel->setText(QObject::tr("Uninstalling..."));
}

// Builds the page if needed, since the "Details" label does not exist before, but does not switch
// to it.
void RightControlWidget::setDownloadErrorMsg(const QString &message)
{
    failurePage(DownloadFailedPage);
    m_downloadDetails->setToolTipText(message);
}

void RightControlWidget::setInstallErrorMsg(const QString &message)
{
    failurePage(InstallFailedPage);
    // A text of nothing but white space counts as blank. "Details" keeps its old tool tip while
    // hidden, and a later message shows it again.
    if (message.trimmed().isEmpty()) {
        m_installDetails->hide();
        return;
    }
    m_installDetails->setToolTipText(message);
    m_installDetails->show();
}

void RightControlWidget::setProgressBarType(const RingProgressBar::ProgressBarType &type)
{
    m_ringType = type;
    m_ring->setType(type);
}

RingProgressBar::ProgressBarType RightControlWidget::progressBarType() const
{
    return m_ringType;
}

// The ring ignores a value lower than one it has already taken; call resetProgressValue before a
// new run that starts from a smaller value.
void RightControlWidget::setProgressValue(int value)
{
    m_ring->setCurrentValue(value);
}

void RightControlWidget::resetProgressValue()
{
    m_ring->resetRecordValue();
}

void RightControlWidget::setIsInstall(bool running)
{
    m_ring->setIsInstall(running);
}

// QWidget's own handler would ignore the event and so pass it to the parent. Doing nothing leaves
// it accepted, which ends it here; the release handler below works the same way.
void RightControlWidget::mousePressEvent(QMouseEvent *)
{
}

void RightControlWidget::mouseReleaseEvent(QMouseEvent *)
{
}

// Recolouring sets the palettes of child widgets, not of this one, so it does not bring this
// handler its own PaletteChange again.
void RightControlWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

// Faint texts take the window's ink, so they stay readable in the dark palette.
void RightControlWidget::applyColours()
{
    const QColor faint = inkColour(this, kFaintAlpha);
    setTextColour(m_infoLabel, faint);
    setTextColour(m_waitingLabel, faint);
    // Both lists are empty until a failure page is built, so no page is created just to be
    // coloured.
    for (ApplicationTextLabel *label : std::as_const(m_faintLabels))
        setTextColour(label, faint);
    for (ToolTipTextLabel *label : std::as_const(m_linkLabels))
        setTextColour(label, kLinkColour);
    // The same ink and strength as the ring's background circle.
    m_spinner->setColor(inkColour(this, 0.08));
}
