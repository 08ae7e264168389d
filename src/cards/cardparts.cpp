/*
 * Free functions without state of their own: a card passes in widgets or records and gets back a
 * filled row, a styled label, a converted record or a set of grid pages. Text colours go through
 * the toolkit's palette helper with an ink computed from the owning card at the time of the call,
 * so they stay as they are until the card asks again. Navigation and click reports use shared
 * instances that are fetched at each call and skipped when null.
 */
#include "cards/cardparts.h"

#include "common/utils.h"
#include "controls/applicationtextlabel.h"
#include "controls/cardtitle.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "routing/urlmanager.h"
#include "services/cardclickexposeuploadmanager.h"

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dpalettehelper.h>

#include <QColor>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QWidget>

namespace CardParts {

void fillTitle(CardTitle *title, const StoreService::_CardType &header)
{
    const int size = Utils::getBIsYoungster() ? header.fontSize : 20;
    title->setData(header.iconUrl, header.name, size, QColor::fromString(header.fontColor), -1, header.card_type == 12,
                   true);
    title->catAllButtonShow(!header.show_all_uri.isEmpty());
}

QLabel *makeCaption(QWidget *card)
{
    auto *caption = new Rvk::Widget::DLabel(card);
    // The caption is the server's card name.
    caption->setTextFormat(Qt::PlainText);
    QFont font = Utils::getRegularFont();
    font.setPixelSize(12);
    caption->setFont(font);
    caption->setFixedHeight(18);
    colourCaption(caption, card);
    return caption;
}

void colourCaption(QLabel *caption, const QWidget *card)
{
    Rvk::Widget::DPaletteHelper *helper = Rvk::Widget::DPaletteHelper::instance();
    // Starting from the caption's present palette keeps the roles that are not set below.
    QPalette palette = helper->palette(caption);
    const QColor ink = inkColour(card, 0.45);
    // All three groups get the same ink, so the caption does not change colour when the window
    // loses focus or the card is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::WindowText, ink);
        palette.setColor(group, QPalette::Text, ink);
    }
    helper->setPalette(caption, palette);
}

QFont pixelFont(bool bold, int px)
{
    QFont font = bold ? Utils::getBoldFont() : Utils::getRegularFont();
    // Qt rejects a pixel size of 0 or less with a warning, so px has to be positive.
    font.setPixelSize(px);
    return font;
}

ApplicationTextLabel *makeTextLabel(QWidget *parent, bool bold, int px)
{
    auto *label = new ApplicationTextLabel(parent);
    label->setFont(pixelFont(bold, px));
    label->setWidthType(ApplicationTextLabel::FullTextWidth);
    return label;
}

int textWidth(const QWidget *widget, const QString &text)
{
    // Measured with the font the widget has now: set the font first, and measure again after
    // changing it.
    return QFontMetrics(widget->font()).horizontalAdvance(text);
}

int knownPackageMode(int mode)
{
    // For example 2 stays 2, while 3 and -1 both become 0.
    return mode >= 0 && mode <= 2 ? mode : 0;
}

StoreService::_AppBriefInfo detailApplication(const StoreService::_DetailsPage_Card &details)
{
    StoreService::_AppBriefInfo app;
    app.number = -1;
    app.id = details.id;
    app.uri = details.uri;
    app.appid = details.appid;
    app.file_size = details.file_size;
    app.package_name = details.package_name;
    app.package_version = details.package_version;
    app.app_package_url = details.app_package_url;
    app.name = details.name;
    app.brief_info = details.brief_info;
    app.update_desc = details.update_desc;
    app.icon_url = details.icon_url;
    app.copywriting.clear();
    app.category_id = details.category_id;
    app.category_name = details.category_name;
    app.is_forced_update = details.is_forced_update;
    app.sha256 = details.sha256;
    app.package_mode = details.package_mode;
    app.isSpecificPkg = details.isSpecificPkg;
    app.pkgInstallMode = details.pkgInstallMode;
    app.channelPkgs = details.channelPkgs;
    app.channelPkgMap = details.channelPkgMap;
    app.channelId = details.channelId;
    app.downCount = details.down_count;
    // The text has to match the day pattern in full. A matching day comes out with the time
    // 00:00:00; anything else, an empty text included, gives an invalid QDateTime and so an empty
    // string.
    app.updateDate = QDateTime::fromString(details.update_date, QStringLiteral("yyyy-MM-dd"))
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A total of 4 becomes "4.0".
    app.score = QString::number(double(details.score_info.totalScore), 'f', 1);
    app.inAppPayment = details.inAppPayment;
    app.appType = 1;
    return app;
}

