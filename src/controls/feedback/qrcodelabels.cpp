/*
 * Presents a QR code in three forms: a card with two captions, a small icon that opens an enlarged
 * picture in a bubble under the pointer, and a modal window. Each constructor calls
 * FeedbackResources::init before it loads a picture. The card measures its captions once to fix
 * its width and paints itself over what its base class draws. The icon places the bubble in its
 * parent, so it has to remove it itself. The window is laid out once and only hidden by its close
 * button, so it can be shown again.
 */
#include "controls/feedback/qrcodelabels.h"

#include "controls/bluehoverbutton.h"
#include "controls/feedback/feedbackresources.h"
#include "display/utils_display.h"

#include <rvk/widget/darrowrectangle.h>
#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QBoxLayout>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

namespace {

const char kBuiltInPicture[] = ":/images/qrcode-big.png";

} // namespace

QRCodeTextLabel::QRCodeTextLabel(QWidget *parent)
    : BasePicLabel(parent)
{
    FeedbackResources::init();
    QFont captionFont = font();
    // The font must be set before textWidth is called below, because the fixed width is measured
    // with it. The captions have to be there by then too.
    captionFont.setPixelSize(14);
    setFont(captionFont);
    setFixedHeight(kHeight);
    // QObject::tr looks these up in QObject's translation context, not in one of the class's own.
    m_captions = {QObject::tr("Get support from online assistant"), QObject::tr("Scan and view my feedback")};
    setFixedWidth(textWidth() + kExtraWidth);
    BasePicLabel::setPixmap(QPixmap(QString::fromLatin1(kBuiltInPicture)));
}

QRCodeTextLabel::~QRCodeTextLabel() = default;

// A blank address, spaces included, leaves the present picture in place.
void QRCodeTextLabel::setImage(const QString &url, const QSize &size)
{
    if (url.trimmed().isEmpty())
        return;
    BasePicLabel::setImage(url, size);
}

// The widest result is kept in m_widestCaption and only grows, so shorter captions would not
// narrow it again.
int QRCodeTextLabel::textWidth()
{
    const QFontMetrics metrics(font());
    for (const QString &caption : std::as_const(m_captions))
        m_widestCaption = qMax(m_widestCaption, metrics.horizontalAdvance(caption));
    return m_widestCaption;
}

int QRCodeTextLabel::captionTop(int line) const
{
    const int lineHeight = QFontMetrics(font()).height();
    return (kHeight - int(m_captions.size()) * lineHeight) / 2 + line * lineHeight;
}

void QRCodeTextLabel::paintEvent(QPaintEvent *event)
{
    BasePicLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    QColor frame = m_frameColour;
    frame.setAlphaF(float(m_frameAlpha));
    painter.setBrush(frame);
    // The frame is a full rounded area; the card drawn over it one pixel further in, with the
    // radius one smaller, leaves a thin even edge.
    painter.drawRoundedRect(QRectF(0, 0, width(), height()), 8, 8);
    painter.setBrush(m_cardColour);
    painter.drawRoundedRect(QRectF(1, 1, width() - 2, height() - 2), 7, 7);

    const QRectF square(1, 1, kPictureSide, kPictureSide);
    // Saved because the clip, which gives the picture the card's rounded corners, would otherwise
    // cut off the captions too.
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(square, 7, 7);
    painter.setClipPath(clip);
    // The whole pixmap is stretched into the square whatever its size. Without one the card's
    // colour stays visible.
    if (!m_pixmap.isNull())
        painter.drawPixmap(square, m_pixmap, QRectF(m_pixmap.rect()));
    painter.restore();

    QColor caption = m_captionColour;
    caption.setAlphaF(float(m_captionAlpha));
    // Takes the place of the NoPen set above, with which no text would be drawn.
    painter.setPen(caption);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    // One line each: a wrapped caption would lose its end below its rectangle.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    for (int line = 0; line < m_captions.size(); ++line) {
        const QString &text = m_captions.at(line);
        painter.drawText(QRectF(kCaptionLeft, captionTop(line), metrics.horizontalAdvance(text) + 1, lineHeight), text,
                         option);
    }
}

QRCodeLabel::QRCodeLabel(QWidget *parent)
    : QLabel(parent)
    , m_parent(parent)
{
    FeedbackResources::init();
    // A parent gives the bubble room beyond the icon's 16 pixels; without one it becomes the
    // icon's own child. Bubble and big label must exist before initUI and initArrowRect, which use
    // both.
    m_bubble = new Rvk::Widget::DArrowRectangle(Rvk::Widget::DArrowRectangle::ArrowBottom,
                                                Rvk::Widget::DArrowRectangle::FloatWidget, parent ? parent : this);
    m_bigLabel = new QLabel(m_bubble);
    initUI();
    initArrowRect();
    m_bubble->hide();
}

// Without a parent the bubble is the icon's child and QObject removes it. The big label is a child
// of the bubble and goes with it either way.
QRCodeLabel::~QRCodeLabel()
{
    // The bubble belongs to the parent; it goes with the icon.
    if (m_parent)
        delete m_bubble.data();
}

void QRCodeLabel::initUI()
{
    setFixedSize(16, 16);
    m_bigLabel->setFixedSize(kBubbleSide, kBubbleSide);
    m_bigLabel->setAlignment(Qt::AlignCenter);
    m_bigLabel->setMargin(12);
    setSmallIcon(QIcon::fromTheme(QStringLiteral(":/images/qrcode-small.svg"),
                                  QIcon(QStringLiteral(":/images/qrcode-small.svg"))));
    setBigIcon(QIcon::fromTheme(QStringLiteral(":/images/qrcode-big.png"), QIcon(QStringLiteral(":/images/qrcode-big.png"))));
}

