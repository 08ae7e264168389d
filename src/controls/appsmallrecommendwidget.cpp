/*
 * Builds an application row with the icon at the left and the texts and install control beside it,
 * and fills it from the record the base class holds. The constructor creates the children once
 * through initUI(); update() later rewrites their contents without refitting the row's height.
 * That height rests on two settings, the bottom line state and the more-info flag, so
 * setBottomLineState() and setShowMoreInfo() both end in handleHeight(), which works out gap and
 * height together. Text colours are computed values, set by applyColours() at construction and
 * again when the palette changes.
 */
#include "controls/appsmallrecommendwidget.h"

#include "controls/applicationtextlabel.h"
#include "controls/apptypebutton.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/flowlayout.h"
#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "controls/rightcontrolwidget.h"
#include "controls/ringprogressbar.h"
#include "controls/scorecontainer.h"
#include "controls/tilecolours.h"
#include "display/utils_display.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kIconSize = 40;
// Counts downLineSpcing in; handleHeight() takes that part off again when the row has no gap.
constexpr int kFullHeight = 81;
// Serves twice: as the more-info row's own top margin, and as the gap below that row, where it
// stands in for downLineSpcing.
constexpr int kMoreInfoGap = 10;
constexpr int kDividerHeight = 10;
constexpr int kDateMargin = 8;

// Starts from the widget's own font, so the family and weight carry over and only the size
// changes.
QFont pixelFont(const QWidget *widget, int px)
{
    QFont font = widget->font();
    font.setPixelSize(px);
    return font;
}

ApplicationTextLabel *makeLabel(QWidget *parent, const QString &name, int px)
{
    auto *label = new ApplicationTextLabel(parent);
    label->setAccessibleName(name);
    label->setFont(pixelFont(label, px));
    return label;
}

AppLineLabel *makeDivider(QWidget *parent)
{
    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, parent);
    divider->setFixedSize(1, kDividerHeight);
    return divider;
}

// A more-info label is as wide as its own text.
void fitToText(ApplicationTextLabel *label)
{
    // The limit is a snapshot of the current text and font. After a change of either it has to be
    // taken again, or a longer text is held to the old width.
    label->setMaximumWidth(label->fontMetrics().horizontalAdvance(label->text()));
}

} // namespace

AppSmallRecommendWidget::AppSmallRecommendWidget(QWidget *parent)
    : AppControlBaseWidget(InstallButton, Qt::AlignRight | Qt::AlignVCenter, StorePageKind, parent)
{
    initUI();
}

AppSmallRecommendWidget::AppSmallRecommendWidget(const StoreService::_AppBriefInfo &app, QWidget *parent)
    : AppSmallRecommendWidget(parent)
{
    // The delegated constructor has run initUI() by now, so the children that update() writes to
    // exist before a record arrives.
    setAppData(app);
}

AppSmallRecommendWidget::~AppSmallRecommendWidget() = default;

void AppSmallRecommendWidget::initUI()
{
    setAccessibleName(QStringLiteral("AppSmallRecommendWidget"));
    setFixedHeight(kFullHeight);
    auto *mainRow = new QHBoxLayout(this);
    mainRow->setContentsMargins(0, upLineSpcing, 0, 0);
    mainRow->setSpacing(20);
    // Both halves come before the last two calls: setShowAppTypeIdentifier() and applyColours()
    // use the badges and labels without a null check.
    initLeftLayout(mainRow);
    initRightLayout(mainRow);
    setShowAppTypeIdentifier(false);
    applyColours();
}

void AppSmallRecommendWidget::initLeftLayout(QBoxLayout *mainRow)
{
    m_icon = new ImageItem(this);
    m_icon->setFixedSize(kIconSize, kIconSize);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    // Centred on the progress ring.
    left->addSpacing((RingProgressBar::widgetHeight - kIconSize) / 2);
    left->addWidget(m_icon);
    left->addStretch();
    mainRow->addLayout(left);
    mainRow->setAlignment(left, Qt::AlignTop);
}

