#pragma once

#include "controls/feedback/feedbackwidgetitem.h"

#include <QWidget>

class ArrowRectangle;
class BorderCommentEditText;
class FeedBackHotLable;
class QHBoxLayout;

// Shared by the two text fields: a caption left of a bordered editor, and
// a red bubble that floats in the item's parent, under the editor's left
// edge. Any edit hides the bubble.
class FeedBackTextItemBase : public QWidget, public FeedBackWidgetItem
{
    Q_OBJECT
public:
    ~FeedBackTextItemBase() override;

    // The editor's plain text.
    QVariant getVaildValue() override;
    void clearData() override;
    void showNoVaildAlert(bool show) override;

    BorderCommentEditText *editor() const;
    FeedBackHotLable *caption() const;
    ArrowRectangle *alert() const;

protected:
    FeedBackTextItemBase(const QString &caption, QWidget *parent);
    // The length in UTF-16 units, line feeds included; -1 without an editor.
    int textLength() const;
    // The bubble's text at the moment it is shown.
    virtual QString alertText() const = 0;

    QHBoxLayout *m_layout = nullptr;
    BorderCommentEditText *m_editor = nullptr;
    FeedBackHotLable *m_caption = nullptr;
    ArrowRectangle *m_alert = nullptr;
};

// The optional free-text description, at most maxTextLength characters
// (500 unless set).
class FeedBackDetailDescWidget : public FeedBackTextItemBase
{
    Q_OBJECT
public:
    explicit FeedBackDetailDescWidget(QWidget *parent);
    FeedBackDetailDescWidget(const QString &caption, QWidget *parent);
    ~FeedBackDetailDescWidget() override;

    // Also the editor's limit and the placeholder's figure.
    void setMaxTextLength(int length);
    int getMaxTextLength() const;

    bool getisValid() override;

protected:
    QString alertText() const override;

private:
    void initUI();

    int maxTextLength = 500;
};

// A required one-line field: 1 to maxLength characters, white space
// counting. The editor lets more be typed; a longer text is refused here,
// and the bubble says the limit. Empty, it says `emptyAlert`.
class FeedBackRequiredLineItem : public FeedBackTextItemBase
{
    Q_OBJECT
public:
    ~FeedBackRequiredLineItem() override;

    bool getisValid() override;
    int maxLength() const;

protected:
    FeedBackRequiredLineItem(const QString &caption, QWidget *parent, const QString &emptyAlert,
                             const QString &placeholder, int maxLength);
    QString alertText() const override;
    void setMaxLength(int length);

private:
    QString m_emptyAlert;
    int m_maxLength = 0;
};

// The required contact field: 1 to 25 characters, one line.
class FeedBackPhoneCallWidget : public FeedBackRequiredLineItem
{
    Q_OBJECT
public:
    static constexpr int kMaxContactLength = 25;

    explicit FeedBackPhoneCallWidget(QWidget *parent);
    FeedBackPhoneCallWidget(const QString &caption, QWidget *parent);
    ~FeedBackPhoneCallWidget() override;
};
