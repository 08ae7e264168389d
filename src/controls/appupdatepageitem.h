#pragma once

#include "controls/appcontrolbasewidget.h"

#include <QStringList>

class AppTypeIdentifier;
class ApplicationTextLabel;
class ExpandableTextWidget;
class ImageItem;

// A row of the updates page: icon, name, badges, installed and latest
// version and the new version's changelog in an expandable block; its
// install control starts as the updates page's Update button. The row grows
// with its changelog and tells the page (heightChanged).
class AppUpdatePageItem : public AppControlBaseWidget
{
    Q_OBJECT
public:
    AppUpdatePageItem(const StoreService::_AppBriefInfo &app, QWidget *parent = nullptr);
    ~AppUpdatePageItem() override;

    // The height the row last took from its changelog; 0 before the first report.
    int minHeight() const;
    // The changelog's lines as the row hands them to its block.
    static QStringList changelogLines(const QString &updateDesc);

    using AppControlBaseWidget::update;
    void update() override;

    ApplicationTextLabel *nameLabel() const { return m_nameLabel; }
    ApplicationTextLabel *versionLabel() const { return m_versionLabel; }
    ExpandableTextWidget *changelog() const { return m_changelog; }
    QStringList shownChangelog() const { return m_lines; }

Q_SIGNALS:
    void heightChanged(int height);

protected:
    bool event(QEvent *event) override;

private:
    void initUi();

    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_nameLabel = nullptr;
    AppTypeIdentifier *m_platformBadge = nullptr;
    AppTypeIdentifier *m_formatBadge = nullptr;
    ApplicationTextLabel *m_versionLabel = nullptr;
    ExpandableTextWidget *m_changelog = nullptr;
    QStringList m_lines;
    int m_minHeight = 0;
};