void QRCodeLabel::initArrowRect()
{
    m_bubble->setWidth(kBubbleSide);
    m_bubble->setHeight(kBubbleSide);
    m_bubble->setRadius(4);
    m_bubble->setContentsMargins(0, 0, 0, 0);
    m_bubble->setBackgroundColor(Qt::white);
    m_bubble->setShadowBlurRadius(0);
    m_bubble->setContent(m_bigLabel);
}

void QRCodeLabel::setSmallIcon(const QIcon &icon)
{
    setPixmap(icon.pixmap(QSize(16, 16)));
}

void QRCodeLabel::setBigIcon(const QIcon &icon)
{
    m_bigLabel->setPixmap(icon.pixmap(QSize(kBigSide, kBigSide)));
}

Rvk::Widget::DArrowRectangle *QRCodeLabel::bubble() const
{
    return m_bubble.data();
}

QLabel *QRCodeLabel::bigLabel() const
{
    return m_bigLabel;
}

void QRCodeLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    // The bubble is placed in its parent's coordinates, so the icon's corner goes through global
    // ones to get there.
    QPoint point = mapToGlobal(QPoint(0, 0));
    if (QWidget *floatIn = m_bubble->parentWidget())
        point = floatIn->mapFromGlobal(point);
    // Half the icon's width to the right and 6 pixels above its top: an icon at (100, 200) in that
    // parent gives (108, 194).
    m_bubble->show(point.x() + 8, point.y() - 6);
    // Widgets added to the parent later would otherwise cover the bubble.
    m_bubble->raise();
}

void QRCodeLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    m_bubble->hide();
}

QRDialog::QRDialog(QWidget *parent)
    : Rvk::Widget::DMainWindow(parent)
{
    FeedbackResources::init();
    initUI();
}

QRDialog::~QRDialog() = default;

void QRDialog::initUI()
{
    // Comes first because the QR picture's place is computed from width() at the end.
    setFixedSize(kWidth, kHeight);
    titlebar()->setFixedHeight(0);
    // Set before the window is first shown, since a change of modality has no effect on a visible
    // window.
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::Dialog);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);

    m_centralWidget = new QWidget(this);
    QPalette face = m_centralWidget->palette();
    face.setColor(QPalette::Base, Qt::white);
    face.setColor(QPalette::Window, Qt::white);
    m_centralWidget->setPalette(face);
    // A child widget does not paint its palette's background by itself; without this the white
    // face would be missing.
    m_centralWidget->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(m_centralWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->setSpacing(0);
    topRow->addStretch();
    m_closeButton = new Rvk::Widget::DWindowCloseButton(m_centralWidget);
    m_closeButton->setFixedSize(48, 48);
    m_closeButton->setIconSize(QSize(48, 48));
    topRow->addWidget(m_closeButton);
    column->addLayout(topRow);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    const auto addLine = [&](const QString &text, const QFont &lineFont, int height) {
        auto *label = new Rvk::Widget::DLabel(m_centralWidget);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        label->setFont(lineFont);
        label->setFixedHeight(height);
        label->setAlignment(Qt::AlignCenter);
        // The layout ignores the text's own width, so a long line is not held against the fixed
        // window size.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // Dark ink on the white face, whatever the window's palette.
        QPalette ink = label->palette();
        ink.setColor(QPalette::WindowText, QColor(0, 0, 0, 217));
        label->setPalette(ink);
        content->addWidget(label);
    };
    QFont titleFont = Utils::getBoldFont();
    titleFont.setPixelSize(16);
    addLine(QStringLiteral("遇到问题找客服，及时响应您需求"), titleFont, 24);
    content->addSpacing(8);
    QFont subtitleFont = Utils::getRegularFont();
    subtitleFont.setPixelSize(14);
    addLine(QStringLiteral("添加官方客服进入社群"), subtitleFont, 21);
    content->addSpacing(33);

    // The rows above add up to 48 + 24 + 8 + 21 + 33 = 134, which is where this picture begins.
    auto *background = new Rvk::Widget::DLabel(m_centralWidget);
    background->setPixmap(QIcon::fromTheme(QStringLiteral(":/images/feedback_qr_back.png")).pixmap(QSize(370, 128)));
    background->setFixedSize(370, 128);
    content->addWidget(background, 0, Qt::AlignHCenter);
    content->addSpacing(13);

    auto *scanRow = new QHBoxLayout;
    scanRow->setContentsMargins(0, 0, 0, 0);
    auto *scan = new BlueHoverButton(m_centralWidget);
    scan->setText(QStringLiteral("微信扫码"));
    scan->setShowBorder(false);
    scanRow->addStretch();
    scanRow->addWidget(scan);
    scanRow->addStretch();
    content->addLayout(scanRow);
    // Takes the height left over, so the rows above keep their exact distances.
    content->addStretch();
    column->addLayout(content);
    setCentralWidget(m_centralWidget);

    // Over the background picture, outside the layout.
    m_qrPicture = new Rvk::Widget::DLabel(this);
    m_qrPicture->setPixmap(QIcon(QString::fromLatin1(kBuiltInPicture)).pixmap(QSize(140, 140)));
    m_qrPicture->setFixedSize(140, 140);
    // A fixed offset from the window's top: changing a height or spacing above moves the
    // background but not this picture, so kQrTop has to change with it.
    m_qrPicture->move((width() - 140) / 2, kQrTop);
    // The picture is a sibling of the central widget and must lie above it to be seen.
    m_qrPicture->raise();

    // Hiding keeps the window and its contents alive and sends no close event.
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::hide);
}
