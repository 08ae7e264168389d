/*
 * Builds a modal dialog that joins a list of text lines into one word-wrapped label and lets it
 * scroll under a title. The constructor makes and lays out everything once; later changes go
 * through setTitle, which asks elideText for the text that fits and writes label and tool tip
 * together. The close button stands outside the layout and is placed by hand.
 */
#include "controls/detailinfodialog.h"

#include "controls/inapplinks.h"
#include "display/utils_display.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

DetailInfoDialog::DetailInfoDialog(QList<QString> lines, QWidget *parent)
    : DAbstractDialog(parent)
    , m_lines(std::move(lines))
{
    setModal(true);
    // A rounded frame paints its own face; a filled background would square it.
    setAutoFillBackground(!drawsOwnFrame());
    setFixedSize(kWidth, kHeight);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    m_titleLabel = new Rvk::Widget::DLabel(this);
    m_titleLabel->setFixedSize(300, 35);
    m_titleLabel->setContentsMargins(0, 0, 0, 0);
    m_titleLabel->setAlignment(Qt::AlignLeft);
    QFont bold = Utils::getBoldFont();
    bold.setPixelSize(20);
    m_titleLabel->setFont(bold);
    // Must come after the label's fixed width and font are set: setTitle measures with both, here
    // fitting the text to 300 pixels in the 20 pixel bold font.
    setTitle(tr("New features"));

    m_closeButton = new Rvk::Widget::DWindowCloseButton(this);
    m_closeButton->setFixedSize(kCloseSide, kCloseSide);
    m_closeButton->setIconSize(QSize(kCloseSide, kCloseSide));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    // width() is already 520 because of setFixedSize above, so the button lands at x = 520 - 48 =
    // 472, flush with the top right corner.
    m_closeButton->move(width() - kCloseSide, 0);
    connect(m_closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    m_contentLabel = new Rvk::Widget::DLabel(this);
    m_contentLabel->setContentsMargins(0, 0, 0, 0);
    m_contentLabel->setAlignment(Qt::AlignTop);
    // Links of a server text open where InAppLinks allows, never as they say.
    m_contentLabel->setOpenExternalLinks(false);
    connect(m_contentLabel, &QLabel::linkActivated, this,
            [](const QString &link) { InAppLinks::openTextLink(QUrl(link)); });
    m_contentLabel->setWordWrap(true);
    m_contentLabel->setFrameShape(QFrame::NoFrame);
    QFont regular = Utils::getRegularFont();
    regular.setPixelSize(14);
    m_contentLabel->setFont(regular);
    m_contentLabel->setText(QStringList(m_lines).join(QLatin1Char('\n')));
    QPalette contentPalette = m_contentLabel->palette();
    contentPalette.setBrush(QPalette::All, QPalette::Base, Qt::NoBrush);
    m_contentLabel->setPalette(contentPalette);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    QPalette scrollPalette = m_scrollArea->palette();
    scrollPalette.setBrush(QPalette::Window, Qt::transparent);
    m_scrollArea->setPalette(scrollPalette);
    m_scrollArea->setWidget(m_contentLabel);

    m_container = new QWidget(this);
    auto *containerLayout = new QVBoxLayout(m_container);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    containerLayout->setSpacing(0);
    containerLayout->addWidget(m_scrollArea);
    auto *scrollRow = new QHBoxLayout;
    scrollRow->setContentsMargins(0, 0, 0, 0);
    scrollRow->setSpacing(0);
    scrollRow->addWidget(m_container);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignHCenter);
    // The title cannot grow past its fixed 35 pixels, whatever its stretch share, so the text area
    // gets the rest: 320 - 48 of margins - 16 - 35 = 221.
    layout->addWidget(m_titleLabel, 1);
    layout->addSpacing(16);
    layout->addLayout(scrollRow, 4);
    // The widgets made after the button lie above it; without this they could cover it and take
    // its clicks.
    m_closeButton->raise();
}

DetailInfoDialog::~DetailInfoDialog() = default;

void DetailInfoDialog::setTitle(QString title)
{
    const QString shown = elideText(m_titleLabel->font(), m_titleLabel->width(), title);
    m_titleLabel->setText(shown);
    m_titleLabel->setToolTip(shown == title ? QString() : title);
}

QString DetailInfoDialog::elideText(QFont font, int width, QString text)
{
    const QFontMetrics metrics(font);
    // A text exactly as wide as `width` counts as fitting and comes back unchanged, which setTitle
    // relies on to tell whether it was cut.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return metrics.elidedText(text, Qt::ElideRight, width);
}
