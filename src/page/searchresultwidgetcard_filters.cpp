// The filter row of the result page: the package-mode and install-mode
// boxes, the sort menu of tag pages, the request addresses they make and
// where the "Format:" group stands at each width.
#include "page/searchresultwidgetcard.h"

#include "cards/cardparts.h"
#include "controls/apppackagemodecheckbox.h"
#include "controls/applicationtextlabel.h"
#include "controls/custompushbutton.h"
#include "controls/flowlayout.h"
#include "controls/sortselectionmenu.h"
#include "page/searchresultaddress.h"

#include <rvk/widget/dlabel.h>

#include <QHBoxLayout>

using Rvk::Widget::DLabel;

// Shared by the label in initFilterRow and by slotAppFilterWidgetSizeChanged, which measures this
// text without the blanks and colon to find where the help icon goes. Both must use the same
// string, or the icon drifts off its gap.
QString SearchResultWidgetCard::typesText()
{
    return QObject::tr("Types");
}

QString SearchResultWidgetCard::noDesiredText()
{
    return QObject::tr("No desired application");
}

// Fills the two rows, which must exist already, as must m_fullView. The first row gets the types,
// a 16 pixel gap, the formats, the wish area and the sort menu, in that order; the second gets
// only an empty layout for updateAppFilterWidget to use.
void SearchResultWidgetCard::initFilterRow()
{
    m_filterRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(40, 8, 40, 8);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignLeft);

    m_typeGroup = new QWidget(m_filterRow);
    auto *types = new QHBoxLayout(m_typeGroup);
    types->setContentsMargins(0, 0, 0, 0);
    types->setSpacing(0);
    types->setAlignment(Qt::AlignLeft);
    // The help icon stands over the blanks before the colon.
    m_typesLabel = new DLabel(typesText() + QStringLiteral("        : "), m_typeGroup);
    m_typesLabel->setFont(CardParts::pixelFont(false, 14));
    m_typesLabel->setAlignment(Qt::AlignVCenter);
    types->addWidget(m_typesLabel);
    types->addSpacing(8);
    // Modes run from 0 to 2 in list order, so slotAppPackageModeCheckBoxSelected can use the mode
    // itself as the list index.
    for (int mode = 0; mode < 3; ++mode) {
        auto *box = new AppPackageModeCheckBox(AppPackageModeCheckBox::PackageMode(mode), m_filterRow);
        if (mode > 0)
            types->addSpacing(8);
        types->addWidget(box);
        m_packageModeBoxes.append(box);
    }

    // Without a parent until a row takes it.
    m_formatGroup = new QWidget;
    auto *formats = new QHBoxLayout(m_formatGroup);
    formats->setContentsMargins(0, 0, 0, 0);
    formats->setSpacing(0);
    formats->setAlignment(Qt::AlignLeft);
    m_formatLabel = new DLabel(QObject::tr("Format:"), m_formatGroup);
    m_formatLabel->setFont(CardParts::pixelFont(false, 14));
    formats->addWidget(m_formatLabel);
    formats->addSpacing(8);
    // Install modes start at 1, so mode 1 stands at index 0 and mode 2 at index 1; the slot and
    // initCheckBoxList subtract that 1. Adding a box to this layout makes it a child of
    // m_formatGroup, so the boxes move with the group.
    for (int format = 1; format <= 2; ++format) {
        auto *box = new AppPackageModeCheckBox(AppPackageModeCheckBox::PkgInstallMode(format), m_filterRow);
        if (format > 1)
            formats->addSpacing(8);
        formats->addWidget(box);
        m_installModeBoxes.append(box);
    }

    m_wishArea = new QWidget(m_filterRow);
    auto *wish = new QHBoxLayout(m_wishArea);
    wish->setContentsMargins(16, 0, 0, 0);
    wish->setSpacing(8);
    wish->setAlignment(Qt::AlignRight);
    m_wishLabel = new ApplicationTextLabel(m_wishArea);
    m_wishLabel->setFont(CardParts::pixelFont(false, 14));
    m_wishLabel->setText(noDesiredText());
    // Between 1 pixel and its full text width, the label gives way in a narrow row but takes no
    // spare room in a wide one.
    m_wishLabel->setMinimumWidth(1);
    m_wishLabel->setMaximumWidth(CardParts::textWidth(m_wishLabel, noDesiredText()));
    m_wishButton = new CustomPushButton(QObject::tr("Add wish list"), m_wishArea);
    m_wishButton->setFixedSize(124, 24);
    m_wishButton->setFont(CardParts::pixelFont(false, 12));
    wish->addWidget(m_wishLabel);
    wish->addWidget(m_wishButton);
    m_wishArea->hide();

    m_sortMenu = new SortSelectionMenu(m_filterRow);
    m_sortMenu->hide();

    row->addWidget(m_typeGroup);
    row->addSpacing(16);
    m_formatGroup->setParent(m_filterRow);
    row->addWidget(m_formatGroup);
    row->addWidget(m_wishArea);
    row->addWidget(m_sortMenu, 1, Qt::AlignRight);

    m_secondFilterRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *second = new QHBoxLayout(m_secondFilterRow);
    second->setContentsMargins(40, 8, 40, 8);
    second->setSpacing(0);
    second->setAlignment(Qt::AlignLeft);
    m_secondFilterRow->hide();

    // The icon is in no layout: slotAppFilterWidgetSizeChanged moves it by hand whenever the row
    // changes.
    m_helpIcon = new AppPackageModeHelpWidget(m_fullView);
    m_helpIcon->setOffSetX(-AppPackageModeHelpWidget::widgetSize / 2);
    m_helpIcon->hide();
}

