#include <rvk/widget/daboutdialog.h>

#include <rvk/gui/dguiapplicationhelper.h>

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QUrl>
#include <QVBoxLayout>

namespace Rvk {
namespace Widget {
namespace {

constexpr int kIconSize = 96;
constexpr int kContentWidth = 360;

QString linkHtml(const QString &address, const QString &text, const QColor &colour)
{
    return QStringLiteral("<a href=\"%1\" style=\"text-decoration: none; color: %2;\">%3</a>")
        .arg(address.toHtmlEscaped(), colour.name(), text.toHtmlEscaped());
}

} // namespace

DAboutDialog::DAboutDialog(QWidget *parent)
    : QDialog(parent)
    , m_ownFrame(Gui::DGuiApplicationHelper::testAttribute(Gui::DGuiApplicationHelper::RoundedWindowFrames))
{
    setObjectName(QStringLiteral("DAboutDialog"));
    if (m_ownFrame) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    initUI();
    applyColours();
}

DAboutDialog::~DAboutDialog() = default;

void DAboutDialog::initUI()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, m_ownFrame ? 8 : 24, 24, 24);
    layout->setSpacing(8);

    m_closeButton = new QPushButton(QStringLiteral("\u2715"), this);
    m_closeButton->setAccessibleName(QStringLiteral("DAboutDialogChildCloseButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(32, 32);
    m_closeButton->setVisible(m_ownFrame);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    if (m_ownFrame) {
        auto *top = new QHBoxLayout;
        top->addStretch();
        top->addWidget(m_closeButton);
        layout->addLayout(top);
    }

    m_iconLabel = new QLabel(this);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_iconLabel->setFixedHeight(kIconSize);
    m_iconLabel->hide();
    m_nameLabel = new QLabel(this);
    m_nameLabel->setAccessibleName(QStringLiteral("DAboutDialogChildNameLabel"));
    m_nameLabel->setAlignment(Qt::AlignCenter);
    QFont nameFont = m_nameLabel->font();
    nameFont.setPixelSize(20);
    nameFont.setWeight(QFont::DemiBold);
    m_nameLabel->setFont(nameFont);
    m_versionLabel = new QLabel(this);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_descriptionLabel = new QLabel(this);
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setAlignment(Qt::AlignCenter);
    m_acknowledgementLabel = new QLabel(this);
    m_acknowledgementLabel->setAlignment(Qt::AlignCenter);
    m_acknowledgementLabel->hide();
    m_licenseLabel = new QLabel(this);
    m_licenseLabel->setAccessibleName(QStringLiteral("DAboutDialogChildLicenseLabel"));
    m_licenseLabel->setWordWrap(true);
    m_licenseLabel->setAlignment(Qt::AlignCenter);
    m_licenseLabel->setTextFormat(Qt::RichText);
    m_licenseLabel->hide();
    for (QLabel *label : {m_acknowledgementLabel, m_licenseLabel}) {
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, &DAboutDialog::openLink);
    }
    for (QLabel *label : {m_nameLabel, m_versionLabel, m_descriptionLabel, m_acknowledgementLabel, m_licenseLabel})
        label->setFixedWidth(kContentWidth);

    layout->addWidget(m_iconLabel);
    layout->addSpacing(4);
    for (QLabel *label : {m_nameLabel, m_versionLabel, m_descriptionLabel, m_acknowledgementLabel, m_licenseLabel}) {
        if (label == m_descriptionLabel)
            layout->addSpacing(8);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
}

void DAboutDialog::applyColours()
{
    QPalette muted = palette();
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_versionLabel->setPalette(muted);
    setAcknowledgementLink(m_acknowledgementAddress);
    update();
}

void DAboutDialog::setProductIcon(const QIcon &icon)
{
    m_icon = icon;
    m_iconLabel->setPixmap(icon.pixmap(kIconSize, kIconSize));
    // Without a theme icon the dialog closes up instead of leaving a gap.
    m_iconLabel->setVisible(!icon.isNull());
}

void DAboutDialog::setProductName(const QString &name)
{
    m_nameLabel->setText(name);
    setWindowTitle(name);
}

void DAboutDialog::setVersion(const QString &version)
{
    m_versionLabel->setText(version.isEmpty() ? QString() : tr("Version: %1").arg(version));
}

void DAboutDialog::setDescription(const QString &description)
{
    m_descriptionLabel->setText(description);
}

void DAboutDialog::setAcknowledgementLink(const QString &address)
{
    m_acknowledgementAddress = address;
    m_acknowledgementLabel->setVisible(!address.isEmpty());
    m_acknowledgementLabel->setText(address.isEmpty()
                                        ? QString()
                                        : linkHtml(address, tr("Acknowledgements"), palette().color(QPalette::Link)));
}

void DAboutDialog::setLicense(const QString &license)
{
    m_license = license;
    m_licenseLabel->setText(license);
    m_licenseLabel->setVisible(!license.isEmpty());
}

QString DAboutDialog::productName() const
{
    return m_nameLabel->text();
}

QString DAboutDialog::license() const
{
    return m_license;
}

bool DAboutDialog::drawsOwnFrame() const
{
    return m_ownFrame;
}

void DAboutDialog::openLink(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void DAboutDialog::paintEvent(QPaintEvent *event)
{
    if (!m_ownFrame) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, kCornerRadius, kCornerRadius);
    painter.fillPath(path, palette().color(QPalette::Window));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlpha(40);
    painter.setPen(QPen(border, 1));
    painter.drawPath(path);
}

void DAboutDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (!m_ownFrame)
        return;
    // Without a compositor the translucent corners would show black: cut
    // them off; with one the antialiased edge lies inside the mask.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void DAboutDialog::mousePressEvent(QMouseEvent *event)
{
    if (m_ownFrame && event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void DAboutDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_ownFrame && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void DAboutDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace Widget
} // namespace Rvk
