#pragma once

#include "common/storeservice_comment.h"
#include "common/storeservice_login.h"
#include "common/storeservice_outcome.h"
#include "common/storeservice_page.h"
#include "page/indexwidget.h"
#include "routing/pageitem.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class AppBundleButtonBox;
class AskForUpdate;
class CommentListChoices;
class CommentListWidget;
class CommentReplyDialog;
class CustomProgressBar;
class DownloadMessageDialog;
class LoginMessageDialog;
class MyCommentDisplayWidget;
class AppBundleComboBox;
class AppLineLabel;
class AppPackageModeHelpWidget;
class ApplicationTextLabel;
class BannerDoubleCard;
class CardTitle;
class DownloadBtn;
class ExpandableTextEdit;
class ImageItem;
class ImageViewer;
class InfoToolTipTextLabel;
class NoBearigCommandLinkButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class QVBoxLayout;
class ScrollArea;
class SmallRecmmendCard;
class TagsLabel;
class TitleWidget;
class TopWidget;
class scoreContainer;

namespace Rvk {
namespace Widget {
class DDialog;
class DFloatingMessage;
} // namespace Widget
} // namespace Rvk

// The fixed-layout application detail page, under the page key "app" (and
// "app_detail_info"). It asks the store server for its address once and
// takes the first detail card of the reply (type 8): a header pinned over
// one scrolling column (icon, name, summary, downloads, stars, tags, the
// package-mode switch and the install button), then the information row,
// the screenshots, the description, "New features" and the related
// applications. A reply whose first such card is of type 16 is shown as a
// card page instead, for good. Only the reply to the page's latest request
// for its own address counts; a reply while the page goes is dropped.
//
// Below them the ratings: the summary with a bar per star value, the
// user's own rating, the user's own comment and the comment list, page by
// page as the column nears its end, with its filter, tag chips, replies and
// reply deletes (infowidget_comments.cpp). Rating and
// commenting need a sign-in and the package installed; otherwise the
// sign-in prompt or a message says so. Each reply counts only with the id
// of the page's latest request of its kind and the page's application.
//
// The header never scrolls vertically and follows horizontal scrolling; it
// is never narrower than the column's narrowest width (864). Server texts
// (names, tags, the developer, the description) show as plain text.
// GUI thread only.
class InfoWidget : public PageItem
{
    Q_OBJECT

public:
    // The columns of the information row, left to right.
    enum InfoColumn { CategoryColumn = 0, VersionColumn, SizeColumn, UpdatedDateColumn, DeveloperColumn, InfoColumnCount };

    explicit InfoWidget(QWidget *parent = nullptr);
    ~InfoWidget() override;

    // The registry's creator: a new page with the given parent.
    static PageItem *init(QWidget *parent);
    // Registers "app" with init() and answers true.
    static bool initRegisted();

    // Stores the address, reports Loading and sends the one request: an
    // address holding "app_detail_info" goes to the application-detail
    // service, any other as tab page 1 of page size 5.
    void setParam(const QString &address) override;
    QString getParam() override;
    void onShow() override;

    // What the page shows, for its hosts and tests.
    StoreService::_DetailsPage_Card card() const { return m_card; }
    qulonglong requestId() const { return m_requestId; }
    // The variants as sorted for the switch; -1 when none is recommended.
    QList<StoreService::_BundleApp> bundleList() const { return m_bundleList; }
    int recommendedMode() const { return m_recommendedMode; }
    QString versionText() const { return m_versionText; }
    QString packageNameText() const { return m_packageNameText; }
    qint64 sizeShown() const { return m_sizeShown; }
    bool isShowingVersion() const { return m_showingVersion; }
    // Visibility of the information row's columns in the order Developer,
    // Updated Date, Size, Version, Category; empty before the first fill.
    QList<bool> infoVisibility() const { return m_infoVisible; }
    int getTypeCount() const;
    int getItemWidth() const;
    // The page-1 view and the card page that a type-16 reply made (or null).
    IndexWidget *cardPage() const { return m_cardPage; }
    QStackedLayout *stackedLayout() const { return m_stack; }