void SearchResultWidgetCard::initCheckBoxList()
{
    // Without the key in the address nothing is filtered, so every box is selected. With it, only
    // the listed values are, at index value - first: install mode 2 selects box 2 - 1 = 1. Values
    // outside the group are skipped.
    const auto setGroup = [this](const QList<AppPackageModeCheckBox *> &boxes, const QString &key, int first) {
        if (!SearchResultAddress::hasFilter(m_address, key)) {
            for (AppPackageModeCheckBox *box : boxes)
                box->setSelected(true);
            return;
        }
        for (AppPackageModeCheckBox *box : boxes)
            box->setSelected(false);
        for (int value : SearchResultAddress::filterValues(m_address, key)) {
            const int at = value - first;
            if (at >= 0 && at < boxes.size())
                boxes.at(at)->setSelected(true);
        }
    };
    setGroup(m_packageModeBoxes, QLatin1String(SearchResultAddress::kPackageModeKey), 0);
    setGroup(m_installModeBoxes, QLatin1String(SearchResultAddress::kInstallModeKey), 1);
}

QList<int> SearchResultWidgetCard::selectedValues(const QList<AppPackageModeCheckBox *> &boxes)
{
    QList<int> values;
    for (AppPackageModeCheckBox *box : boxes) {
        // A negative packageMode() marks a box of the install group, whose value is then read from
        // pkgInstallMode().
        if (box->isSelected())
            values.append(box->packageMode() >= 0 ? box->packageMode() : box->pkgInstallMode());
    }
    return values;
}

QList<int> SearchResultWidgetCard::selectedPackageModes() const
{
    return selectedValues(m_packageModeBoxes);
}

QList<int> SearchResultWidgetCard::selectedInstallModes() const
{
    return selectedValues(m_installModeBoxes);
}

void SearchResultWidgetCard::slotAppPackageModeCheckBoxSelected(int packageMode, bool select)
{
    onBoxChanged(m_packageModeBoxes, packageMode, select, QLatin1String(SearchResultAddress::kPackageModeKey));
}

void SearchResultWidgetCard::slotAppPkgInstallModeCheckBoxSelected(int pkgInstallMode, bool select)
{
    onBoxChanged(m_installModeBoxes, pkgInstallMode - 1, select, QLatin1String(SearchResultAddress::kInstallModeKey));
}

// The box is set first because selectedValues reads the boxes themselves. On search pages the
// changed group's values are written into m_address; on other pages m_address stays as it is, and
// the request address is built afresh from it and both groups.
void SearchResultWidgetCard::onBoxChanged(const QList<AppPackageModeCheckBox *> &group, int at, bool select,
                                          const QString &key)
{
    if (at < 0 || at >= group.size())
        return;
    AppPackageModeCheckBox *box = group.at(at);
    box->setSelected(select);
    const QList<int> values = selectedValues(group);
    if (values.isEmpty()) {
        // The last selected box of a group stays selected.
        box->setSelected(true);
        return;
    }
    if (m_pageKind == 1) {
        // Search pages keep the new query, for the wish list and later changes.
        m_address = SearchResultAddress::withSearchFilter(m_address, key, values);
        resetSearchOptions(m_address);
        return;
    }
    resetSearchOptions(SearchResultAddress::tagRequestAddress(m_address, selectedPackageModes(), selectedInstallModes()));
}

