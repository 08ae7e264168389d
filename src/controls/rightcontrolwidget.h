#pragma once

#include "controls/installcontroltypes.h"
#include "controls/ringprogressbar.h"

#include <QMargins>
#include <QSize>
#include <QString>
#include <QWidget>

class ApplicationTextLabel;
class ClickLabel;
class CustomPushButton;
class CustomToolButton;
class QAction;
class QSpacerItem;
class QStackedLayout;
class ToolTipTextLabel;

// The action area of an application entry: the main button, or while
// something happens to the package a waiting spinner, the progress ring, or
// a failure notice with a retry icon; one page per CurrentStatus. The entry
// chooses the page and the button and hears the clicks; the area keeps no
// package state beyond what it shows. Presses on its free space stay here,
// so they never open the entry's detail page.
class RightControlWidget : public QWidget
{
    Q_OBJECT
public:
    RightControlWidget(ButtonTypes buttonType, QFlags<Qt::AlignmentFlag> alignment, PageKind pageKind,
                       QWidget *parent = nullptr);
    ~RightControlWidget() override;

    void setCurrentStatus(const CurrentStatus &status);
    CurrentStatus currentStatus() const;

    // Text and enabled state of the button; on the updates page Update is
    // the tool button with the "Ignore updates" menu.
    void setButtonTypes(const ButtonTypes &type);
    ButtonTypes buttonTypes() const;
    // Button and info label take the size; the area is 20 px wider.
    void setButtonSize(const QSize &size);
    // Shown at once only while the button is Install; a later Install reads "Install".
    void setInitBtnText(const QString &text);
    void setPushButtonIsFollowActiveColor();

    // An empty text hides the info label under the button.
    void setInstallInfoLabelText(const QString &text);
    void setInstallInfoLabelFontPixelSize(int px);
    void setInstallInfoLabelMargin(const QMargins &margins);

    // Starts or stops the spinner.
    void setPrepareStatus(bool running);
    // The waiting text becomes "Uninstalling..." from now on.
    void setStartRemove();
    // The "Details" tool tips; a blank install failure text hides its "Details".
    void setDownloadErrorMsg(const QString &message);
    void setInstallErrorMsg(const QString &message);

    void setProgressBarType(const RingProgressBar::ProgressBarType &type);
    RingProgressBar::ProgressBarType progressBarType() const;
    void setProgressValue(int value);
    void resetProgressValue();
    // True: the ring runs; false: paused.
    void setIsInstall(bool running);

    // Parts the entries and the tests look at.
    CustomPushButton *pushButton() const { return m_pushButton; }
    CustomToolButton *updateToolButton() const { return m_toolButton; }
    QAction *ignoreUpdatesAction() const { return m_ignoreAction; }
    RingProgressBar *ring() const { return m_ring; }
    PreDownLoadWidget *spinner() const { return m_spinner; }
    ApplicationTextLabel *infoLabel() const { return m_infoLabel; }
    ApplicationTextLabel *waitingLabel() const { return m_waitingLabel; }
    // The failure pages are built on first need; asking for one of their
    // parts builds its page.
    ToolTipTextLabel *downloadErrorDetails() const;
    ToolTipTextLabel *installErrorDetails() const;
    // The retry icon of page 4, 5 or 6; null for the other pages.
    ClickLabel *retryIcon(CurrentStatus page) const;

Q_SIGNALS:
    void buttonClicked(ButtonTypes type);
    // A retry icon: the page it is on (4, 5 or 6).
    void widgetClicked(CurrentStatus status);
    void changeDownLoadStatus(bool isPause);
    void sigIgnoreUpdateActionTriggered();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildButtonPage();
    QWidget *buildWaitingPage();
    QWidget *buildRingPage();
    // The page shown for `status`, building a failure page the first time;
    // null for a status without a page.
    QWidget *pageFor(CurrentStatus status);
    QWidget *failurePage(CurrentStatus status);
    QWidget *buildFailurePage(const QString &name, const QString &text, const QString &minimumText,
                              ToolTipTextLabel **details, ClickLabel **retry);
    // Places `block` on `page` so that it stands centred under the button.
    void placeBlock(QWidget *page, QWidget *block);
    ClickLabel *makeRetryIcon(QWidget *parent);
    void applyColours();
    int blockSpacing() const;

    QStackedLayout *m_stack = nullptr;
    RingProgressBar *m_ring = nullptr;
    PreDownLoadWidget *m_spinner = nullptr;
    ToolTipTextLabel *m_downloadDetails = nullptr;
    ToolTipTextLabel *m_installDetails = nullptr;
    ClickLabel *m_downloadRetry = nullptr;
    ClickLabel *m_installRetry = nullptr;
    ClickLabel *m_removeRetry = nullptr;
    ApplicationTextLabel *m_infoLabel = nullptr;
    ApplicationTextLabel *m_waitingLabel = nullptr;
    QList<ApplicationTextLabel *> m_faintLabels; // error texts
    QList<ToolTipTextLabel *> m_linkLabels; // "Details"
    QList<QSpacerItem *> m_blockSpacings;
    // Pages 4 to 6 once built; they follow page 3 in the stack in the order
    // they were first needed.
    QWidget *m_failurePages[3] = {};
    CustomPushButton *m_pushButton = nullptr;
    CustomToolButton *m_toolButton = nullptr;
    QAction *m_ignoreAction = nullptr;
    ButtonTypes m_buttonType;
    QFlags<Qt::AlignmentFlag> m_alignment;
    PageKind m_pageKind;
    CurrentStatus m_currentStatus = ButtonPage;
    RingProgressBar::ProgressBarType m_ringType = RingProgressBar::DownloadType;
    QString m_initBtnText;
};