    ScrollArea *scrollArea() const { return m_scrollArea; }
    TitleWidget *header() const { return m_header; }
    TopWidget *content() const { return m_content; }
    ImageItem *iconLabel() const { return m_icon; }
    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *summaryLabel() const { return m_summaryLabel; }
    ApplicationTextLabel *downloadsLabel() const { return m_downloadsLabel; }
    scoreContainer *headerStars() const { return m_headerStars; }
    ApplicationTextLabel *starsTextLabel() const { return m_starsText; }
    QList<TagsLabel *> tags() const { return m_tags; }
    AppBundleButtonBox *bundleButtons() const { return m_bundleButtons; }
    AppBundleComboBox *bundleComboBox() const { return m_bundleCombo; }
    // Page 0 the package-mode help icon, page 1 the Types label.
    QStackedWidget *switchLeft() const { return m_switchLeft; }
    AppPackageModeHelpWidget *packageModeHelp() const { return m_packageModeHelp; }
    QLabel *typesLabel() const { return m_typesLabel; }
    DownloadBtn *downloadButton() const { return m_downloadBtn; }
    QWidget *infoRow() const { return m_infoRow; }
    QWidget *infoColumn(InfoColumn column) const { return m_columns.value(column); }
    AppLineLabel *infoDivider(InfoColumn column) const { return m_dividers.value(column); }
    InfoToolTipTextLabel *infoValue(InfoColumn column) const;
    ApplicationTextLabel *infoTitle(InfoColumn column) const { return m_titles.value(column); }
    InfoToolTipTextLabel *packageNameLabel() const { return m_packageNameLabel; }
    QStackedWidget *versionStack() const { return m_versionStack; }
    QPushButton *switchButton() const { return m_switchButton; }
    NoBearigCommandLinkButton *copyButton() const { return m_copyButton; }
    NoBearigCommandLinkButton *askButton() const { return m_askButton; }
    ApplicationTextLabel *askCountLabel() const { return m_askCountLabel; }
    BannerDoubleCard *screenshotStrip() const { return m_screenshotStrip; }
    // The strip with its gap; hidden without screenshots.
    QWidget *screenshotSection() const { return m_screenshotSection; }
    QList<StoreService::_ScreenShot> screenshots() const { return m_screenshots; }
    ImageViewer *imageViewer() const { return m_imageViewer; }
    QWidget *descriptionSection() const { return m_descriptionSection; }
    ExpandableTextEdit *descriptionText() const { return m_descriptionText; }
    NoBearigCommandLinkButton *descriptionMoreButton() const { return m_descriptionMore; }
    QWidget *newFeaturesSection() const { return m_newFeaturesSection; }
    ExpandableTextEdit *newFeaturesText() const { return m_newFeaturesText; }
    NoBearigCommandLinkButton *newFeaturesMoreButton() const { return m_newFeaturesMore; }
    QWidget *relatedSection() const { return m_relatedSection; }
    SmallRecmmendCard *relatedCard() const { return m_relatedCard; }

    // The ratings and comments (infowidget_comments.cpp).
    QLabel *averageLabel() const { return m_average; }
    QLabel *ratingCountLabel() const { return m_ratingCount; }
    scoreContainer *averageStars() const { return m_averageStars; }
    // The bars of 5 down to 1 stars.
    QList<CustomProgressBar *> starBars() const { return m_bars; }
    scoreContainer *myRatingStars() const { return m_myStars; }
    MyCommentDisplayWidget *myComment() const { return m_myComment; }
    CommentListWidget *commentList() const { return m_commentList; }
    LoginMessageDialog *loginDialog() const;
    DownloadMessageDialog *messageDialog() const;
    Rvk::Widget::DDialog *deleteDialog() const;
    CommentReplyDialog *replyDialog() const;
    // The comment tag whose comments the list shows; 0: none.
    int selectedTagId() const;
    // Comments asked for a page; recomputed for each page 1.
    int commentPageSize() const { return m_commentPageSize; }
    bool isAskPending() const;
    // The shown count of asks for an update; empty before one is known.
    QString askCountText() const;

public Q_SLOTS:
    void slotBackToTopClicked() override;
    void slotMouseWheelRolled(QWheelEvent *event) override;
    // The feedback form on this application; a sign-in first when needed.
    void slotFeedBackClicked() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onSigReplyAppDetailPageData(qulonglong id, StoreService::ServicesInterface status, QString uri,
                                     StoreService::Business_Page page);
    void handleBriefInfoDisPlay();
    void onBundleComboxSelect(int mode);
    void slot_switchVersionAndName();
    void onPicClick(QPixmap pixmap, int index);
    void onIntroLinkBtnClick();
    void onNewIntroLinkBtnClick();
    void onIntroWidgetReceiveStatusChanged(bool isOmitted, bool isExpended, int currentHeight);
    void onNewIntroWidgetReceiveStatusChanged(bool isOmitted, bool isExpended, int currentHeight);
    void onTextEditSizeChange();
    void slotScrollBarValueChanged(int value);
    void slotHorizontalScrollBarValueChanged(int value);
    void showDetailText();
    void thisResize();

