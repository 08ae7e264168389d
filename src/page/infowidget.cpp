#include "page/infowidget.h"

#include "routing/pageitemfactory.h"

bool InfoWidget::__init__ = InfoWidget::initRegisted();

InfoWidget::InfoWidget(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("InfoWidget"));
}

PageItem *InfoWidget::init(QWidget *parent)
{
    return new InfoWidget(parent);
}

bool InfoWidget::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("app"), &InfoWidget::init);
    return true;
}
