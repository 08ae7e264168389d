// The information row of the fixed-layout detail page: category, version
// (or package name with "Copy"), size, update date with "Ask for update",
// developer; columns without a value hide, and no divider trails the row.
#include "cards/cardparts.h"
#include "common/csingleton.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/detailstrips.h"
#include "controls/downloadbtn.h"
#include "controls/infotooltiptextlabel.h"
#include "controls/plaintooltip.h"
#include "dbus/dbusmessagestorer.h"
#include "display/utils_display.h"
#include "page/infowidget.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Capping the width at the text's own width keeps the title from taking more room than its words,
// so what follows it in a title row stays close. The cap belongs to this text: code that sets
// another text has to measure again, as slot_switchVersionAndName does.
ApplicationTextLabel *makeTitle(QWidget *parent, const QString &text)
{
    auto *label = new ApplicationTextLabel(parent);
    label->setFont(CardParts::pixelFont(false, 12));
    label->setWidthType(ApplicationTextLabel::FullTextWidth);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    label->setMaximumWidth(CardParts::textWidth(label, text));
    return label;
}

// The minimum of 10 matches the floor of 10 that setInfoResizeText and showDetailText put under
// the widths they compute.
InfoToolTipTextLabel *makeValue(QWidget *parent)
{
    auto *label = new InfoToolTipTextLabel(parent);
    // Server text: shown, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(CardParts::pixelFont(false, 14));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(10);
    return label;
}

NoBearigCommandLinkButton *makeLink(const QString &text, QWidget *parent)
{
    auto *link = new NoBearigCommandLinkButton(text, parent);
    link->setFont(CardParts::pixelFont(false, 12));
    return link;
}

// The part of a date-time text before its first blank.
QString datePart(const QString &dateTime)
{
    // "2024-05-01 12:30:00" gives "2024-05-01"; a text without a blank comes back whole, and an
    // empty one stays empty.
    return dateTime.section(QLatin1Char(' '), 0, 0);
}

// The layout is made without a parent; it gets its owner when makeInfoColumn adds it to the
// column's block.
QHBoxLayout *titleRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignHCenter);
    return row;
}

} // namespace

// Gives null for an index the list doesn't hold, as before initInfoRow has filled m_values, so
// callers have to check.
InfoToolTipTextLabel *InfoWidget::infoValue(InfoColumn column) const
{
    return m_values.value(column);
}