    // Ratings, comments, ask for update and feedback (infowidget_comments.cpp).
    void onScoreStarClick(int index);
    void slot_urgeMoreClick();
    void onSigReplyAppScoreData(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                                const StoreService::AppScore &score);
    void onSigReplyPutAppScore(qulonglong id, StoreService::ServicesInterface status, const QString &appid,
                               int star);
    void onSigGetAppDetailPageCommentsFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                             const StoreService::AppCommentDatas &comments);
    void errorRefreshAllComment();
    void onSigGetAppMyCommentFinish(quint64 id, StoreService::ServicesInterface status, int appid,
                                    const StoreService::CommentData &comment);
    void onSigPostCommentFinish(quint64 id, StoreService::ServicesInterface status);
    void onSigRemoveCommentFinish(quint64 id, StoreService::ServicesInterface status);
    void slot_sendCommentBtnClicekd();
    void requestMyCommentData();
    void slot_deleteMyComment(const QString &commentId);
    void slotDeleteReply(const QString &commentId, const QString &replyId);
    void slot_onLoginStateChanged(StoreService::LoginState state);
    void slot_loginFeedBackHandle(StoreService::LoginState state);
    void slot_loginCancleFeedBackHandle();

private:
    void initUI();
    void initHeader();
    void initContent();
    void initStyle();
    void initConnect();
    void applyColours();
    void fitHeader();

    // Filling from the card (infowidget.cpp).
    void updateInfo(const StoreService::_DetailsPage_Card &card);
    void fillHeader();
    void handleButtonBox();
    void handleButtonBoxButton();
    void fillScreenshots();
    void fillTexts();
    void fillRelated();
    void showEmbeddedCardPage(const StoreService::_Business_Page &page);

    // The information row (infowidget_inforow.cpp).
    QWidget *initInfoRow();
    QWidget *makeInfoColumn(InfoColumn column, QLayout *title, QWidget *value);
    void setInfoResizeText();
    void updateInfoTextByWidth();
    void copyPackageName();

    // Description and "New features" (infowidget_texts.cpp).
    QWidget *makeTextSection(ExpandableTextEdit **text, NoBearigCommandLinkButton **more, CardTitle *title);
    void textStatusChanged(ExpandableTextEdit *text, NoBearigCommandLinkButton *more, bool isOmitted,
                           bool isExpanded, int currentHeight);
    static void placeMoreButton(NoBearigCommandLinkButton *more, const QWidget *section);

    // Ratings, comments, ask for update and feedback (infowidget_comments.cpp).
    void initLowerSections();
    QWidget *makeRatingSummary();
    void initDeleteCommentDialog();
    void initCommentConnect();
    void applyLowerColours();
    void releaseDialogs();
    // After a detail card: the summary, the counts and the first pages.
    void loadLowerSections();
    void handleScorePrgress();
    void requestScore();
    void fetchCommentData(int appid, int page, bool force);
    // Asks for the next comment page when the column's end is near.
    void checkNextCommentPage(int value);
    void refreshAfterLogin();
    void refreshReplies(const QString &commentId);
    void confirmDelete(const QString &message);
    void deleteConfirmed(int index);
    void forgetPendingDelete();
    void showFeedBackWindow();
    void dropFeedbackLogin();
    bool isSignedIn() const;
    bool isInstalled() const;
    void showMessageDialog(const QString &text);
    // A floating message over the page's centre, its kind's last replaced.
    void showFloating(QPointer<Rvk::Widget::DFloatingMessage> &slot, const QString &icon, const QString &text);
    void centreFloatingMessages();

    static bool __init__;

    QStackedLayout *m_stack = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    TopWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<IndexWidget> m_cardPage;

    // Header.
    TitleWidget *m_header = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    ApplicationTextLabel *m_summaryLabel = nullptr;
    ApplicationTextLabel *m_downloadsLabel = nullptr;
    scoreContainer *m_headerStars = nullptr;
    ApplicationTextLabel *m_starsText = nullptr;
    QHBoxLayout *m_tagRow = nullptr;
    QList<TagsLabel *> m_tags;
    QStackedWidget *m_switchLeft = nullptr;
    AppPackageModeHelpWidget *m_packageModeHelp = nullptr;
    QLabel *m_typesLabel = nullptr;
    AppBundleButtonBox *m_bundleButtons = nullptr;
    AppBundleComboBox *m_bundleCombo = nullptr;
    DownloadBtn *m_downloadBtn = nullptr;

    // Content.
    QWidget *m_line = nullptr;
    QWidget *m_infoRow = nullptr;
    QList<QWidget *> m_columns;           // by InfoColumn
    QList<AppLineLabel *> m_dividers;     // by InfoColumn
    QList<ApplicationTextLabel *> m_titles; // by InfoColumn
    QList<InfoToolTipTextLabel *> m_values; // by InfoColumn; the version label for VersionColumn
    InfoToolTipTextLabel *m_packageNameLabel = nullptr;
    QStackedWidget *m_versionStack = nullptr;
    QWidget *m_versionPage = nullptr;
    QWidget *m_packageNamePage = nullptr;
    QPushButton *m_switchButton = nullptr;
    NoBearigCommandLinkButton *m_copyButton = nullptr;
    NoBearigCommandLinkButton *m_askButton = nullptr;
    ApplicationTextLabel *m_askCountLabel = nullptr;
    QWidget *m_screenshotSection = nullptr;
    BannerDoubleCard *m_screenshotStrip = nullptr;
    ImageViewer *m_imageViewer = nullptr; // no parent: a dialog of its own
    QWidget *m_descriptionSection = nullptr;
    ExpandableTextEdit *m_descriptionText = nullptr;
    NoBearigCommandLinkButton *m_descriptionMore = nullptr;
    QWidget *m_newFeaturesSection = nullptr;
    CardTitle *m_newFeaturesTitle = nullptr;
    ExpandableTextEdit *m_newFeaturesText = nullptr;
    NoBearigCommandLinkButton *m_newFeaturesMore = nullptr;
    QWidget *m_relatedSection = nullptr;
    SmallRecmmendCard *m_relatedCard = nullptr;
    // Where the ratings, the user's own comment and the comment list go.
    QVBoxLayout *m_lowerSections = nullptr;

    QString m_address;
    qulonglong m_requestId = 0;
    bool m_alive = true;
    StoreService::_DetailsPage_Card m_card;
    QList<StoreService::_ScreenShot> m_screenshots;
    QString m_versionText;
    QString m_packageNameText;
    qint64 m_sizeShown = 0;
    bool m_showingVersion = true;
    bool m_descriptionExpanded = false;
    bool m_newFeaturesExpanded = false;
    QList<bool> m_infoVisible;            // Developer, Updated Date, Size, Version, Category
    QList<AppLineLabel *> m_visibleDividers; // the same order
    QList<StoreService::_BundleApp> m_bundleList;
    int m_recommendedMode = -1;

    // Ratings and comments.
    QLabel *m_average = nullptr;
    QLabel *m_ratingCount = nullptr;
    scoreContainer *m_averageStars = nullptr;
    QList<scoreContainer *> m_legendStars;
    QList<CustomProgressBar *> m_bars;
    AppLineLabel *m_ratingDivider = nullptr;
    QLabel *m_myRatingLabel = nullptr;
    scoreContainer *m_myStars = nullptr;
    CardTitle *m_ratingsTitle = nullptr;
    MyCommentDisplayWidget *m_myComment = nullptr;
    CommentListWidget *m_commentList = nullptr;
    QPointer<LoginMessageDialog> m_loginDialog;
    QPointer<DownloadMessageDialog> m_messageDialog;
    QPointer<Rvk::Widget::DDialog> m_deleteDialog;
    AskForUpdate *m_askForUpdate = nullptr;
    QPointer<Rvk::Widget::DFloatingMessage> m_successMessage;
    QPointer<Rvk::Widget::DFloatingMessage> m_installFirstMessage;
    QPointer<Rvk::Widget::DFloatingMessage> m_networkMessage;
    QPointer<Rvk::Widget::DFloatingMessage> m_errorMessage;
    quint64 m_scoreRequestId = 0;
    quint64 m_rateRequestId = 0;
    quint64 m_myCommentRequestId = 0;
    quint64 m_commentPageRequestId = 0;
    quint64 m_postRequestId = 0;
    // The filter, the tag chips and the reply dialog of the comment list.
    CommentListChoices *m_choices = nullptr;
    // Deletes sent and not answered, by request id: own comments, and
    // replies with the comment they answer.
    QList<quint64> m_deleteRequestIds;
    QHash<quint64, QString> m_replyDeletes;
    int m_commentPageSize = 10;
    bool m_commentLoading = false;
    bool m_posting = false;
    bool m_feedbackLoginPending = false;
    // What the confirmation asks about; empty: nothing. A reply when
    // m_deleteReplyId is set.
    QString m_deleteCommentId;
    QString m_deleteReplyId;
};
