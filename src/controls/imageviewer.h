#pragma once

#include "common/storeservice.h"
#include "controls/switchpagewidget.h"

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QSize>

class AppTipLabel;
class FlatTipsLabel;

namespace Rvk {
namespace Widget {
class DDialogCloseButton;
class DLabel;
} // namespace Widget
} // namespace Rvk

// The screenshot viewer: a translucent dark overlay over the whole screen
// under the pointer, with an application's screenshots in a carousel
// centred on it, flat arrows at its sides and a close button across the
// picture's top right corner. A detail page makes one and keeps it; Escape
// hides it and the close button closes it, neither deletes it.
class ImageViewer : public QDialog
{
    Q_OBJECT
public:
    explicit ImageViewer(QDialog *parent = nullptr);
    ~ImageViewer() override;

    using QDialog::open;
    // Shows the screenshots with the one at `index` current; the pages of an
    // earlier call are deleted.
    void open(const QList<StoreService::_ScreenShot> &screenshots, int index);
    // One picture without the carousel, scaled down to 80 % of the screen.
    void open(QPixmap pixmap);

    // The box a screenshot of `imageMode` (1 landscape, else portrait) is
    // shown in on a screen of `screen`.
    static QSize boxSize(const QSize &screen, int imageMode);

    SwitchPageWidget *carousel() const;
    Rvk::Widget::DDialogCloseButton *closeButton() const;
    Rvk::Widget::DLabel *imageLabel() const;

public Q_SLOTS:
    void slot_onContentSiseChanged(QSize iSize);
    // Shows the side's tip while its arrow is disabled and hovered, else hides it.
    void slot_mouseOnEvent(bool iIsOn, SwitchPageWidget::ButtonOrientation iOrientation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect currentScreenGeometry() const;

    Rvk::Widget::DLabel *m_imageLabel = nullptr;
    SwitchPageWidget *m_carousel = nullptr;
    Rvk::Widget::DDialogCloseButton *m_closeButton = nullptr;
    FlatTipsLabel *m_lastTip = nullptr;
    AppTipLabel *m_firstTipLabel = nullptr;
    AppTipLabel *m_lastTipLabel = nullptr;
};
