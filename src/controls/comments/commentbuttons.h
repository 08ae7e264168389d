#pragma once

#include <QByteArray>
#include <QColor>
#include <QDomDocument>
#include <QDomElement>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QSvgRenderer>
#include <QWidget>

// A "Like" button: the thumbs-up picture and the count. A left press reports
// the state shown; only setIsCheck changes it. GUI thread only.
class ThumbsUpIconBtn : public QWidget
{
    Q_OBJECT
public:
    explicit ThumbsUpIconBtn(QWidget *parent = nullptr);

    // "Like", with the count after it from 1 up; the width follows the text.
    void setIsCheck(bool checked, qint64 count);
    bool isChecked() const { return m_checked; }
    QString text() const { return m_text; }

Q_SIGNALS:
    void clickedChecked(bool isClicked);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QByteArray m_likedPicture;
    QByteArray m_plainPicture;
    bool m_checked = false;
    QFont m_font;
    QColor m_checkedColour;
    QColor m_normalColour;
    QString m_text;
    QFontMetrics m_metrics;
    int m_textWidth = 0;
    QSvgRenderer m_plainRenderer;
    QSvgRenderer m_likedRenderer;
};

// A bordered button with a bell and a text that asks an application's maker
// for an update. A release of any button reports a click while enabled; a
// disabled one is grey. GUI thread only.
class UrgeMoveWidget : public QWidget
{
    Q_OBJECT
public:
    // Fixed at 28 px high.
    explicit UrgeMoveWidget(QWidget *parent = nullptr);
    // As high as its layout makes it.
    UrgeMoveWidget(const QString &text, QWidget *parent);

    QString strText() const;
    // The size the button needs for `text` at its current height; applied at
    // the next paint or resize.
    QSize setStrText(const QString &text);
    bool bIsEnable() const;
    void setBIsEnable(bool enable);

Q_SIGNALS:
    void sig_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void preparePictures();
    int textAdvance() const;

    QString m_text;
    bool m_enabled = true;
    QDomDocument m_frame;
    QDomElement m_frameRect;
    QDomDocument m_icon;
    QDomElement m_iconRoot;
};