// Builds the row and fills m_values, m_titles, m_columns and m_dividers by appending. Other
// methods index these lists by InfoColumn, so the order of appending has to stay category,
// version, size, date, developer, and the method may run only once per object. The row comes back
// hidden, without any server data in it.
QWidget *InfoWidget::initInfoRow()
{
    m_infoRow = new QWidget(m_content);
    m_infoRow->setObjectName(QStringLiteral("InfoRow"));
    m_infoRow->setFixedHeight(44);
    auto *row = new QHBoxLayout(m_infoRow);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);

    // The labels start as children of the row and move later: the version label to its page in the
    // stack, the others to their columns in makeInfoColumn.
    for (int i = 0; i < InfoColumnCount; ++i)
        m_values.append(makeValue(m_infoRow));

    // Category.
    QHBoxLayout *categoryTitle = titleRow();
    m_titles.append(makeTitle(m_infoRow, tr("Category")));
    categoryTitle->addWidget(m_titles.last());

    // Version, or the package name with "Copy".
    QHBoxLayout *versionTitle = titleRow();
    m_titles.append(makeTitle(m_infoRow, tr("Version")));
    m_switchButton = new QPushButton(m_infoRow);
    m_switchButton->setObjectName(QStringLiteral("VersionSwitchButton"));
    m_switchButton->setFlat(true);
    m_switchButton->setFixedSize(16, 16);
    m_switchButton->setIconSize(QSize(16, 16));
    m_switchButton->setIcon(QIcon(QStringLiteral(":/images/switch.svg")));
    m_switchButton->setFocusPolicy(Qt::NoFocus);
    versionTitle->addWidget(m_titles.last());
    versionTitle->addSpacing(1);
    versionTitle->addWidget(m_switchButton);
    m_versionStack = new QStackedWidget(m_infoRow);
    m_versionPage = new QWidget(m_versionStack);
    auto *versionPageLayout = new QHBoxLayout(m_versionPage);
    versionPageLayout->setContentsMargins(0, 0, 0, 0);
    m_values.at(VersionColumn)->setParent(m_versionPage);
    versionPageLayout->addWidget(m_values.at(VersionColumn));
    m_packageNamePage = new QWidget(m_versionStack);
    auto *namePageLayout = new QHBoxLayout(m_packageNamePage);
    namePageLayout->setContentsMargins(0, 0, 0, 0);
    namePageLayout->setSpacing(0);
    namePageLayout->setAlignment(Qt::AlignCenter);
    m_packageNameLabel = makeValue(m_packageNamePage);
    m_copyButton = makeLink(tr("Copy"), m_packageNamePage);
    // Replaces the 12 pixel font from makeLink so that the link matches the name beside it. It has
    // to come before the width is fixed, because the size hint depends on the font.
    m_copyButton->setFont(CardParts::pixelFont(false, 14));
    // The link shortens its text unless it has a little more room than the text.
    m_copyButton->setFixedWidth(m_copyButton->sizeHint().width());
    namePageLayout->addWidget(m_packageNameLabel);
    namePageLayout->addSpacing(8);
    namePageLayout->addWidget(m_copyButton);
    // The first page added becomes the current one, so the stack opens on the version;
    // m_showingVersion has to agree with that.
    m_versionStack->addWidget(m_versionPage);
    m_versionStack->addWidget(m_packageNamePage);
    // One fixed height for both pages keeps the column from jumping when the user switches between
    // them.
    m_versionStack->setFixedHeight(m_values.at(VersionColumn)->sizeHint().height());

    // Size.
    QHBoxLayout *sizeTitle = titleRow();
    m_titles.append(makeTitle(m_infoRow, tr("Size")));
    sizeTitle->addWidget(m_titles.last());

    // Updated Date with "Ask for update" and its count.
    QHBoxLayout *dateTitle = titleRow();
    dateTitle->setSpacing(8);
    m_titles.append(makeTitle(m_infoRow, tr("Updated Date")));
    // The title may shrink when the column is narrow, but not below the width of the
    // four-character Chinese title in the same font. The link below gets its lower limit in the
    // same way.
    m_titles.last()->setMinimumWidth(CardParts::textWidth(m_titles.last(), QStringLiteral("更新日期")));
    m_askButton = makeLink(tr("Ask for update"), m_infoRow);
    m_askButton->setMinimumWidth(CardParts::textWidth(m_askButton, QStringLiteral("催更")));
    // Shown once the reminder service says the application may be asked for.
    m_askButton->hide();
    m_askCountLabel = new ApplicationTextLabel(m_infoRow);
    m_askCountLabel->setFont(CardParts::pixelFont(false, 12));
    m_askCountLabel->hide();
    dateTitle->addWidget(m_titles.last());
    dateTitle->addWidget(m_askButton);
    dateTitle->addWidget(m_askCountLabel);

    // Developer.
    QHBoxLayout *developerTitle = titleRow();
    m_titles.append(makeTitle(m_infoRow, tr("Developer")));
    developerTitle->addWidget(m_titles.last());

    QLayout *titles[InfoColumnCount] = {categoryTitle, versionTitle, sizeTitle, dateTitle, developerTitle};
    for (int i = 0; i < InfoColumnCount; ++i) {
        // The version column holds the whole stack, not the bare label, since the label already
        // sits inside the stack's first page.
        QWidget *value = i == VersionColumn ? static_cast<QWidget *>(m_versionStack) : m_values.at(i);
        m_columns.append(makeInfoColumn(InfoColumn(i), titles[i], value));
        // Equal stretch shares the width evenly, and the layout skips hidden columns, so the
        // visible ones divide the whole row. getItemWidth counts on this.
        row->addWidget(m_columns.last(), 1);
    }
    m_infoRow->hide();
    return m_infoRow;
}

// Joins title and value in one column with a divider at its right edge. The side margins of 20 and
// 20 and the divider of 1 make the 41 pixels that getItemWidth takes off for each column, so a
// change here needs the same change there.
QWidget *InfoWidget::makeInfoColumn(InfoColumn column, QLayout *title, QWidget *value)
{
    auto *widget = new QWidget(m_infoRow);
    widget->setObjectName(QStringLiteral("InfoColumn%1").arg(int(column)));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *block = new QVBoxLayout;
    block->setContentsMargins(20, 0, 20, 0);
    block->setSpacing(0);
    block->setAlignment(Qt::AlignTop);
    block->addLayout(title);
    block->addSpacing(4);
    value->setParent(widget);
    if (column == UpdatedDateColumn)
        block->addWidget(value, 1, Qt::AlignHCenter);
    else
        block->addWidget(value, 0, Qt::AlignHCenter);
    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, widget);
    divider->setFixedSize(1, 44);
    m_dividers.append(divider);
    row->addLayout(block, 1);
    row->addWidget(divider);
    return widget;
}