void openPage(const QString &uri)
{
    if (UrlManager *router = UrlManager::instance())
        router->createPage(uri, PageNotKept, nullptr, false, StoreService::_WebGameInfo());
}

void openBannerItem(const StoreService::_RotationChart_Data &item)
{
    // The item's own address is taken first and the link's address only when that is empty. The
    // link record is handed to the router in either case.
    const QString address = item.uri.isEmpty() ? item.external_link_info.uri : item.uri;
    if (UrlManager *router = UrlManager::instance())
        router->createPage(address, PageNotKept, nullptr, false, item.external_link_info);
    if (CardClickExposeUploadManager *events = CardClickExposeUploadManager::instance())
        events->addUploadTask(CardClickExposeUploadManager::Click, item.id, item.ad_type);
}

QList<StoreService::_RotationChart_Data> itemsOfPage(const QList<StoreService::_RotationChart_Data> &items, int index,
                                                      int perPage)
{
    // Pages count from 0, so index 0 passes and means the first page.
    if (perPage < 1 || index < 0)
        return {};
    // mid() clips at the end of the list. With 7 items and 3 per page, index 2 gives the one item
    // left and index 3 gives an empty list. The cast keeps the product from being computed in int.
    return items.mid(qsizetype(index) * perPage, perPage);
}

QStringList advertisementIdsOf(const QList<StoreService::_RotationChart_Data> &items)
{
    QStringList ids;
    for (const StoreService::_RotationChart_Data &item : items) {
        if (item.ad_type == 1)
            ids.append(item.id);
    }
    return ids;
}

void setInkText(QWidget *label, const QWidget *owner, qreal alpha)
{
    using Rvk::Widget::DPaletteHelper;
    QPalette colours = DPaletteHelper::instance()->palette(label);
    // Only WindowText is changed here, unlike colourCaption, which sets Text as well.
    colours.setBrush(QPalette::All, QPalette::WindowText, inkColour(owner, alpha));
    DPaletteHelper::instance()->setPalette(label, colours);
}

int pictureWidth(int cardWidth, int columns)
{
    if (columns < 1)
        return 0;
    // A card 1000 wide with 3 columns gives (1000 - 80 - 40) / 3 = 293, the remainder being
    // dropped. The card has to be wider than the arrows and gaps together for a positive result.
    return (cardWidth - 80 - 20 * (columns - 1)) / columns;
}

// Calls make once for each index from 0 to count - 1, in rising order. With 5 existing pictures, 3
// columns and 4 new ones, column 2 of the last page takes picture 0, and one new page takes
// pictures 1 to 3 and is returned.
QList<QWidget *> appendToGridPages(QWidget *card, QWidget *lastPage, int existing, int columns, int count,
                                   const std::function<QWidget *(int)> &make)
{
    if (columns < 1 || count < 1)
        return {};
    int next = 0;
    const int used = existing % columns;
    // A last page with another kind of layout gives null here; its free columns are then left
    // alone and every new picture goes to a new page.
    auto *lastGrid = lastPage ? qobject_cast<QGridLayout *>(lastPage->layout()) : nullptr;
    if (used > 0 && lastGrid) {
        for (int column = used; column < columns && next < count; ++column)
            lastGrid->addWidget(make(next++), 0, column);
    }
    QList<QWidget *> pages;
    QGridLayout *grid = nullptr;
    // j counts cells on the new pages and next counts pictures. They differ as soon as the last
    // page has taken some.
    for (int j = 0; next < count; ++j, ++next) {
        if (j % columns == 0) {
            auto *page = new QWidget(card);
            grid = new QGridLayout(page);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(20);
            // Columns without a picture get their stretch too, so a single picture on a page does
            // not spread over the whole row.
            for (int column = 0; column < columns; ++column)
                grid->setColumnStretch(column, 1);
            pages.append(page);
        }
        grid->addWidget(make(next), 0, j % columns);
    }
    return pages;
}

} // namespace CardParts
