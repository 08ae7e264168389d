#pragma once

#include "controls/appcontrolbasewidget.h"

class AppFilterWidget;
class AppTypeIdentifier;
class ApplicationTextLabel;
class ImageItem;
class QBoxLayout;
class QSpacerItem;
class starContainer;

// The compact application entry of recommendation lists, paged lists,
// result pages and the applications-that-open window: a 40 px icon, the
// name with optional platform and format badges, the introduction, the
// install control at the right end, and an optional second line with
// score, download count and update date. A passive view of its base's
// record; it never takes the focus.
class AppSmallRecommendWidget : public AppControlBaseWidget
{
    Q_OBJECT
public:
    AppSmallRecommendWidget(const StoreService::_AppBriefInfo &app, QWidget *parent = nullptr);
    explicit AppSmallRecommendWidget(QWidget *parent = nullptr);
    ~AppSmallRecommendWidget() override;

    // Shows or hides both badges; update() only ever hides them.
    void setShowAppTypeIdentifier(bool show);
    // The score, download and date line; the date shows unless kind is 1.
    void setShowMoreInfo(bool show, int kind);

    // Rewrites every text, the badges and the icon from the held record.
    using AppControlBaseWidget::update;
    void update() override;
    // Then fits the height: 64 without the line's gap, 81 with it, the
    // more-info line added (with a 10 px gap) while shown.
    void setBottomLineState(BottomState state) override;

    // The texts of the more-info line.
    static QString scoreText(const QString &score);
    static QString downloadCountText(qint64 count);
    // "Update time", the locale's colon, a blank and the day of a
    // "yyyy-MM-dd hh:mm:ss" date (nothing for an unreadable one).
    static QString updateDateText(const QString &updateDate, const QString &localeName);

    ImageItem *iconItem() const;
    ApplicationTextLabel *titleLabel() const;
    ApplicationTextLabel *infoLabel() const;
    AppTypeIdentifier *platformBadge() const;
    AppTypeIdentifier *formatBadge() const;
    AppFilterWidget *moreInfoWidget() const;
    ApplicationTextLabel *scoreLabel() const;
    ApplicationTextLabel *downloadCountLabel() const;
    QWidget *updateDateWidget() const;
    ApplicationTextLabel *updateDateLabel() const;
    // The gap before the separator line.
    int gapHeight() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void initLeftLayout(QBoxLayout *mainRow);
    void initRightLayout(QBoxLayout *mainRow);
    QWidget *buildMoreInfoRow();
    void handleHeight();
    void applyColours();

    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_titleLabel = nullptr;
    AppTypeIdentifier *m_platformBadge = nullptr;
    AppTypeIdentifier *m_formatBadge = nullptr;
    ApplicationTextLabel *m_infoLabel = nullptr;
    AppFilterWidget *m_moreInfo = nullptr;
    starContainer *m_star = nullptr;
    ApplicationTextLabel *m_scoreLabel = nullptr;
    ApplicationTextLabel *m_downloadCountLabel = nullptr;
    QWidget *m_updateDateWidget = nullptr;
    ApplicationTextLabel *m_updateDateLabel = nullptr;
    QSpacerItem *m_gap = nullptr;
    bool m_showMoreInfo = false;
    bool m_showAppTypeIdentifier = false;
};
