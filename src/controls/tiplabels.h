#pragma once

#include <rvk/widget/dlabel.h>
#include <rvk/widget/dtiplabel.h>

#include <QColor>
#include <QMargins>
#include <QWidget>

// The rounded "Ad" badge: white text on black at 15 %, as wide as its text
// and margins need (at least 32).
class AdsWatermarkLabel : public QWidget
{
    Q_OBJECT
public:
    explicit AdsWatermarkLabel(QWidget *parent = nullptr);
    AdsWatermarkLabel(const QString &text, QWidget *parent);
    ~AdsWatermarkLabel() override;

    // Stores the text and fits the width.
    void setText(const QString &text);
    QString text() const;
    // Fits the width with the new font.
    void setFontPixelSize(int px);
    // Neither fits the width again until the next setText or setFontPixelSize.
    void setRadius(int radius);
    void setMargin(const QMargins &margins);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setUp();
    // The text's advance with the bearings of its first character.
    int textExtent() const;
    void fitWidth();

    QString m_text;
    int m_radius = 4;
    int m_fontPixelSize = 12;
    QMargins m_margins{4, 0, 4, 0};
};

// A dark rounded tip: white text, centred, on black at 80 %.
class FlatTipsLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    explicit FlatTipsLabel(QWidget *parent = nullptr);
    ~FlatTipsLabel() override;

    static constexpr int horizalPadding = 16;
    static constexpr int verticalPadding = 8;
    inline static QColor backColor = QColor(Qt::black);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_radius = 8;
};

// The toolkit's tip, whose size hint takes the frame radius as extra width
// so that the text clears the rounded corners. Plain text.
class AppTipLabel : public Rvk::Widget::DTipLabel
{
    Q_OBJECT
public:
    explicit AppTipLabel(const QString &text = QString(), QWidget *parent = nullptr);
    ~AppTipLabel() override;

    QSize sizeHint() const override;
};