void SearchResultWidgetCard::slotSortSelectionMenuCurrentChanged(int index)
{
    if (index < 0 || index >= m_sortCard.datas.size())
        return;
    // The chosen sort entry's address becomes the new base, and the current selections of both
    // groups are applied to it again, so a change of sorting keeps the filters.
    m_address = m_sortCard.datas.at(index).uri;
    resetSearchOptions(SearchResultAddress::tagRequestAddress(m_address, selectedPackageModes(), selectedInstallModes()));
}

void SearchResultWidgetCard::slotAppFilterWidgetSizeChanged()
{
    if (m_pageKind != 1 && m_pageKind != 2) {
        m_helpIcon->hide();
        return;
    }
    const QRect row = m_filterRow->geometry();
    // 44 is the row's left margin of 40 plus 4 pixels past the measured text, which puts the icon
    // over the blanks in the label.
    const int x = row.x() + CardParts::textWidth(m_typesLabel, typesText()) + 44;
    // This centres the icon on the row: with a row 40 high and an icon 16 high, (40 - 16 - 16) / 2
    // + 8 = 12, leaving 12 pixels above and below.
    const int y = row.y() + (row.height() - m_helpIcon->height() - 16) / 2 + 8;
    m_helpIcon->move(x, y);
    m_helpIcon->show();
    m_helpIcon->raise();
    updateAppFilterWidget();
}

// Compares the first row's width with what all its parts need and moves the format group only when
// it is in the wrong row. The group's parent widget tells which row holds it, so the parent has to
// change together with the layout.
void SearchResultWidgetCard::updateAppFilterWidget()
{
    if (m_pageKind == 0) {
        m_filterRow->hide();
        m_secondFilterRow->hide();
        m_helpIcon->hide();
        return;
    }
    // The width wanted by what stands beside the groups. On search pages it is counted from the
    // full label text, since the label itself may be squeezed, plus 24 for the wish area's left
    // margin of 16 and its spacing of 8.
    int beside = 0;
    if (m_pageKind == 1)
        beside = CardParts::textWidth(m_wishLabel, noDesiredText()) + m_wishButton->width() + 24;
    else
        beside = m_sortMenu->width();
    auto *first = static_cast<QHBoxLayout *>(m_filterRow->layout());
    auto *second = static_cast<QHBoxLayout *>(m_secondFilterRow->layout());
    // 112 covers the two side margins of 40, the gap of 16 and 16 more to spare. With 200 beside,
    // 300 for types and 200 for formats, 812 is needed: at 811 the formats go to the second row,
    // at 812 they stay in the first.
    const int needed = beside + m_typeGroup->sizeHint().width() + m_formatGroup->sizeHint().width() + 112;
    if (m_filterRow->width() < needed) {
        if (m_formatGroup->parentWidget() == m_secondFilterRow)
            return;
        first->removeWidget(m_formatGroup);
        m_formatGroup->setParent(m_secondFilterRow);
        second->addWidget(m_formatGroup);
        // setParent() hides a widget, so it must be shown again after each move.
        m_formatGroup->show();
        m_secondFilterRow->show();
        return;
    }
    if (m_formatGroup->parentWidget() == m_filterRow)
        return;
    second->removeWidget(m_formatGroup);
    m_formatGroup->setParent(m_filterRow);
    // The group returns to its old place after the gap. On a search page the wish area is at index
    // 2 once the group is out, so inserting there restores the order; on a tag page the group goes
    // just before the sort menu, behind the wish area.
    QWidget *before = m_pageKind == 1 ? static_cast<QWidget *>(m_wishArea) : static_cast<QWidget *>(m_sortMenu);
    const int at = first->indexOf(before);
    if (at < 0)
        first->addWidget(m_formatGroup);
    else
        first->insertWidget(at, m_formatGroup);
    m_formatGroup->show();
    m_secondFilterRow->hide();
}
