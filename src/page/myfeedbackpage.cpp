#include "page/myfeedbackpage.h"

#include "routing/pageitemfactory.h"

bool MyFeedbackPage::__init__ = MyFeedbackPage::initRegisted();

MyFeedbackPage::MyFeedbackPage(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MyFeedbackPage"));
}

PageItem *MyFeedbackPage::init(QWidget *parent)
{
    return new MyFeedbackPage(parent);
}

bool MyFeedbackPage::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("feedback"), &MyFeedbackPage::init);
    return true;
}
