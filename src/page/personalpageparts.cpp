/*
 * Builds the list view and the no-data view for a page's stack and passes spinner, scroll and
 * wheel requests on to the widgets concerned. Nothing is kept here between calls: new widgets go
 * back to the caller through return values and reference parameters.
 */
#include "page/personalpageparts.h"

#include "cards/searchnoresultcard.h"
#include "controls/customspinner.h"
#include "controls/smoothscrollbar.h"
#include "routing/pageitem.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

CustomSpinner *spinnerRow(QWidget *parent)
{
    auto *spinner = new CustomSpinner(parent);
    spinner->setFixedHeight(40);
    spinner->setSpinnerSize(QSize(40, 40));
    spinner->setText(QString());
    return spinner;
}

} // namespace

// The view has no parent yet, so the caller must place it; adding the list to the layout moves it
// under the view.
QWidget *PersonalPageParts::listView(QWidget *list, CustomSpinner *&top, CustomSpinner *&bottom)
{
    auto *view = new QWidget;
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    top = spinnerRow(view);
    bottom = spinnerRow(view);
    layout->addWidget(top);
    layout->addWidget(list);
    layout->addWidget(bottom);
    top->start();
    list->hide();
    bottom->hide();
    return view;
}

SearchNoResultCard *PersonalPageParts::addNoDataView(QStackedLayout *stack,
                                                     const StoreService::_SearchNoResult_Card &data, bool filler)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto *content = new QWidget(area);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new SearchNoResultCard(content);
    card->setData(data);
    if (filler)
        layout->addStretch();
    layout->addWidget(card);
    if (filler) {
        layout->addStretch();
        auto *line = new QLabel(content);
        line->setFixedHeight(120);
        layout->addWidget(line, 4);
    } else {
        layout->addStretch();
    }
    area->setWidget(content);
    stack->addWidget(area);
    // QStackedLayout switches by itself just for the first widget added, so a later view has to be
    // made current explicitly.
    stack->setCurrentWidget(area);
    return card;
}

void PersonalPageParts::startSpinner(CustomSpinner *spinner)
{
    spinner->show();
    spinner->start();
}

void PersonalPageParts::stopSpinner(CustomSpinner *spinner)
{
    spinner->stop();
    spinner->hide();
}

// On a page 700 high the answer turns true at 1401; exactly two heights is not enough.
bool PersonalPageParts::wantsBackToTop(const PageItem *page, int scrollValue)
{
    return scrollValue > 2 * page->height();
}

void PersonalPageParts::backToTop(QAbstractScrollArea *list)
{
    SmoothScrollBar::backToTop(list->verticalScrollBar());
}

// The event is delivered to the viewport before the call returns, and the caller keeps ownership
// of it.
void PersonalPageParts::sendWheel(QAbstractScrollArea *list, QWheelEvent *event)
{
    if (event)
        QCoreApplication::sendEvent(list->viewport(), event);
}