// Takes the texts from the button's and the card's data, decides which columns show, then has the
// texts shortened. The visibility list has to be complete before setInfoResizeText runs, because
// the width of a column depends on how many are visible. Needs the widgets from initInfoRow.
void InfoWidget::handleBriefInfoDisPlay()
{
    const StoreService::_AppBriefInfo app = m_downloadBtn->appData();
    const QString channel =
        CSingleton<DBussMessageStorer>::getInstace()->getLocalPackageChannelMapValue(m_card.package_name);
    if (channel.isEmpty()) {
        m_versionText = app.package_version;
        m_sizeShown = app.file_size;
    } else {
        // After an install the hub hands the button the daemon's latest
        // record, which may list no channels: the page's card still does.
        const QMap<QString, StoreService::_ChannelPkg> &channels =
            app.channelPkgMap.contains(channel) ? app.channelPkgMap : m_card.channelPkgMap;
        // A channel that the chosen map doesn't list gives a default-constructed package here, not
        // an error.
        const StoreService::_ChannelPkg package = channels.value(channel);
        m_versionText = package.pkgVer;
        m_sizeShown = package.pkgSize;
    }
    // The name a user types, not the store's key with its format.
    m_packageNameText = Utils::ensurePackageName(app.package_name.isEmpty() ? m_card.package_name : app.package_name);

    // The size is judged by the value chosen above, so it follows the channel; the other four
    // columns are judged by the card's own fields.
    bool shown[InfoColumnCount];
    shown[CategoryColumn] = !m_card.category_name.isEmpty();
    shown[VersionColumn] = !m_card.package_name.isEmpty() && !m_card.package_version.isEmpty();
    shown[SizeColumn] = m_sizeShown > 0;
    shown[UpdatedDateColumn] = !m_card.update_date.isEmpty();
    shown[DeveloperColumn] = !m_card.dev_name.isEmpty();

    // Both lists are filled from the last column to the first, so index 0 is the developer, not
    // the category. The divider loop below needs this order to meet the rightmost visible column
    // first.
    m_infoVisible.clear();
    m_visibleDividers.clear();
    bool any = false;
    for (int i = InfoColumnCount - 1; i >= 0; --i) {
        m_infoVisible.append(shown[i]);
        m_visibleDividers.append(m_dividers.at(i));
        any = any || shown[i];
    }
    if (!any) {
        m_infoRow->hide();
    } else {
        m_infoRow->show();
        for (int i = 0; i < InfoColumnCount; ++i)
            m_columns.at(i)->setVisible(shown[i]);
        // Only the first visible column met from the right loses its divider. With category,
        // version and size shown, m_infoVisible reads false, false, true, true, true: size at
        // index 2 hides its divider, version and category keep theirs. The dividers of the two
        // hidden columns are switched on but stay unseen inside their hidden parents.
        bool rightmost = true;
        for (int i = 0; i < m_infoVisible.size(); ++i) {
            m_visibleDividers.at(i)->setVisible(!(m_infoVisible.at(i) && rightmost));
            if (m_infoVisible.at(i))
                rightmost = false;
        }
    }

    // The labels get the whole texts here; setInfoResizeText then sets the shortened ones that fit
    // the present width.
    m_values.at(CategoryColumn)->setCompleteText(m_card.category_name);
    m_values.at(VersionColumn)->setCompleteText(m_versionText);
    m_packageNameLabel->setCompleteText(m_packageNameText);
    m_values.at(SizeColumn)->setCompleteText(Utils::transBSize(m_sizeShown));
    m_values.at(UpdatedDateColumn)->setCompleteText(datePart(m_card.update_date));
    m_values.at(DeveloperColumn)->setCompleteText(m_card.dev_name);
    setInfoResizeText();
}

// Counts the columns found visible by the last handleBriefInfoDisPlay, and is 0 before its first
// run.
int InfoWidget::getTypeCount() const
{
    return int(m_infoVisible.count(true));
}

// The width left for one value: the row's margins take 40, each column 40, and the dividers one
// less than the columns, together 41 * count + 39, written here as 1, 41 * count and 38. With a
// content width of 1000 and 5 columns, 756 remain, so each value gets 151. The zero check also
// prevents a division by zero.
int InfoWidget::getItemWidth() const
{
    const int count = getTypeCount();
    if (count == 0)
        return 0;
    return int(std::floor(double(m_content->width() - 1 - 41 * count - 38) / count));
}

