#include "page/mycommentandscorepage.h"

#include "routing/pageitemfactory.h"

bool MycommentAndScorePage::__init__ = MycommentAndScorePage::initRegisted();

MycommentAndScorePage::MycommentAndScorePage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MycommentAndScorePage"));
}

PageItem *MycommentAndScorePage::init(QWidget *parent)
{
    return new MycommentAndScorePage(parent);
}

bool MycommentAndScorePage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("comment"), &MycommentAndScorePage::init);
    return true;
}
