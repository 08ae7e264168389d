/*
 * Covers the screen under the pointer with a dark dialog and shows on it either a carousel of
 * screenshots or a single picture. Each of the two open methods hides the other's view, fits the
 * dialog to the screen, centres its content and ends with showFullScreen. For the carousel,
 * boxSize sets the size of each page, and slot_onContentSiseChanged places carousel and close
 * button again when the size changes. The constructor makes the lasting widgets once; the pages
 * are made anew at each call.
 */
#include "controls/imageviewer.h"

#include "controls/detailimagelabel.h"
#include "controls/tiplabels.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr int kLandscapeMode = 1;
constexpr int kCloseOverlap = 24;

} // namespace

ImageViewer::ImageViewer(QDialog *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImageViewer"));
    m_lastTip = new FlatTipsLabel(this);
    // The kit's texts are translated under one context.
    m_lastTip->setText(QObject::tr("The last one"));
    // Children made before their window is shown appear together with it unless they are hidden
    // explicitly; the same holds for the tips made below.
    m_lastTip->hide();

    m_imageLabel = new Rvk::Widget::DLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("ImageLabel"));

    m_carousel = new SwitchPageWidget(this, false, SwitchPageWidget::FlatGreyButtonType, 20);
    connect(m_carousel, &SwitchPageWidget::sig_sizeChanged, this, &ImageViewer::slot_onContentSiseChanged);
    // The flat arrows explain themselves with tips of their own; the viewer's
    // tips (slot_mouseOnEvent) are not joined to them, so none shows twice.
    m_carousel->installEventFilter(this);
    m_carousel->setAnimationType(SwitchPage::AnimationNone);
    m_carousel->setAdjustSizePolicy(SwitchPage::AdjustToCurrentPage);

    m_closeButton = new Rvk::Widget::DDialogCloseButton(this);
    m_closeButton->setObjectName(QStringLiteral("CloseButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIconSize(QSize(36, 36));
    m_closeButton->setFixedSize(45, 45);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QDialog::close);

    setContentsMargins(12, 12, 12, 12);
    // The window manager does not handle this window, so the open methods must set its position
    // and size themselves.
    setWindowFlags(Qt::Dialog | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Needed for the half-transparent fill in paintEvent: without it the screen behind would not
    // shine through.
    setAttribute(Qt::WA_TranslucentBackground);
    setModal(true);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Works while any window of the application is active, since a window that bypasses the window
    // manager may not hold the keyboard focus itself.
    escape->setContext(Qt::ApplicationShortcut);
    escape->setAutoRepeat(false);
    connect(escape, &QShortcut::activated, this, &QWidget::hide);

    auto makeTip = [this](const QString &text) {
        auto *tip = new AppTipLabel(text, this);
        tip->setAutoFillBackground(true);
        tip->setFocusPolicy(Qt::NoFocus);
        tip->hide();
        return tip;
    };
    m_firstTipLabel = makeTip(QObject::tr("The first one"));
    m_lastTipLabel = makeTip(QObject::tr("The last one"));
}

ImageViewer::~ImageViewer() = default;

// Both shapes stay within 80 % of the screen and below a fixed limit. On 1920x1080 a landscape
// picture gets 1063x709 and a portrait one 398x707; the odd pixels come from cutting off fractions
// at each step.
QSize ImageViewer::boxSize(const QSize &screen, int imageMode)
{
    const int maxWidth = int(screen.width() * 0.8);
    const int maxHeight = int(screen.height() * 0.8);
    if (imageMode == kLandscapeMode) {
        const int across = qMin(maxWidth, 1064);
        const int height = qMin(maxHeight, int(across / 3.0 + across / 3.0));
        // The width follows from the final height, which keeps the ratio at 3:2 when the screen's
        // height is the tighter limit: 1366x768 allows a height of 614 and so gives 921x614.
        return QSize(int(height * 0.5 * 3.0), height);
    }
    const int tall = qMin(maxHeight, 709);
    const int width = qMin(maxWidth, int(tall * 0.0625 * 9.0));
    // The height is worked out again from the width, so that 9:16 also holds where the screen's
    // width was the limit.
    return QSize(width, int(width / 9.0 * 16.0));
}

QRect ImageViewer::currentScreenGeometry() const
{
    // No screen is found when the pointer lies outside all of them; the primary one then serves,
    // and without any screen the result is an empty rectangle.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void ImageViewer::open(const QList<StoreService::_ScreenShot> &screenshots, int index)
{
    m_imageLabel->hide();
    m_carousel->show();
    const QRect screen = currentScreenGeometry();
    move(screen.topLeft());
    resize(screen.size());
    m_lastTip->move((screen.width() - m_lastTip->width()) / 2, (screen.height() - m_lastTip->height()) / 2);
    m_lastTip->hide();

    QList<QWidget *> pages;
    for (const StoreService::_ScreenShot &shot : screenshots) {
        auto *label = new DetailImageLabel(this);
        // Connected before the picture and the box are set, so that a size change caused by either
        // reaches the carousel.
        connect(label, &DetailImageLabel::sigSizeChanged, m_carousel, &SwitchPageWidget::slot_onItemSizeChanged);
        label->setImage(shot.screenshot_url, QSize(0, 0));
        label->setSize(boxSize(screen.size(), shot.image_mode));
        pages.append(label);
    }
    m_carousel->setWidgetList(pages);
    // The index refers to the new pages, so the list has to be in place first.
    m_carousel->setCurrentIndex(index);
    // The carousel followed the first page; the one opened may be of another size.
    if (QWidget *current = m_carousel->switchPage()->getCurrentWidget())
        m_carousel->slot_onSizeChanged(current->sizeHint());
    // Called directly, so that the carousel is centred on this screen even if its size has not
    // changed since the last call.
    slot_onContentSiseChanged(m_carousel->size());
    showFullScreen();
}

void ImageViewer::open(QPixmap pixmap)
{
    m_carousel->hide();
    const QRect screen = currentScreenGeometry();
    const QSize limit(int(screen.width() * 0.8), int(screen.height() * 0.8));
    // Only shrinks, keeping the ratio: on 1920x1080 the limit is 1536x864, so a picture of
    // 3000x1000 becomes 1536x512, while one of 400x300 stays as it is.
    if (pixmap.width() > limit.width() || pixmap.height() > limit.height())
        pixmap = pixmap.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    move(screen.topLeft());
    resize(screen.size());
    m_imageLabel->setPixmap(pixmap);
    m_imageLabel->resize(pixmap.size());
    m_imageLabel->move((screen.width() - pixmap.width()) / 2, (screen.height() - pixmap.height()) / 2);
    m_imageLabel->show();
    showFullScreen();
}

SwitchPageWidget *ImageViewer::carousel() const
{
    return m_carousel;
}

Rvk::Widget::DDialogCloseButton *ImageViewer::closeButton() const
{
    return m_closeButton;
}

Rvk::Widget::DLabel *ImageViewer::imageLabel() const
{
    return m_imageLabel;
}

void ImageViewer::slot_onContentSiseChanged(QSize iSize)
{
    // The carousel's present size is read instead of the argument, so a late signal cannot place
    // things by an outdated size.
    Q_UNUSED(iSize)
    const QRect screen = currentScreenGeometry();
    const QSize content = m_carousel->size();
    // These are positions inside the dialog. The screen's own origin is left out because the
    // dialog already begins at the screen's top left corner.
    const int x = int((screen.width() - content.width()) * 0.5);
    const int y = int((screen.height() - content.height()) * 0.5);
    m_carousel->move(x, y);
    // The button is 45 pixels wide and high. Moved 24 left and 24 up from the corner beside the
    // right arrow, it reaches 21 pixels past that corner to the right and below.
    m_closeButton->move(x + content.width() - 1 - m_carousel->getSwitchBtnWidth() - kCloseOverlap, y - kCloseOverlap);
    m_closeButton->show();
    m_closeButton->raise();
    // Moving the pointer and back makes the widgets now under it see it.
    const QPoint pointer = QCursor::pos();
    QCursor::setPos(pointer - QPoint(1, 1));
    QCursor::setPos(pointer);
}

void ImageViewer::slot_mouseOnEvent(bool iIsOn, SwitchPageWidget::ButtonOrientation iOrientation)
{
    Q_UNUSED(iIsOn)
    AppTipLabel *tip = iOrientation == SwitchPageWidget::OrientationLeft ? m_firstTipLabel : m_lastTipLabel;
    const bool explain = !m_carousel->getSwitchButtonIsEnable(iOrientation)
                         && m_carousel->getSwitchButtonIsHover(iOrientation);
    // The test for a hidden tip keeps repeated calls from moving it: it stays where the pointer
    // was when it first appeared.
    if (explain && tip->isHidden()) {
        tip->adjustSize();
        // The tip is a child of this dialog, so the pointer's global position has to be mapped
        // first.
        tip->move(mapFromGlobal(QCursor::pos()));
        tip->show();
        tip->raise();
    } else if (!explain && !tip->isHidden()) {
        tip->hide();
    }
}

bool ImageViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Clicks on the carousel's own free room do not reach the overlay.
    if (watched == m_carousel) {
        const QEvent::Type type = event->type();
        // Returning true ends the event here; an ignored mouse event would go on to the parent,
        // which is this dialog. Clicks that a child of the carousel accepts never come this way.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ImageViewer::mousePressEvent(QMouseEvent *event)
{
    // Plain widget handling: a dialog would start moving or close on it.
    QWidget::mousePressEvent(event);
}

void ImageViewer::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // An alpha of 77 out of 255 darkens the screen behind by about 30 %.
    painter.fillRect(rect(), QColor(0, 0, 0, 77));
}
