#pragma once

#include <QDomDocument>
#include <QWidget>

class ApplicationTextLabel;
class QHBoxLayout;
class QLabel;

// The red asterisk in front of a required field's caption.
class HotWidget : public QWidget
{
public:
    explicit HotWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDomDocument m_document; // parsed once, rendered at each paint
};

// A form field's caption: right-aligned in a 98 x 21 box, the marker of a
// required field directly left of the text. A text wider than the room left
// is shortened, its whole text in the tool tip.
class FeedBackHotLable : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 98;
    static constexpr int kHeight = 21;

    explicit FeedBackHotLable(QWidget *parent = nullptr);
    FeedBackHotLable(const QString &text, QWidget *parent);
    FeedBackHotLable(const QString &text, const bool &necessary, QWidget *parent);
    ~FeedBackHotLable() override;

    void setStrText(const QString &text);
    // The whole text, never the shortened one.
    QString strText() const;
    void setBIsNecessary(bool necessary);
    bool bIsNecessary() const;
    // So that an item can align the text inside its label.
    QLabel *getLable();
    // Applies the marker's state and lays the text out again.
    void updateHotWidget();

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void colourText();

    bool necessary = false;
    QHBoxLayout *m_layout = nullptr;
    HotWidget *m_hotWidget = nullptr;
    ApplicationTextLabel *m_textLabel = nullptr;
    QString m_text;
};
