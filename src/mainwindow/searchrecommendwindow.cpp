#include "mainwindow/searchrecommendwindow.h"

#include "common/utils.h"
#include "controls/plaintooltip.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const StoreService::_CardDetailInfo *cardOfKind(const StoreService::_Business_Page &page, int kind)
{
    for (const StoreService::_CardDetailInfo &card : page.datas) {
        if (card.card_def.card_type == kind)
            return &card;
    }
    return nullptr;
}

} // namespace

SearchRecommendWindow::SearchRecommendWindow(QWidget *parent)
    : Rvk::Widget::DAbstractDialog(parent)
{
    setWindowFlags(Utils::isWayland() ? Qt::ToolTip : Qt::Tool);
    // Typing goes on in the search box while the pop-up shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setDisplayPosition(FollowsProgram);
    setFixedWidth(kWidth);
    setMaximumHeight(kMaxHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 12, 18, 12);
    m_content = new QWidget(this);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    outer->addWidget(m_content);
}

SearchRecommendWindow::~SearchRecommendWindow() = default;

bool SearchRecommendWindow::hasContent(const StoreService::_Business_Page &page)
{
    for (const StoreService::_CardDetailInfo &card : page.datas) {
        if (card.card_def.card_type == kHotWordCard && !card.hotWord.datas.isEmpty())
            return true;
        if (card.card_def.card_type == kRecommendCard && !card.searchRecommend.datas.isEmpty())
            return true;
    }
    return false;
}

void SearchRecommendWindow::clearEntries()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

void SearchRecommendWindow::addCard(const QString &title, const QList<StoreService::_AppBriefInfo> &entries,
                                    bool hotWords)
{
    if (entries.isEmpty())
        return;
    auto *heading = new QLabel(m_content);
    heading->setTextFormat(Qt::PlainText);
    heading->setText(title);
    QFont headingFont = heading->font();
    headingFont.setPixelSize(12);
    heading->setFont(headingFont);
    m_layout->addWidget(heading);
    for (const StoreService::_AppBriefInfo &entry : entries) {
        auto *button = new QPushButton(m_content);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setText(entry.name);
        button->setToolTip(plainToolTip(entry.name));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
        m_layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, entry, hotWords] {
            hide();
            Q_EMIT itemClickedText();
            if (hotWords)
                Q_EMIT hotWordChosen(entry.name);
            else
                Q_EMIT applicationChosen(entry);
        });
    }
}

bool SearchRecommendWindow::loadPage(const StoreService::_Business_Page &page)
{
    clearEntries();
    if (!hasContent(page)) {
        hide();
        return false;
    }
    if (const StoreService::_CardDetailInfo *card = cardOfKind(page, kHotWordCard))
        addCard(card->card_def.name, card->hotWord.datas, true);
    if (const StoreService::_CardDetailInfo *card = cardOfKind(page, kRecommendCard))
        addCard(card->card_def.name, card->searchRecommend.datas, false);
    m_layout->addStretch(1);
    adjustSize();
    return true;
}
