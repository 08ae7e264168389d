/*
 * Hosts one page of cards in a pop-up of fixed width whose height follows the cards. hasContent
 * judges a page's data without building a widget; loadPage puts a fresh IndexWidget in the layout,
 * connects it, fills it and then fits the height. Nothing here shows the window: it only hides, on
 * a pick or when the page reports its content gone.
 */
#include "mainwindow/searchrecommendwindow.h"

#include "common/utils.h"
#include "controls/scrollarea.h"
#include "page/indexwidget.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

constexpr int kCardSpacing = 18;
constexpr int kBottomMargin = 16;

} // namespace

SearchRecommendWindow::SearchRecommendWindow(QWidget *parent)
    : Rvk::Widget::DAbstractDialog(parent)
{
    initUi();
}

SearchRecommendWindow::~SearchRecommendWindow() = default;

void SearchRecommendWindow::initUi()
{
    setWindowFlags(Utils::isWayland() ? Qt::ToolTip : Qt::Tool);
    // Typing goes on in the search box while the pop-up shows.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setDisplayPosition(FollowsProgram);
    setContentsMargins(0, 0, 0, 0);
    setFixedWidth(kWidth);
    setMaximumHeight(kMaxHeight);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

bool SearchRecommendWindow::hasContent(const StoreService::_Business_Page &page)
{
    // A card of the right type but without entries doesn't end the search, so a filled one further
    // down still counts.
    for (const StoreService::_CardDetailInfo &card : page.datas) {
        if (card.card_def.card_type == kHotWordCard && !card.hotWord.datas.isEmpty())
            return true;
        if (card.card_def.card_type == kRecommendCard && !card.searchRecommend.datas.isEmpty())
            return true;
    }
    return false;
}

IndexWidget *SearchRecommendWindow::innerPage() const
{
    return m_page;
}

bool SearchRecommendWindow::loadPage(const StoreService::_Business_Page &page)
{
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        // Deletion waits for the event loop, so a load set off by one of the old page's own
        // signals doesn't destroy the sender during its call.
        m_page->deleteLater();
    }
    m_page = new IndexWidget(this);
    m_page->setNeedHorizonScroll(false);
    m_page->setNeedTransparentBackground(true);
    // The keyboard focus stays in the search box.
    m_page->setFocusPolicy(Qt::NoFocus);
    m_page->setSpacing(kCardSpacing);
    m_page->setBottomMargin(kBottomMargin);
    m_layout->addWidget(m_page);
    // Connected before the page is loaded, so a change reported during the load is heard too.
    connect(m_page, &IndexWidget::sig_hasContentChanged, this, &SearchRecommendWindow::slot_hasContent);
    // Hidden before the pick is passed on: the search box, told of it,
    // finds the pop-up gone.
    connect(m_page, &IndexWidget::itemClickedText, this, &SearchRecommendWindow::hide);
    connect(m_page, &IndexWidget::itemClickedText, this, &SearchRecommendWindow::itemClickedText);
    const bool shown = m_page->loadPage(page);
    if (ScrollArea *area = m_page->scrollArea())
        area->setFocusPolicy(Qt::NoFocus);
    fitHeight();
    return shown && m_page->getHasContent();
}

void SearchRecommendWindow::fitHeight()
{
    // As tall as the cards, up to the maximum; past it the column scrolls.
    QWidget *content = m_page ? m_page->contentWidget() : nullptr;
    QLayout *column = content ? content->layout() : nullptr;
    if (!column)
        return;
    // Brings the layout up to date first, so that the height read next covers the cards just
    // added.
    column->activate();
    const int height =
        column->hasHeightForWidth() ? column->totalHeightForWidth(kWidth) : column->totalSizeHint().height();
    // A column of 300 gives 350 x 300; one of 600 is held at 466.
    resize(kWidth, qBound(0, height, kMaxHeight));
}

void SearchRecommendWindow::slot_hasContent(bool iVisible)
{
    if (!iVisible)
        hide();
}

void SearchRecommendWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
