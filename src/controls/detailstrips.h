#pragma once

#include <QWidget>

class QResizeEvent;
class QWheelEvent;

// The strips at the top of the fixed-layout detail page. They tell the page
// of wheel turns over them and leave each turn unaccepted, so that it still
// reaches their parent.
class TitleWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TitleWidget(QWidget *parent = nullptr);
    ~TitleWidget() override;

Q_SIGNALS:
    void sigMouseWheelRolled(QWheelEvent *event);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

// Never narrower than the detail page's narrowest layout; every size change
// is announced before it is handled.
class TopWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TopWidget(QWidget *parent = nullptr);
    ~TopWidget() override;

    static constexpr int kMinimumWidth = 864;

Q_SIGNALS:
    void sigMouseWheelRolled(QWheelEvent *event);
    void widgetSizeChange();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
