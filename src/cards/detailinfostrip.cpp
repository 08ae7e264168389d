/*
 * Builds five columns of a title over a value once, in the constructor, and later changes only
 * their texts, visibility, widths and colours. showValues decides which columns have something to
 * show, and fitColumns shares the card's width among those, so showValues comes first and
 * fitColumns follows whenever the texts or the card's width change. The lists of columns,
 * dividers, titles and values are all indexed by Column, which is why they have to be filled in
 * enum order.
 */
#include "cards/detailinfostrip.h"

#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/autowrapedtextlabel.h"
#include "controls/commandlinkbuttons.h"
#include "controls/scrollarea.h"
#include "display/utils_display.h"

#include <rvk/widget/dhorizontalline.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

QFont regular(int px)
{
    QFont font = Utils::getRegularFont();
    font.setPixelSize(px);
    return font;
}

int textWidth(const QWidget *widget, const QString &text)
{
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

// Without fullWidth the label keeps its default width type; only the ask's outcome is made that
// way.
ApplicationTextLabel *makeLabel(QWidget *parent, int px, bool fullWidth = true)
{
    auto *label = new ApplicationTextLabel(parent);
    label->setFont(regular(px));
    if (fullWidth)
        label->setWidthType(ApplicationTextLabel::FullTextWidth);
    return label;
}

NoBearigCommandLinkButton *makeLink(const QString &text, QWidget *parent)
{
    auto *link = new NoBearigCommandLinkButton(text, parent);
    link->setFont(regular(12));
    return link;
}

// A centred row of a column's value with its links.
QWidget *makeValueLine(QWidget *parent, int spacing)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->setAlignment(Qt::AlignCenter);
    return line;
}

} // namespace

DetailInfoStrip::DetailInfoStrip(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("DetailInfoStrip"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 0, 40, 8);
    layout->setSpacing(16);

    auto *line = new Rvk::Widget::DHorizontalLine(this);
    line->setFixedHeight(1);
    line->setLineWidth(int(std::ceil(Utils::getScreenResolution())));
    layout->addWidget(line);

    m_scrollArea = new ScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setWidgetResizable(true);
    auto *inner = new QWidget(m_scrollArea);
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 16);
    row->setSpacing(0);

    // The value labels start as children of the inner widget; those of the package name and the
    // version move into their own lines below, next to their links.
    for (int i = 0; i < ColumnCount; ++i) {
        m_values.append(makeLabel(inner, 14));
        m_values.last()->setObjectName(QStringLiteral("value%1").arg(i));
    }
    // Shortening in the middle keeps both the start and the end of a long package name readable.
    m_values.at(PackageName)->setElideMode(Qt::ElideMiddle);

    // The package name's line: the name, then "Copy".
    QWidget *packageLine = makeValueLine(inner, 0);
    // The cast relies on makeValueLine giving each line a QHBoxLayout.
    auto *packageRow = static_cast<QHBoxLayout *>(packageLine->layout());
    m_copyButton = makeLink(tr("Copy"), packageLine);
    // The link shortens its text unless it has a little more room than the text.
    m_copyButton->setFixedWidth(m_copyButton->sizeHint().width());
    m_values.at(PackageName)->setParent(packageLine);
    packageRow->addWidget(m_values.at(PackageName));
    packageRow->addSpacing(8);
    packageRow->addWidget(m_copyButton);

    // The version's line: the version, the ask and its outcome.
    QWidget *versionLine = makeValueLine(inner, 8);
    auto *versionRow = static_cast<QHBoxLayout *>(versionLine->layout());
    m_askButton = makeLink(tr("Ask for update"), versionLine);
    // The lower limit is the width of a short fixed sample rather than of the translated text, so
    // the link can shrink in a narrow column. The upper limit is its natural width, so it does not
    // take room beyond its text.
    m_askButton->setMinimumWidth(textWidth(m_askButton, QStringLiteral("催更")));
    m_askButton->setMaximumWidth(m_askButton->sizeHint().width());
    // The link and its outcome start hidden, and showValues leaves both alone: whoever uses the
    // strip shows them through the accessors.
    m_askButton->hide();
    m_askStatus = makeLabel(versionLine, 12, false);
    m_askStatus->hide();
    m_values.at(VersionUpdate)->setParent(versionLine);
    versionRow->addWidget(m_values.at(VersionUpdate));
    versionRow->addWidget(m_askButton);
    versionRow->addWidget(m_askStatus);

    // The second text of each pair is never displayed; makeColumn measures it to get the title's
    // minimum width. The version's sample begins with a date because showValues puts one before
    // that title. The order has to match Column.
    const std::pair<QString, const char *> titles[ColumnCount] = {
        {tr("Category"), "类别"},
        {tr("Package Name"), "包名"},
        {tr("Size"), "大小"},
        {tr("Version Update"), "0000-00-00 版本更新"},
        {tr("Developer"), "开发者"},
    };
    for (int i = 0; i < ColumnCount; ++i) {
        // Two columns hold a whole line with links in place of the bare label.
        QWidget *valueLine = m_values.at(i);
        if (i == PackageName)
            valueLine = packageLine;
        else if (i == VersionUpdate)
            valueLine = versionLine;
        // makeColumn appends the title and the divider itself, so this loop's order also sets
        // their indexes.
        m_columns.append(makeColumn(Column(i), titles[i].first, titles[i].second, valueLine));
        row->addWidget(m_columns.last(), 0, Qt::AlignTop);
    }
    m_columns.at(PackageName)->setMaximumHeight(m_columns.at(PackageName)->layout()->sizeHint().height());
    m_scrollArea->setWidget(inner);
    // Keeps the strip from growing taller than its contents. This has to follow the loop: before
    // the columns are added, the row's size hint covers little more than its margins.
    m_scrollArea->setMaximumHeight(row->sizeHint().height());
    layout->addWidget(m_scrollArea);
    applyColours(this);
}

