#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"
#include "common/storeservice_comment.h"
#include "common/storeservice_outcome.h"

#include <QList>
#include <QPixmap>
#include <QString>

class AppBundleButtonBox;
class AskForUpdate;
class AppPackageModeHelpWidget;
class AppTypeButton;
class ApplicationTextLabel;
class BannerDoubleCard;
class CardTitle;
class DetailInfoStrip;
class DownloadBtn;
class ExpandableTextBrowser;
class ImageItem;
class ImageViewer;
class NoBearigCommandLinkButton;
class QHBoxLayout;
class TagsLabel;
class scoreContainer;

// Type 34 of a detail page: the application's header. Its title strip
// (icon, name, summary, downloads, stars, tags, the package-mode and
// package-format choice and the install button) is a widget of its own that
// the card page pins over the column; the card itself is the body under
// it: the information strip, the screenshots, the official website, the
// description and "New features". The information strip follows every
// change of the install button's record, so installing or removing the
// package switches between the installed channel's version and size (from
// the button's record, or the page's when that one lists no such channel)
// and the record's own. "Ask for update" reminds the maker through the feedback
// service; its answers are matched by request id and application id, so
// several cards can share that service.
class DetailPageBaseInfoCard : public BaseCard
{
    Q_OBJECT
public:
    explicit DetailPageBaseInfoCard(QWidget *parent = nullptr);
    ~DetailPageBaseInfoCard() override;

    StoreService::_DetailsPage_Card record() const;

    // The title strip the card page pins at the top; owned by the card and
    // hidden until the page re-parents it.
    QWidget *titleWidget() const;
    // The install button's record: the one updateData built, as the status
    // hub keeps it since. Empty before updateData.
    StoreService::_AppBriefInfo appData() const;

    // The record's package variants, sorted by package mode, equal modes in
    // the server's order.
    QList<StoreService::_BundleApp> bundleList() const;
    // An ask for update sent, its answer and the query after it not yet in.
    bool isUrgePending() const;

    // Parts the tests look at.
    DownloadBtn *downloadButton() const { return m_downloadBtn; }
    ImageItem *iconLabel() const { return m_icon; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *descriptionLabel() const { return m_descriptionLabel; }
    ApplicationTextLabel *downloadsLabel() const { return m_downloadsLabel; }
    scoreContainer *stars() const { return m_stars; }
    ApplicationTextLabel *starsTextLabel() const { return m_starsText; }
    QList<TagsLabel *> tags() const { return m_tags; }
    AppBundleButtonBox *bundleButtons() const { return m_bundleButtons; }
    AppTypeButton *typeButton() const { return m_typeButton; }
    AppPackageModeHelpWidget *packageModeHelp() const { return m_packageModeHelp; }
    DetailInfoStrip *infoStrip() const { return m_infoStrip; }
    BannerDoubleCard *screenshotStrip() const { return m_screenshots; }
    ImageViewer *screenshotViewer() const { return m_imageViewer; }
    QWidget *websiteRow() const { return m_websiteRow; }
    NoBearigCommandLinkButton *websiteButton() const { return m_websiteButton; }
    QWidget *descriptionContainer() const { return m_descriptionContainer; }
    ExpandableTextBrowser *descriptionBrowser() const { return m_descriptionBrowser; }
    QWidget *didWidget() const { return m_didWidget; }
    QWidget *newFeaturesContainer() const { return m_newFeaturesContainer; }
    ExpandableTextBrowser *newFeaturesBrowser() const { return m_newFeaturesBrowser; }

public Q_SLOTS:
    void updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void slotAppPackageTypeClicked(int packageType);
    void slotAppBundleButtonClicked(int packageMode);
    void slotAskForUpdateButtonClicked();
    void slotScreenShotsClicked(QPixmap pixmap, int index);
    void slotIntroduceTextBrowserHeightChanged(int height);
    void slotNewFeatureTextBrowserHeightChanged(int height);
    void slotAppBriefInfoChanged();

private:
    void initUI();
    void initTitleWidget2();
    void initBaseInfoWidget();
    void initConnections();
    void initBodyConnections();
    // Title strip (detailpagebaseinfocard.cpp).
    void fillTitle();
    StoreService::_AppBriefInfo applicationRecord() const;
    void updateButtonBox();
    void applyTitleColours();
    // Body (detailpagebaseinfocard_body.cpp).
    void fillBody();
    void fillScreenshots();
    void addDIDWidget(const QString &did);
    void updateTypeWidgetWidth();
    void copyPackageName();
    void openWebsite();
    void applyBodyColours();
    // Ask for update (detailpagebaseinfocard_urge.cpp).
    void initAskForUpdate();
    void queryUrgeInfo();
    void sendMessage(bool success, const QString &text);

    // Title strip.
    QWidget *m_titleWidget = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_descriptionLabel = nullptr;
    ApplicationTextLabel *m_downloadsLabel = nullptr;
    scoreContainer *m_stars = nullptr;
    ApplicationTextLabel *m_starsText = nullptr;
    QHBoxLayout *m_tagRow = nullptr;
    QList<TagsLabel *> m_tags;
    AppBundleButtonBox *m_bundleButtons = nullptr;
    AppTypeButton *m_typeButton = nullptr;
    AppPackageModeHelpWidget *m_packageModeHelp = nullptr;
    DownloadBtn *m_downloadBtn = nullptr;

    // Body.
    DetailInfoStrip *m_infoStrip = nullptr;
    BannerDoubleCard *m_screenshots = nullptr;
    ImageViewer *m_imageViewer = nullptr; // no parent: a dialog of its own
    QWidget *m_websiteRow = nullptr;
    ApplicationTextLabel *m_websiteCaption = nullptr;
    NoBearigCommandLinkButton *m_websiteButton = nullptr;
    QWidget *m_descriptionContainer = nullptr;
    ExpandableTextBrowser *m_descriptionBrowser = nullptr;
    QWidget *m_didWidget = nullptr;
    QWidget *m_newFeaturesContainer = nullptr;
    CardTitle *m_newFeaturesTitle = nullptr;
    ExpandableTextBrowser *m_newFeaturesBrowser = nullptr;

    StoreService::_CardType m_cardType;
    StoreService::_DetailsPage_Card m_record;
    QList<StoreService::_BundleApp> m_bundleList;
    AskForUpdate *m_askForUpdate = nullptr;
};
