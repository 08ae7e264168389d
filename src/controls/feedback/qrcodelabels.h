#pragma once

#include "controls/basepiclabel.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QStringList>

#include <rvk/widget/dmainwindow.h>

namespace Rvk {
namespace Widget {
class DArrowRectangle;
class DWindowCloseButton;
} // namespace Widget
} // namespace Rvk

// The support card of the feedback form: the QR picture in a 98 x 98 square
// on the left and two caption lines beside it, on a white face with a faint
// frame. It starts with the built-in picture; the address the server names
// replaces it once that picture has arrived. GUI thread only.
class QRCodeTextLabel : public BasePicLabel
{
    Q_OBJECT
public:
    static constexpr int kHeight = 100;
    static constexpr int kPictureSide = 98;
    static constexpr int kCaptionLeft = 109;
    // The card is this much wider than its widest caption.
    static constexpr int kExtraWidth = 120;

    explicit QRCodeTextLabel(QWidget *parent = nullptr);
    ~QRCodeTextLabel() override;

    // A blank address keeps the picture shown and asks for nothing.
    void setImage(const QString &url, const QSize &size) override;
    // The widest caption in the label's font; it only grows.
    int textWidth();

    QStringList captions() const { return m_captions; }
    // The top of caption line `line`, as painted.
    int captionTop(int line) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_captions;
    QColor m_frameColour = Qt::black;
    QColor m_cardColour = Qt::white;
    QColor m_captionColour = Qt::black;
    double m_frameAlpha = 0.05;
    double m_captionAlpha = 0.45;
    int m_widestCaption = 0;
};

// A 16 x 16 QR icon that shows the large QR picture in a bubble above it
// while the pointer rests on it. The bubble floats in the widget given at
// construction (none: the icon itself).
class QRCodeLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kBubbleSide = 152;
    static constexpr int kBigSide = 140;

    explicit QRCodeLabel(QWidget *parent = nullptr);
    ~QRCodeLabel() override;

    void setSmallIcon(const QIcon &icon);
    void setBigIcon(const QIcon &icon);

    Rvk::Widget::DArrowRectangle *bubble() const;
    QLabel *bigLabel() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void initUI();
    void initArrowRect();

    QPointer<QWidget> m_parent;
    QPointer<Rvk::Widget::DArrowRectangle> m_bubble; // the parent's child
    QLabel *m_bigLabel = nullptr;
};

// A small customer-service window: a title, a subtitle and the QR picture
// over its background, and the close button, which hides it. Modal to the
// application.
class QRDialog : public Rvk::Widget::DMainWindow
{
    Q_OBJECT
public:
    static constexpr int kWidth = 456;
    static constexpr int kHeight = 340;
    static constexpr int kQrTop = 125;

    explicit QRDialog(QWidget *parent = nullptr);
    ~QRDialog() override;

    Rvk::Widget::DWindowCloseButton *closeButton() const { return m_closeButton; }
    QLabel *qrPicture() const { return m_qrPicture; }

private:
    void initUI();

    Rvk::Widget::DWindowCloseButton *m_closeButton = nullptr;
    QWidget *m_centralWidget = nullptr;
    QLabel *m_qrPicture = nullptr;
};