DetailInfoStrip::~DetailInfoStrip() = default;

// Call it once for each column, in enum order, as it appends to m_titles and m_dividers. The value
// line becomes a child of the new column when its block joins the row.
QWidget *DetailInfoStrip::makeColumn(Column column, const QString &title, const char *sample, QWidget *valueLine)
{
    auto *widget = new QWidget(valueLine->parentWidget());
    widget->setObjectName(QStringLiteral("column%1").arg(int(column)));
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignTop);
    auto *block = new QVBoxLayout;
    // The narrower sides leave the version column 20 more pixels for its value, link and outcome.
    const int side = column == VersionUpdate ? 10 : 20;
    block->setContentsMargins(side, 0, side, 0);
    block->setSpacing(0);
    block->setAlignment(Qt::AlignTop);

    ApplicationTextLabel *titleLabel = makeLabel(widget, 12);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setText(title);
    titleLabel->setMinimumWidth(textWidth(titleLabel, QString::fromUtf8(sample)));
    // For the version this limit is only provisional: fitColumns measures the title again once it
    // carries the date.
    titleLabel->setMaximumWidth(textWidth(titleLabel, title));
    m_titles.append(titleLabel);
    block->addWidget(titleLabel, 0, Qt::AlignHCenter);
    block->addSpacing(4);
    block->addWidget(valueLine, 0, Qt::AlignHCenter);

    auto *divider = new AppLineLabel(AppLineLabel::VerticalLine, widget);
    divider->setFixedSize(1, 44);
    m_dividers.append(divider);
    row->addLayout(block, 1);
    row->addWidget(divider, 0, Qt::AlignRight);
    return widget;
}