void AppSmallRecommendWidget::initRightLayout(QBoxLayout *mainRow)
{
    m_titleLabel = makeLabel(this, QStringLiteral("AppSmallRecommendWidgetChildTitleLabel"), 14);
    m_titleLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    // Maximum stops the title from growing past its text, which keeps the badges right behind it;
    // the minimum of 1 lets it shrink when the row is narrow.
    m_titleLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_titleLabel->setMinimumWidth(1);
    // Neither -1 nor 0 is a value a badge shows, so both start out empty until update() passes on
    // a record's values.
    m_platformBadge = new AppTypeIdentifier(AppTypeIdentifier::PackageMode(-1), this);
    m_formatBadge = new AppTypeIdentifier(AppTypeIdentifier::PkgInstallMode(0), this);
    m_infoLabel = makeLabel(this, QStringLiteral("AppSmallRecommendWidgetChildInfoLabel"), 12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    titleRow->setAlignment(Qt::AlignLeft);
    titleRow->addWidget(m_titleLabel);
    titleRow->addSpacing(8);
    titleRow->addWidget(m_platformBadge);
    titleRow->addSpacing(4);
    titleRow->addWidget(m_formatBadge);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    texts->setAlignment(Qt::AlignVCenter);
    texts->addLayout(titleRow);
    texts->addSpacing(4);
    texts->addWidget(m_infoLabel);

    auto *firstRow = new QHBoxLayout;
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    firstRow->setAlignment(Qt::AlignLeft);
    // The stretch of 1 hands the spare width to the texts, which pushes the install control to the
    // right end.
    firstRow->addLayout(texts, 1);
    firstRow->addWidget(rightControlWidget(), 0, Qt::AlignRight);

    m_bottomLine = new AppLineLabel(AppLineLabel::HorizontalLine, this);
    m_bottomLine->setFixedHeight(1);
    // Rounded up so that a fractional factor still gives a whole line width: 1.25 becomes 2.
    m_bottomLine->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
    m_bottomLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addLayout(firstRow);
    right->addWidget(buildMoreInfoRow());
    // The layout owns the spacer once it is added; m_gap is kept only so that handleHeight() can
    // resize it, and must not be deleted here.
    m_gap = new QSpacerItem(0, downLineSpcing, QSizePolicy::Minimum, QSizePolicy::Fixed);
    right->addItem(m_gap);
    right->addWidget(m_bottomLine);
    mainRow->addLayout(right, 1);
    mainRow->setAlignment(right, Qt::AlignTop);
}

QWidget *AppSmallRecommendWidget::buildMoreInfoRow()
{
    m_moreInfo = new AppFilterWidget(this);
    m_moreInfo->setAccessibleName(QStringLiteral("AppSmallRecommendWidgetChildMoreInfoWidget"));
    m_moreInfo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_moreInfo);
    row->setContentsMargins(0, kMoreInfoGap, 0, 0);
    row->setSpacing(0);

    m_star = new starContainer(m_moreInfo);
    m_star->setFixedSize(12, 12);
    m_star->setIcon(QStringLiteral(":/images/star.svg"));
    m_scoreLabel = makeLabel(m_moreInfo, QStringLiteral("AppSmallRecommendWidgetChildScoreLabel"), 11);
    m_downloadCountLabel = makeLabel(m_moreInfo, QStringLiteral("AppSmallRecommendWidgetChildDownloadCountLabel"), 11);

    m_updateDateWidget = new QWidget(m_moreInfo);
    m_updateDateWidget->setAccessibleName(QStringLiteral("AppSmallRecommendWidgetChildUpdateDateLabelWidget"));
    auto *dateRow = new QHBoxLayout(m_updateDateWidget);
    // The space before the date's divider is a margin inside the date widget, not a spacing in the
    // outer row, so it disappears together with the divider and label when the date is hidden.
    dateRow->setContentsMargins(kDateMargin, 0, 0, 0);
    dateRow->setSpacing(8);
    m_updateDateLabel = makeLabel(m_updateDateWidget, QStringLiteral("AppSmallRecommendWidgetChildUpdateDateLabel"), 11);
    dateRow->addWidget(makeDivider(m_updateDateWidget));
    dateRow->addWidget(m_updateDateLabel);

    row->addWidget(m_star);
    row->addSpacing(3);
    row->addWidget(m_scoreLabel);
    row->addSpacing(8);
    row->addWidget(makeDivider(m_moreInfo));
    row->addSpacing(8);
    row->addWidget(m_downloadCountLabel);
    row->addWidget(m_updateDateWidget);
    row->addStretch();
    // Matches the initial m_showMoreInfo of false; without it the line would appear along with the
    // row, whose height has no room for it yet.
    m_moreInfo->hide();
    return m_moreInfo;
}

