#include "page/indexwidget.h"

#include "routing/pageitemfactory.h"

bool IndexWidget::__init__ = IndexWidget::initRegisted();

IndexWidget::IndexWidget(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("IndexWidget"));
}

PageItem *IndexWidget::init(QWidget *parent)
{
    return new IndexWidget(parent);
}

bool IndexWidget::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("tab"), &IndexWidget::init);
    return true;
}
