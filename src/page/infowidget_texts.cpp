// The description and "New features" of the fixed-layout detail page: plain
// paragraphs, collapsed to two rows with a "More" button over the end of the
// last one.
#include "cards/cardparts.h"
#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/commandlinkbuttons.h"
#include "controls/detailstrips.h"
#include "controls/expandabletextedit.h"
#include "controls/richtextcommon.h"
#include "display/utils_display.h"
#include "page/infowidget.h"

#include <QFontMetrics>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {

// This gap lies inside the section, so it is part of the geometry from which placeMoreButton
// measures.
constexpr int kSectionGap = 40;

} // namespace

// Hands the text and its button back through the two pointers; title may be null, which leaves out
// the heading. The button belongs to m_content, so hiding the section doesn't hide it and no
// layout moves it: fillTexts and placeMoreButton do both. The text keeps a blank area as wide as
// "More" plus 8.
QWidget *InfoWidget::makeTextSection(ExpandableTextEdit **text, NoBearigCommandLinkButton **more, CardTitle *title)
{
    auto *section = new QWidget(m_content);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(0);
    if (title) {
        title->setParent(section);
        // No colour: the window's ink, in either palette.
        title->setData(QString(), tr("New features"), Utils::getBIsYoungster() ? 24 : 20, QColor(), -1, false, true);
        title->catAllButtonShow(false);
        layout->addWidget(title);
        layout->addSpacing(24);
    }
    *text = new ExpandableTextEdit({}, section);
    (*text)->setFont(CardParts::pixelFont(false, 14));
    (*text)->setMaxRowCount(-1);
    layout->addWidget(*text);
    layout->addSpacing(kSectionGap);
    // Over the section's end, outside any layout.
    *more = new NoBearigCommandLinkButton(tr("More"), m_content);
    (*more)->setFont(CardParts::pixelFont(false, 14));
    (*text)->setBlankAreaWidth(QFontMetrics((*more)->font()).horizontalAdvance(tr("More")) + 8);
    return section;
}

void InfoWidget::fillTexts()
{
    const QString description = RichText::normalisedBreaks(m_card.desc_info);
    if (!description.isEmpty()) {
        // Blank lines are dropped here but kept for the new features below: "a", an empty line and
        // "b" make two paragraphs here and three there.
        m_descriptionText->setText(description.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        m_descriptionText->show();
    } else {
        m_descriptionText->hide();
        m_descriptionMore->hide();
    }
    const QString features = RichText::normalisedBreaks(m_card.update_desc);
    if (!features.isEmpty()) {
        m_newFeaturesText->setText(features.split(QLatin1Char('\n')));
        m_newFeaturesSection->show();
    } else {
        // Hides the whole section with its heading, whereas an empty description hides only its
        // text. The button needs its own call in both cases.
        m_newFeaturesSection->hide();
        m_newFeaturesMore->hide();
    }
}

// The expanded state wins over the omitted one. Each new wording needs a new fixed width, or the
// longer word would be held to the width of the shorter. "Collapse" shows only above two rows, as
// a shorter text has nothing to fold.
void InfoWidget::textStatusChanged(ExpandableTextEdit *text, NoBearigCommandLinkButton *more, bool isOmitted,
                                   bool isExpanded, int currentHeight)
{
    if (isExpanded) {
        more->setText(tr("Collapse"));
        more->setFixedWidth(more->sizeHint().width());
        more->setVisible(text->currentRowCount() > 2);
    } else if (isOmitted) {
        more->setText(tr("More"));
        more->setFixedWidth(more->sizeHint().width());
        more->show();
        more->raise();
        text->setFixedHeight(currentHeight);
    } else {
        more->hide();
    }
    // The section's height follows the text's at the next layout pass.
    QMetaObject::invokeMethod(this, "onTextEditSizeChange", Qt::QueuedConnection);
}

void InfoWidget::onIntroWidgetReceiveStatusChanged(bool isOmitted, bool isExpended, int currentHeight)
{
    textStatusChanged(m_descriptionText, m_descriptionMore, isOmitted, isExpended, currentHeight);
}

void InfoWidget::onNewIntroWidgetReceiveStatusChanged(bool isOmitted, bool isExpended, int currentHeight)
{
    textStatusChanged(m_newFeaturesText, m_newFeaturesMore, isOmitted, isExpended, currentHeight);
}

// Changes only the flag and the text's state; the button's wording is left to textStatusChanged.
void InfoWidget::onIntroLinkBtnClick()
{
    m_descriptionExpanded = !m_descriptionExpanded;
    m_descriptionText->setIsExpanded(m_descriptionExpanded);
}

void InfoWidget::onNewIntroLinkBtnClick()
{
    m_newFeaturesExpanded = !m_newFeaturesExpanded;
    m_newFeaturesText->setIsExpanded(m_newFeaturesExpanded);
}

void InfoWidget::placeMoreButton(NoBearigCommandLinkButton *more, const QWidget *section)
{
    const QRect area = section->geometry();
    // right() and bottom() of a QRect lie one pixel inside the edge, hence the + 1. A section 1000
    // wide whose lower edge is at 500 puts the button at 895, 430.
    more->move(area.right() + 1 - 105, area.bottom() + 1 - 70);
}

void InfoWidget::onTextEditSizeChange()
{
    const int width = m_content->width();
    // 80 is twice the side margin of 40. The name and the summary leave 500 pixels free: at a
    // content width of 900 they get at most 400, and below 500 the width stops at 0.
    m_line->setFixedWidth(qMax(0, width - 80));
    m_nameLabel->setFixedWidth(qMax(0, qMin(QFontMetrics(m_nameLabel->font()).horizontalAdvance(m_nameLabel->text()),
                                            width - 500)));
    m_summaryLabel->setFixedWidth(qMax(0, width - 500));
    placeMoreButton(m_descriptionMore, m_descriptionSection);
    placeMoreButton(m_newFeaturesMore, m_newFeaturesSection);
}
