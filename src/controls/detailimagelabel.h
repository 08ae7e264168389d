#pragma once

#include "controls/basepiclabel.h"

#include <QPixmap>
#include <QSize>

// One page of the screenshot viewer: it keeps the unscaled picture and shows
// it scaled into its box, keeping its aspect, with rounded corners. Until the
// screenshot arrives it shows the placeholder in the box. Every change of
// the shown size is announced, so the carousel can follow the current page.
class DetailImageLabel : public BasePicLabel
{
    Q_OBJECT
public:
    explicit DetailImageLabel(QWidget *parent = nullptr);
    ~DetailImageLabel() override;

    // A blank address does nothing: the page stays empty and asks for nothing.
    void setImage(const QString &url, const QSize &size) override;
    // The box; an equal one changes nothing.
    void setSize(const QSize &size);
    QSize targetSize() const;
    // Shows the picture scaled into the box.
    void setPixmap(const QPixmap &pixmap) override;
    QPixmap originalPicture() const;

    // The shown picture's size.
    QSize sizeHint() const override;

    // Scales in place to fit `size`, keeping the aspect, smoothly, without a
    // device pixel ratio; a side below 1 leaves it unchanged.
    static void scalePixmap(QPixmap &pixmap, const QSize &size);

public Q_SLOTS:
    void updatePicData(const QPixmap &pixmap) override;

Q_SIGNALS:
    void sigSizeChanged(QSize size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_original;
    QSize m_target{-1, -1};
};