// Fits the values to the present content width, always shortening from the stored whole texts, so
// a wider page brings back what a narrow one cut. The version column goes through showDetailText
// because its two pages need different treatment.
void InfoWidget::setInfoResizeText()
{
    if (!m_values.isEmpty() && !m_infoVisible.isEmpty()) {
        const int width = qMax(10, getItemWidth());
        const auto show = [width](InfoToolTipTextLabel *label, const QString &text) {
            label->setFixedWidth(width);
            label->setText(Utils::getElidedText(text, width, label->font()));
        };
        show(m_values.at(CategoryColumn), m_card.category_name);
        show(m_values.at(SizeColumn), Utils::transBSize(m_sizeShown));
        show(m_values.at(UpdatedDateColumn), datePart(m_card.update_date));
        show(m_values.at(DeveloperColumn), m_card.dev_name);
        showDetailText();
    }
    updateInfoTextByWidth();
}

// Sizes only the page now in front; the other one gets its width when slot_switchVersionAndName
// brings it forward and calls this again.
void InfoWidget::showDetailText()
{
    if (m_infoVisible.isEmpty())
        return;
    const int width = qMax(10, getItemWidth());
    m_versionStack->setFixedWidth(width);
    if (m_showingVersion) {
        m_versionPage->setFixedWidth(width);
        InfoToolTipTextLabel *label = m_values.at(VersionColumn);
        label->setFixedWidth(width);
        label->setText(Utils::getElidedText(m_versionText, width, label->font()));
        return;
    }
    m_packageNamePage->setFixedWidth(width);
    // The name leaves room for the gap and "Copy", which never shortens.
    const int copyWidth = m_copyButton->width() + 8;
    const int nameWidth = CardParts::textWidth(m_packageNameLabel, m_packageNameText);
    // The name takes its own width if it fits, so "Copy" follows directly, and otherwise what the
    // link leaves. With a width of 151 and a link of 30, the limit is 113: a name of 80 stays
    // whole, one of 200 is cut in the middle, which keeps both its start and its end readable.
    m_packageNameLabel->setFixedWidth(qMax(10, qMin(nameWidth, width - copyWidth)));
    m_packageNameLabel->setText(QFontMetrics(m_packageNameLabel->font())
                                    .elidedText(m_packageNameText, Qt::ElideMiddle, m_packageNameLabel->width()));
}

// Does nothing until handleBriefInfoDisPlay has run once. The flag flips first, because the page,
// the title and showDetailText all read it.
void InfoWidget::slot_switchVersionAndName()
{
    if (m_infoVisible.isEmpty())
        return;
    m_showingVersion = !m_showingVersion;
    m_versionStack->setCurrentWidget(m_showingVersion ? m_versionPage : m_packageNamePage);
    ApplicationTextLabel *title = m_titles.at(VersionColumn);
    title->setText(m_showingVersion ? tr("Version") : tr("Package Name"));
    // The cap set by makeTitle fits "Version" only; without measuring again, "Package Name" would
    // be held to that width.
    title->setMaximumWidth(CardParts::textWidth(title, title->text()));
    showDetailText();
}

// Tests whether a text is whole by shortening it to the widget's present width and comparing the
// result. A whole text gets a Fixed policy, a cut one an Expanding policy so that it can claim
// spare room. The link has a tool tip only while it is cut.
void InfoWidget::updateInfoTextByWidth()
{
    // The title and the count label shorten themselves to their width, with
    // the whole text as tool tip; whole, they take no more than their text.
    ApplicationTextLabel *title = m_titles.at(UpdatedDateColumn);
    const QSizePolicy::Policy vertical = title->sizePolicy().verticalPolicy();
    const QString titleText = tr("Updated Date");
    const bool titleWhole = Utils::getElidedText(titleText, title->width(), title->font()) == titleText;
    title->setSizePolicy(titleWhole ? QSizePolicy::Fixed : QSizePolicy::Expanding, vertical);
    const QString askText = tr("Ask for update");
    const bool askWhole = Utils::getElidedText(askText, m_askButton->width(), m_askButton->font()) == askText;
    m_askButton->setSizePolicy(askWhole ? QSizePolicy::Fixed : QSizePolicy::Expanding, vertical);
    m_askButton->setToolTip(askWhole ? QString() : plainToolTip(askText));
}

void InfoWidget::copyPackageName()
{
    // Copies the stored name, since the label may hold a shortened one.
    QGuiApplication::clipboard()->setText(m_packageNameText);
}
