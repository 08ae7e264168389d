/*
 * Builds the ignored-updates window and keeps its rows, title and view in step. A click on a row's
 * button and a changed ignore list both end in slotRemoveItem, so the removal and its announcement
 * are the same for either cause. Two records of the rows are kept side by side: m_rows finds a row
 * by its key, while m_listLayout holds the order on screen, and adding or removing must change
 * both. The title counts the layout's entries, and the bottom row is the one without a line.
 */
#include "page/ignoreupdatesdialog.h"

#include "cards/searchnoresultcard.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/inkcolour.h"
#include "controls/scrollarea.h"
#include "display/utils_display.h"
#include "page/ignoreupdatesitem.h"
#include "process/localappupdatemanager.h"

#include <rvk/gui/dwindowmanagerhelper.h>
#include <rvk/widget/diconbutton.h>

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kNoContentPicture = QStringLiteral(":/images/defaultPagePic/noContent.png");

} // namespace

IgnoreUpdatesDialog::IgnoreUpdatesDialog(QWidget *parent)
    : DBlurEffectWidget(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_viewStack(new QStackedLayout(this))
{
    setAccessibleName(QStringLiteral("IgnoreUpdatesDialog"));
    initUI();
    initConnections();
    // Called by hand for the first mask, since the signal connected in initConnections tells only
    // of later changes.
    slotHasBlurWindowChanged();
}

IgnoreUpdatesDialog::~IgnoreUpdatesDialog() = default;

void IgnoreUpdatesDialog::initUI()
{
    setMouseTracking(true);
    // Qt::Dialog makes this a window of its own although it may have a parent, inside which it
    // would otherwise be embedded.
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kWidth, kHeight);
    setBlendMode(BehindWindowBlend);
    setFull(true);
    // The mask is light in either theme: rows and texts take the ink of a
    // light window.
    QPalette light = palette();
    light.setColor(QPalette::All, QPalette::Window, lightMaskColor());
    setPalette(light);

    m_closeButton->setIconSize(QSize(48, 48));
    m_closeButton->setFixedSize(48, 48);
    m_closeButton->setFocusPolicy(Qt::NoFocus);

    // The order of the two builders fixes the stack indexes to the PageStatus values: rows 0,
    // empty view 1. initNormalPage also reads the palette and the sizes set above, so it must come
    // after them.
    initNormalPage();
    initDefaultPage();
    setCurrentPage(DefaultPage);
}

void IgnoreUpdatesDialog::initNormalPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 0, 0);
    layout->setSpacing(20);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 4);
    titleRow->setAlignment(Qt::AlignLeft);
    m_titleLabel = new ApplicationTextLabel(QObject::tr("%n apps updates ignored", nullptr, 0), page);
    // 700 - 48 - 20 = 632 pixels, taken from the fixed sizes that initUI has already set.
    m_titleLabel->setMaximumWidth(width() - m_closeButton->width() - 20);
    QFont titleFont = Utils::getBoldFont();
    titleFont.setPixelSize(14);
    m_titleLabel->setFont(titleFont);
    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::All, QPalette::WindowText, inkColour(this, 0.85));
    m_titleLabel->setPalette(titlePalette);
    titleRow->addWidget(m_titleLabel);
    layout->addLayout(titleRow);

    auto *scrollArea = new ScrollArea(page);
    scrollArea->setFrameShape(QFrame::NoFrame);
    QPalette viewportPalette = scrollArea->viewport()->palette();
    viewportPalette.setColor(QPalette::Window, Qt::transparent);
    scrollArea->viewport()->setPalette(viewportPalette);
    scrollArea->setWidgetResizable(true);
    m_listWidget = new QWidget(scrollArea);
    m_listWidget->setAccessibleName(QStringLiteral("IgnoreUpdatesDialogListWidget"));
    // The dialog's light window again, not the viewport's transparent one:
    // the rows take their ink from it.
    m_listWidget->setPalette(palette());
    m_listLayout = new QVBoxLayout(m_listWidget);
    // The 24 pixels on the right are kept here and not in the page's layout, so that the scroll
    // bar can sit at the window's edge.
    m_listLayout->setContentsMargins(0, 0, 24, 0);
    m_listLayout->setSpacing(16);
    // The resizable scroll area stretches the list to the viewport's height; top alignment keeps a
    // few rows together instead of spreading them over it.
    m_listLayout->setAlignment(Qt::AlignTop);
    scrollArea->setWidget(m_listWidget);
    layout->addWidget(scrollArea);

    m_viewStack->addWidget(page);
}

void IgnoreUpdatesDialog::initDefaultPage()
{
    m_defaultPage = new SearchNoResultCard(this);
    // Mouse events over the empty view pass to the dialog behind it.
    m_defaultPage->setAttribute(Qt::WA_TransparentForMouseEvents);
    StoreService::_SearchNoResult_Card record;
    record.big_image_url = kNoContentPicture;
    record.word = QObject::tr("No updates ignored application");
    m_defaultPage->setData(record);
    m_viewStack->addWidget(m_defaultPage);
}