void DetailInfoStrip::showValues(const StoreService::_DetailsPage_Card &details, const QString &version, qint64 size)
{
    // A fresh list of false values, so nothing decided for an earlier record remains.
    m_shown = QList<bool>(ColumnCount, false);
    m_shown[Category] = !details.category_name.isEmpty();
    // The package column needs a version as well: a package name alone does not show it.
    m_shown[PackageName] = !details.package_name.isEmpty() && !version.isEmpty();
    m_shown[Size] = size > 0;
    m_shown[VersionUpdate] = !details.update_date.isEmpty();
    m_shown[Developer] = !details.dev_name.isEmpty();

    if (shownColumnCount() == 0) {
        hide();
    } else {
        show();
        // A divider stands between two shown columns: the rightmost shown
        // one has none, whichever it is now.
        bool rightmost = true;
        for (int i = ColumnCount - 1; i >= 0; --i) {
            m_columns.at(i)->setVisible(m_shown.at(i));
            // With only Category and Size shown, the walk from the right meets Size first and
            // hides its divider, then keeps the one of Category. Dividers of hidden columns are
            // switched on but stay unseen with their column.
            m_dividers.at(i)->setVisible(!(m_shown.at(i) && rightmost));
            if (m_shown.at(i))
                rightmost = false;
        }
    }

    // The texts are set even when the strip is hidden, so no value of the previous record is left
    // in the labels.
    m_values.at(Category)->setText(details.category_name);
    m_values.at(PackageName)->setText(Utils::ensurePackageName(details.package_name));
    m_values.at(Size)->setText(Utils::transBSize(size));
    // Keeps the part before the first space, which drops a time of day; a text without a space is
    // used whole.
    m_titles.at(VersionUpdate)->setText(details.update_date.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')
                                        + tr("Version Update"));
    m_values.at(VersionUpdate)->setText(version);
    m_values.at(Developer)->setText(details.dev_name);
}

void DetailInfoStrip::fitColumns(int cardWidth)
{
    // A label no wider than its text lets the link beside it follow directly after the text.
    for (ApplicationTextLabel *label : std::as_const(m_values))
        label->setMaximumWidth(textWidth(label, label->text()));
    m_titles.at(VersionUpdate)->setMaximumWidth(textWidth(m_titles.at(VersionUpdate), m_titles.at(VersionUpdate)->text()));
    const int shown = shownColumnCount();
    if (shown == 0) {
        hide();
        return;
    }
    // A card 1100 wide with 4 columns shown gives 1000 / 4 = 250 each. At 700 with 5 shown, 600 /
    // 5 = 120 is raised to 150, and the columns need 750 pixels, so the area scrolls.
    const int width = qMax(kMinimumColumnWidth, (cardWidth - 100) / shown);
    // Hidden columns get the width too, but take no room in the row.
    for (QWidget *column : std::as_const(m_columns))
        column->setFixedWidth(width);
}

bool DetailInfoStrip::isColumnShown(Column column) const
{
    return m_shown.value(column, false);
}

int DetailInfoStrip::shownColumnCount() const
{
    return int(m_shown.count(true));
}

void DetailInfoStrip::applyColours(const QWidget *owner)
{
    // The values are the darkest texts, the titles lighter and the ask's outcome the lightest. The
    // two links are not recoloured here.
    for (ApplicationTextLabel *label : std::as_const(m_values))
        CardParts::setInkText(label, owner, 0.85);
    for (ApplicationTextLabel *label : std::as_const(m_titles))
        CardParts::setInkText(label, owner, 0.45);
    CardParts::setInkText(m_askStatus, owner, 0.25);
}

QWidget *DetailInfoStrip::column(Column column) const
{
    // value() returns null for an index outside the list, such as ColumnCount; the three accessors
    // below do the same.
    return m_columns.value(column);
}

AppLineLabel *DetailInfoStrip::divider(Column column) const
{
    return m_dividers.value(column);
}

ApplicationTextLabel *DetailInfoStrip::valueLabel(Column column) const
{
    return m_values.value(column);
}

ApplicationTextLabel *DetailInfoStrip::titleLabel(Column column) const
{
    return m_titles.value(column);
}
