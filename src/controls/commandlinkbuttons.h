#pragma once

#include <rvk/widget/dcommandlinkbutton.h>

// A link-style text button that shortens its text to its width with the
// whole text, in lines, as tool tip while shortened; its size hint is the
// whole text plus an extra width.
class NoBearigCommandLinkButton : public Rvk::Widget::DCommandLinkButton
{
    Q_OBJECT
public:
    explicit NoBearigCommandLinkButton(const QString &text, QWidget *parent = nullptr);
    ~NoBearigCommandLinkButton() override;

    // An empty text is ignored.
    void setText(const QString &text);
    QString text() const;
    QString shownText() const;
    // For the size hint only.
    void setExtraWidth(const int &width);
    // From the next setText or resize.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
    QString m_shownText;
    int m_extraWidth = 0;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

// The grey 12-pixel link of comment and personal screens, one line high.
// Its colour is the window's ink at 45 % until the owner sets another.
class GrayCommandLinkButton : public NoBearigCommandLinkButton
{
    Q_OBJECT
public:
    explicit GrayCommandLinkButton(const QString &text, QWidget *parent = nullptr);
    ~GrayCommandLinkButton() override;

    // Fixes the height.
    void setLineHeight(int height);
    void setFontSize(int px);
    // The text colour in every colour group.
    void setColor(const QColor &color);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor(const QColor &color);

    int m_lineHeight = 18;
    bool m_ownColor = false;
};
