#pragma once

#include "common/storeservice_outcome.h"
#include "controls/feedback/feedbackdetailitems.h"

#include <rvk/widget/dblureffectwidget.h>

#include <QList>
#include <QString>

class ApplicationTextLabel;
class CustomPushButton;
class FeedBackWidgetItem;
class QTimer;
class WishListImageUploadWidget;

namespace Rvk {
namespace Widget {
class DLabel;
class DWindowCloseButton;
} // namespace Widget
} // namespace Rvk

// The wish-list form's application name: required, one line, at most 50
// characters.
class WishListAppNameWidget : public FeedBackRequiredLineItem
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 50;

    explicit WishListAppNameWidget(QWidget *parent);
    ~WishListAppNameWidget() override;

    void setMaxTextLength(int length);
    // Puts the trimmed name into the input; a blank name changes nothing.
    void setAppName(const QString &name);
};

// The modal form through which the signed-in user wishes for an
// application: its name, a description and up to three pictures, sent to
// the store server's wish list. A success hides the form and tells so in
// the parent's window, with a link to the wish-list page; a failure keeps
// the form, with a failure line. One instance, CSingleton<WishListDialog>;
// without a parent it takes the window active when it is first shown.
// Every showing starts with empty fields, so openers set the name after
// show(). GUI thread only.
class WishListDialog : public Rvk::Widget::DBlurEffectWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 541;
    static constexpr int kAlertMs = 3000;

    explicit WishListDialog(QWidget *parent = nullptr);
    ~WishListDialog() override;

    // The one instance shown with empty fields and `appName` in the name
    // field: how every "Add wish list" opens it.
    static void openFor(const QString &appName);

    // Empties every field and hides their bubbles; the failure line stays.
    void clearData();
    void setAppName(const QString &name);
    // The name field's text.
    QString appName() const;
    void setSubmitFailedTipVisible(bool visible);

    void setVisible(bool visible) override;

    WishListAppNameWidget *nameField() const;
    FeedBackDetailDescWidget *descriptionField() const;
    WishListImageUploadWidget *pictureField() const;
    ApplicationTextLabel *failureText() const;
    CustomPushButton *submitButton() const;
    CustomPushButton *cancelButton() const;
    Rvk::Widget::DWindowCloseButton *closeButton() const;
    QTimer *alertTimer() const;
    qulonglong requestId() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void slotBlurWindowChanged();
    void slotSubmitButtonClicked();
    void slotPostWishListFinished(qulonglong replyCount, StoreService::ServicesInterface ret);

private:
    void initUI();
    void initConnections();
    void tellSubmitted();

    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    WishListAppNameWidget *m_nameField = nullptr;
    FeedBackDetailDescWidget *m_descField = nullptr;
    WishListImageUploadWidget *m_pictureField = nullptr;
    Rvk::Widget::DLabel *m_failIcon = nullptr;
    ApplicationTextLabel *m_failText = nullptr;
    CustomPushButton *m_submit = nullptr;
    CustomPushButton *m_cancel = nullptr;
    QTimer *m_alertTimer = nullptr;
    QList<FeedBackWidgetItem *> m_fields;
    qulonglong m_requestId = 0;
};
