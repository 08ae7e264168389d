#pragma once

#include "common/storeservice_comment.h"
#include "controls/feedback/feedbackwidgetitem.h"

#include <rvk/widget/dlabel.h>

#include <QColor>
#include <QList>
#include <QPen>
#include <QPointer>
#include <QWidget>

class ArrowRectangle;
class ClickLabel;
class FeedBackHotLable;
class PreDownLoadWidget;
class QVBoxLayout;
class ScrollArea;

// One reason of the pop-up that can be chosen: checked or not, its name
// shortened to the row with the whole name as tool tip. A left press
// toggles it.
class FeedBackComboxContentWidget : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    enum CheckedStatus { Unchecked = 0, Checked = 1 };
    static constexpr int textHorizalMargin = 12;
    static constexpr int textVerticalMargin = 30;
    static constexpr int kHeight = 28;

    explicit FeedBackComboxContentWidget(QWidget *parent = nullptr);
    ~FeedBackComboxContentWidget() override;

    void setData(const StoreService::_Fedbak_Title &title);
    bool getTitleInfo(StoreService::_Fedbak_Title &out) const;
    void setCheckedStatus(int status);
    int getCheckedStatus() const;
    // Shortens `text` to the row's width; plain text.
    void setText(const QString &text);

    QSize sizeHint() const override;

Q_SIGNALS:
    void sig_statusChanged(StoreService::Fedbak_Title title, int iStatus);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_radius = 4;
    int status = Unchecked;
    bool m_hover = false;
    StoreService::_Fedbak_Title m_title;
    static QColor m_hoverBackColor;
};

// The heading of a reason that has sub-reasons; it cannot be chosen.
class FeedBackComboxTitleWidget : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    static constexpr int textHorizalMargin = 12;
    static constexpr int textVerticalMargin = 4;
    static constexpr int kHeight = 18;

    explicit FeedBackComboxTitleWidget(const QString &text, QWidget *parent = nullptr);
    ~FeedBackComboxTitleWidget() override;

    QSize sizeHint() const override;
};

// The box's pop-up: headings and rows on white, at most 385 high, the rest
// scrolls. At most one row is checked after a choice.
class FeedBackComboxWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int maxHeight = 385;

    explicit FeedBackComboxWidget(QWidget *parent = nullptr);
    ~FeedBackComboxWidget() override;

    // Replaces the rows: two levels of the list, deeper ones are not shown.
    void setData(const QList<StoreService::_Fedbak_Title> &list);
    // No rows, height 0.
    void clearData();
    bool hasData() const;
    // Unchecks the others on a check, hides the pop-up and passes it on.
    void slot_statusChanged(const StoreService::_Fedbak_Title &title, int status);

    QList<FeedBackComboxContentWidget *> rows() const;
    ScrollArea *scrollArea() const;

Q_SIGNALS:
    void sig_statusChanged(StoreService::Fedbak_Title title, int status);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FeedBackComboxContentWidget *addRow(const StoreService::_Fedbak_Title &title);

    QVBoxLayout *m_rowsLayout = nullptr;
    ScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QList<FeedBackComboxContentWidget *> m_rows;
};

// The drop-down box of the reasons: a placeholder or the choice, a turning
// wait mark until the list has arrived (it does not open before), then the
// expand arrow. Its pop-up floats in the list parent.
class FeedBackCombox : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    enum ComboxStatus { NoData = 0, DataLoaded = 1 };
    enum ValueStatus { NoValue = 0, ValueShown = 1 };
    static constexpr int iconSize = 24;
    static constexpr int iconHorizalMargin = 4;
    static constexpr int iconVerticalMargin = 4;
    static constexpr int textHorizalMargin = 12;
    static constexpr int textVerticalMargin = 4;

    explicit FeedBackCombox(QWidget *parent = nullptr);
    ~FeedBackCombox() override;

    // Fills the pop-up; the choice stays as it was.
    void setData(const QList<StoreService::_Fedbak_Title> &list);
    // No choice, no list, the wait mark again.
    void clearData();
    void clearValue();
    void setValue(const QList<StoreService::_Fedbak_Title> &list);
    QList<StoreService::_Fedbak_Title> getValue() const;
    bool getIsVailValue() const;
    // The pop-up floats inside `parent` (re-parenting hides it).
    void setlistParent(QWidget *parent);
    void setDataStatus(ComboxStatus status);
    void setValueStatus(ValueStatus status);
    ComboxStatus dataStatus() const;
    ValueStatus valueStatus() const;
    // The form item's value is what the dialog reads.
    virtual QVariant getVaildValue();

    FeedBackComboxWidget *popup() const;
    PreDownLoadWidget *waitIndicator() const;
    ClickLabel *arrowLabel() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // A reason has been chosen.
    void sig_valueChanged();

public Q_SLOTS:
    void slot_arrowClicked();
    void slot_valueChanged(StoreService::Fedbak_Title title, int iState);

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void colourTexts();

    ClickLabel *m_arrowLabel = nullptr;
    PreDownLoadWidget *m_waitIndicator = nullptr;
    QPointer<FeedBackComboxWidget> m_popup;
    QWidget *m_listParent = nullptr;
    QString m_placeholder;
    QPen m_normalPen;
    QPen m_hoverPen;
    QPen m_focusPen;
    double m_borderWidth = 1.0;
    int m_radius = 4;
    ComboxStatus m_dataStatus = NoData;
    ValueStatus m_valueStatus = NoValue;
    QList<StoreService::_Fedbak_Title> m_list;
    QList<StoreService::_Fedbak_Title> m_chosen;
    qreal m_placeholderAlpha = 0.45;
    qreal m_valueAlpha = 0.85;
    bool m_hover = false;
};

// The form's reason row: the required caption "Reason" and the box. Valid
// once a reason is chosen; its value is that reason's id.
class FeedBackComboxDialogItem : public QWidget, public FeedBackWidgetItem
{
    Q_OBJECT
public:
    explicit FeedBackComboxDialogItem(QWidget *parent = nullptr);
    ~FeedBackComboxDialogItem() override;

    // An empty list, also that of a failed request, leaves "Others" (id 1).
    void setData(const QList<StoreService::_Fedbak_Title> &list);

    bool getisValid() override;
    QVariant getVaildValue() override;
    void showNoVaildAlert(bool show) override;
    void clearData() override;

    FeedBackHotLable *caption() const;
    FeedBackCombox *box() const;
    ArrowRectangle *alert() const;

    QSize sizeHint() const override;

private:
    FeedBackHotLable *m_caption = nullptr;
    FeedBackCombox *m_box = nullptr;
    ArrowRectangle *m_alert = nullptr;
};