void IgnoreUpdatesDialog::initConnections()
{
    connect(Rvk::Gui::DWindowManagerHelper::instance(), &Rvk::Gui::DWindowManagerHelper::hasBlurWindowChanged, this,
            &IgnoreUpdatesDialog::slotHasBlurWindowChanged);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::hide);
    // Queued: the updates page hears the new list queued too, and it must
    // have taken the list before the notices of the rows that left reach
    // it; otherwise it would write its older list back over the new one.
    if (LocalAppUpdateManager *updates = LocalAppUpdateManager::instance())
        connect(updates, &LocalAppUpdateManager::sigIgnoredUpdatesPackageNamesChanged, this,
                &IgnoreUpdatesDialog::slotIgnoredUpdatesPackageNamesChanged, Qt::QueuedConnection);
}

// Reads the layout and not m_rows, because the map would give the rows sorted by key.
// slotRemoveItem relies on the screen order to find the new bottom row.
QList<IgnoreUpdatesItem *> IgnoreUpdatesDialog::rows() const
{
    QList<IgnoreUpdatesItem *> rows;
    for (int i = 0; i < m_listLayout->count(); ++i) {
        if (auto *row = qobject_cast<IgnoreUpdatesItem *>(m_listLayout->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

void IgnoreUpdatesDialog::setCurrentPage(PageStatus status)
{
    // Compared with the stack's own index, because m_currentStatus starts as DefaultPage while the
    // stack shows index 0 as soon as its first page is added. Switching raises the new page above
    // the close button, so the button is raised again.
    if (m_viewStack->currentIndex() != status) {
        m_viewStack->setCurrentIndex(status);
        m_closeButton->raise();
    }
    m_currentStatus = status;
}

void IgnoreUpdatesDialog::updateTitle(int count)
{
    m_titleLabel->setText(count == 1 ? QObject::tr("1 app updates ignored")
                                     : QObject::tr("%n apps updates ignored", nullptr, count));
    Q_EMIT sigIgnoredUpdatesAppCountChanged(count);
}

void IgnoreUpdatesDialog::resizeEvent(QResizeEvent *event)
{
    // The close button is in no layout, so it is placed by hand in the top right corner, at x =
    // 700 - 48 = 652. The page covers that corner too, so the button has to stay above it.
    m_closeButton->move(width() - m_closeButton->width(), 0);
    m_closeButton->raise();
    DBlurEffectWidget::resizeEvent(event);
}

// Either branch gives a light mask, in keeping with the light palette from initUI; the theme is
// not asked.
void IgnoreUpdatesDialog::slotHasBlurWindowChanged()
{
    if (Utils::isWayland() || Rvk::Gui::DWindowManagerHelper::instance()->hasBlurWindow()) {
        setMaskColor(QColor(Qt::white));
        setMaskAlpha(255);
    } else {
        setMaskColor(LightColor);
    }
}

void IgnoreUpdatesDialog::slotAddItem(const StoreService::_AppBriefInfo &info)
{
    if (m_rows.contains(info.package_name))
        return;
    // The new row goes to the bottom, so the row that was last until now needs its line back.
    for (IgnoreUpdatesItem *row : std::as_const(m_rows))
        row->setBottomLineState(AppApplicationItem::Line);
    auto *row = new IgnoreUpdatesItem(m_listWidget);
    connect(row, &IgnoreUpdatesItem::sigNotifyUpdates, this, &IgnoreUpdatesDialog::slotRemoveItem);
    row->setData(info);
    m_rows.insert(info.package_name, row);
    row->setBottomLineState(AppApplicationItem::GapNoLine);
    m_listLayout->addWidget(row);
    updateTitle(m_listLayout->count());
    setCurrentPage(NormalPage);
}

void IgnoreUpdatesDialog::slotRemoveItem(const QString &packageName)
{
    // Taking the row out first means a second call for the same key finds nothing, even when a
    // listener calls back into this slot.
    IgnoreUpdatesItem *row = m_rows.take(packageName);
    if (!row)
        return;
    m_listLayout->removeWidget(row);
    row->hide();
    // Deferred, because the call may come from this row's own button, and deleting the row here
    // would destroy the sender during its click. Until then it is still a child of the list
    // widget, which is why it is hidden.
    row->deleteLater();
    for (IgnoreUpdatesItem *left : std::as_const(m_rows))
        left->setBottomLineState(AppApplicationItem::Line);
    const QList<IgnoreUpdatesItem *> shown = rows();
    if (shown.isEmpty())
        setCurrentPage(DefaultPage);
    else
        shown.last()->setBottomLineState(AppApplicationItem::GapNoLine);
    updateTitle(m_listLayout->count());
    // Sent last, when the rows, the view and the title already stand without this package.
    Q_EMIT sigNotifyUpdates(packageName);
}

void IgnoreUpdatesDialog::slotIgnoredUpdatesPackageNamesChanged(const QStringList &packageNames)
{
    // The notice comes queued and a later write may stand already (two
    // ignores in a row): rows follow the list as it is now, or a row just
    // ignored would leave and its notice take it off the list again.
    LocalAppUpdateManager *updates = LocalAppUpdateManager::instance();
    const QStringList current = updates ? updates->getIgnoredUpdatesPackageNames() : packageNames;
    // The keys are collected first because slotRemoveItem takes entries out of m_rows, which must
    // not happen while iterating over it. With rows a, b and c and a current list of a and c, only
    // b leaves, and it announces sigNotifyUpdates just as a click would.
    QStringList gone;
    for (auto it = m_rows.constBegin(); it != m_rows.constEnd(); ++it) {
        if (!current.contains(it.key()))
            gone.append(it.key());
    }
    for (const QString &packageName : std::as_const(gone))
        slotRemoveItem(packageName);
}