void AppSmallRecommendWidget::applyColours()
{
    setTileTextColour(m_titleLabel, inkColour(this, 0.85));
    setTileTextColour(m_infoLabel, inkColour(this, 0.45));
    for (ApplicationTextLabel *label : {m_scoreLabel, m_downloadCountLabel, m_updateDateLabel})
        setTileTextColour(label, inkColour(this, 0.45));
    setTileTextColour(m_star, inkColour(this, 0.3));
}

void AppSmallRecommendWidget::setShowAppTypeIdentifier(bool show)
{
    m_showAppTypeIdentifier = show;
    m_platformBadge->setVisible(show);
    m_formatBadge->setVisible(show);
}

void AppSmallRecommendWidget::setShowMoreInfo(bool show, int kind)
{
    m_showMoreInfo = show;
    // The date's visibility and the flag are settled first, because handleHeight() reads the flag
    // and measures the line as it then stands.
    m_updateDateWidget->setVisible(kind != 1);
    handleHeight();
}

QString AppSmallRecommendWidget::scoreText(const QString &score)
{
    // Cuts the fraction off instead of rounding: "4.9" gives 4 points and "1.7" gives "1 point".
    // Text that is no number converts to 0, the same as an empty score.
    const int points = int(std::trunc((score.isEmpty() ? QStringLiteral("0") : score).toDouble()));
    return points == 1 ? QObject::tr("1 point") : QObject::tr("%n points", nullptr, points);
}

QString AppSmallRecommendWidget::downloadCountText(qint64 count)
{
    return QObject::tr("%1 downloads").arg(Utils::transDownloadCount(count));
}

