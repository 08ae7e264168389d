#include "page/mydownloadrecord.h"

#include "routing/pageitemfactory.h"

bool MyDownloadRecord::__init__ = MyDownloadRecord::initRegisted();

MyDownloadRecord::MyDownloadRecord(QWidget *parent)
    : PageItem(parent)
{
    setAccessibleName(QStringLiteral("MyDownloadRecord"));
}

PageItem *MyDownloadRecord::init(QWidget *parent)
{
    return new MyDownloadRecord(parent);
}

bool MyDownloadRecord::initRegisted()
{
    PageItemFactory::instance()->registerPage(QStringLiteral("record"), &MyDownloadRecord::init);
    return true;
}
