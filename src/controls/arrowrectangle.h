#pragma once

#include <rvk/widget/darrowrectangle.h>
#include <rvk/widget/dfontsizemanager.h>

#include <QIcon>

class QLabel;

// A single line of plain text that is exactly as wide as the text, drawn
// centred in the palette's window-text colour.
class TextLabelWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TextLabelWidget(QWidget *parent = nullptr);
    ~TextLabelWidget() override;

    void setText(QString text);
    QString text();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_drawnWidth = 0;
};

// The red warning bubble under an invalid form field: a warning icon and a
// message on white, with the arrow on top.
class ArrowRectangle : public Rvk::Widget::DArrowRectangle
{
    Q_OBJECT
public:
    ArrowRectangle(ArrowDirection direction, FloatMode floatMode, QWidget *parent = nullptr);
    ~ArrowRectangle() override;

    // An empty text leaves only the icon.
    void setText(QString text);
    void setIcon(QIcon icon);
    void setTextColor(QColor color);
    void setFontSize(Rvk::Widget::DFontSizeManager::SizeType size);

    QLabel *iconLabel() const;
    TextLabelWidget *textWidget() const;
    QWidget *contentWidget() const;

private:
    QWidget *m_content = nullptr;
    QLabel *m_iconLabel = nullptr;
    TextLabelWidget *m_textWidget = nullptr;
};