QString AppSmallRecommendWidget::updateDateText(const QString &updateDate, const QString &localeName)
{
    // The plain colon is the default; the three Chinese locales take the full-width one and bo_CN
    // none. The blank after it is added in every case.
    QString colon = QStringLiteral(":");
    if (localeName == QLatin1String("zh_CN") || localeName == QLatin1String("zh_HK")
        || localeName == QLatin1String("zh_TW"))
        colon = QStringLiteral("：");
    else if (localeName == QLatin1String("bo_CN"))
        colon.clear();
    // A string that does not match the pattern yields an invalid date, whose toString() is empty,
    // so the result then ends after the blank.
    const QDateTime date = QDateTime::fromString(updateDate, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QObject::tr("Update time") + colon + QLatin1Char(' ') + date.toString(QStringLiteral("yyyy-MM-dd"));
}

void AppSmallRecommendWidget::update()
{
    const StoreService::_AppBriefInfo app = appData();
    // With an empty address the icon keeps the picture it already has.
    if (!app.icon_url.isEmpty())
        m_icon->setImage(app.icon_url, QSize());
    m_titleLabel->setText(app.name);
    m_titleLabel->setAccessibleDescription(m_titleLabel->text());
    m_infoLabel->setText(app.brief_info);
    m_infoLabel->setAccessibleDescription(m_infoLabel->text());
    // Written in both cases, since a row given a new record would otherwise go on showing the
    // previous one's text.
    rightControlWidget()->setInstallInfoLabelText(app.inAppPayment != 0 ? QObject::tr("In-App Purchase") : QString());

    m_scoreLabel->setText(scoreText(app.score));
    m_scoreLabel->setAccessibleDescription(m_scoreLabel->text());
    m_downloadCountLabel->setText(downloadCountText(app.downCount));
    m_updateDateLabel->setText(updateDateText(app.updateDate, QLocale::system().name()));
    // Has to follow the setText() calls above, as the widths are measured from the new texts.
    for (ApplicationTextLabel *label : {m_scoreLabel, m_downloadCountLabel, m_updateDateLabel})
        fitToText(label);

    // A badge hidden here is not brought back by a later record that has a value for it; that
    // takes setShowAppTypeIdentifier(true).
    if (app.package_mode < 0)
        m_platformBadge->hide();
    else
        m_platformBadge->setPackageMode(app.package_mode);
    if (app.pkgInstallMode < 1)
        m_formatBadge->hide();
    else
        m_formatBadge->setPkgInstallMode(app.pkgInstallMode);
    // Qualified on purpose: a plain update() would call this override again and recurse without
    // end.
    QWidget::update();
}

void AppSmallRecommendWidget::setBottomLineState(BottomState state)
{
    // The base goes first because handleHeight() reads the new state back through
    // bottomLineState().
    AppControlBaseWidget::setBottomLineState(state);
    handleHeight();
}

// Starts from 81 with the gap, or 81 - 17 = 64 without it, then adds the more-info line if shown.
// The height is fixed, so anything that changes the line's own height needs another call.
void AppSmallRecommendWidget::handleHeight()
{
    const bool gapBefore = int(bottomLineState()) != 0;
    int gap = gapBefore ? downLineSpcing : 0;
    int height = gapBefore ? kFullHeight : kFullHeight - downLineSpcing;
    m_moreInfo->setVisible(m_showMoreInfo);
    if (m_showMoreInfo) {
        // The row's own height, not the one it had last: a row not laid out
        // yet has none that means anything.
        height += m_moreInfo->sizeHint().height();
        // The larger gap is swapped for kMoreInfoGap. With a line hint of 26, which already
        // includes its top margin, the height is 81 + 26 - 17 + 10 = 100; without a gap it stays
        // 64 + 26 = 90.
        if (gapBefore) {
            gap = kMoreInfoGap;
            height = height - downLineSpcing + kMoreInfoGap;
        }
    }
    // A spacer does not tell its layout about a new size, hence the invalidate() that follows.
    m_gap->changeSize(0, gap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (layout())
        layout()->invalidate();
    setFixedHeight(height);
}

// Reads the size handleHeight() last gave the spacer, so it reports the gap in force: 0,
// kMoreInfoGap or downLineSpcing.
int AppSmallRecommendWidget::gapHeight() const
{
    return m_gap->sizeHint().height();
}

bool AppSmallRecommendWidget::event(QEvent *event)
{
    // Focus events end here, so QWidget's focus handlers and the repaint they bring do not run for
    // the row. Child widgets receive their own focus events and are not affected.
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::FocusAboutToChange:
        event->accept();
        return true;
    default:
        return AppControlBaseWidget::event(event);
    }
}

void AppSmallRecommendWidget::changeEvent(QEvent *event)
{
    AppControlBaseWidget::changeEvent(event);
    // The ink colours were worked out from the earlier palette and do not follow it by themselves.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

ImageItem *AppSmallRecommendWidget::iconItem() const
{
    return m_icon;
}

ApplicationTextLabel *AppSmallRecommendWidget::titleLabel() const
{
    return m_titleLabel;
}

ApplicationTextLabel *AppSmallRecommendWidget::infoLabel() const
{
    return m_infoLabel;
}

AppTypeIdentifier *AppSmallRecommendWidget::platformBadge() const
{
    return m_platformBadge;
}

AppTypeIdentifier *AppSmallRecommendWidget::formatBadge() const
{
    return m_formatBadge;
}

AppFilterWidget *AppSmallRecommendWidget::moreInfoWidget() const
{
    return m_moreInfo;
}

ApplicationTextLabel *AppSmallRecommendWidget::scoreLabel() const
{
    return m_scoreLabel;
}

ApplicationTextLabel *AppSmallRecommendWidget::downloadCountLabel() const
{
    return m_downloadCountLabel;
}

QWidget *AppSmallRecommendWidget::updateDateWidget() const
{
    return m_updateDateWidget;
}

ApplicationTextLabel *AppSmallRecommendWidget::updateDateLabel() const
{
    return m_updateDateLabel;
}
