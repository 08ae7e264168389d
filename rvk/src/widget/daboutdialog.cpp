/*
 * Builds a fixed column of icon, name, version, description and links, filled in afterwards
 * through setters. Icon, acknowledgement and licence start hidden and appear when given content.
 * Colours come from the palette, and since some are copied into labels and HTML, a palette change
 * runs applyColours() again. Clicked links from both link labels go through openLink() to the
 * desktop's handler.
 */
#include <rvk/widget/daboutdialog.h>

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Rvk {
namespace Widget {
namespace {

constexpr int kIconSize = 96;
constexpr int kContentWidth = 360;

QString linkHtml(const QString &address, const QString &text, const QColor &colour)
{
    // Escaping keeps quotes and ampersands from breaking the markup: "a&b" becomes "a&amp;b". The
    // three-argument arg() fills all places in one pass, so a "%2" inside an address is not taken
    // for a placeholder.
    return QStringLiteral("<a href=\"%1\" style=\"text-decoration: none; color: %2;\">%3</a>")
        .arg(address.toHtmlEscaped(), colour.name(), text.toHtmlEscaped());
}

} // namespace

DAboutDialog::DAboutDialog(QWidget *parent)
    : DAbstractDialog(parent)
{
    setObjectName(QStringLiteral("DAboutDialog"));
    // The program places it, as before the dialog base had positions.
    setDisplayPosition(FollowsProgram);
    // The labels must exist before applyColours() touches them.
    initUI();
    applyColours();
}

DAboutDialog::~DAboutDialog() = default;

void DAboutDialog::initUI()
{
    auto *layout = new QVBoxLayout(this);
    // The smaller top margin makes up for the close button row, which is there only with an own
    // frame.
    layout->setContentsMargins(24, drawsOwnFrame() ? 8 : 24, 24, 24);
    layout->setSpacing(8);

    m_closeButton = new QPushButton(QStringLiteral("\u2715"), this);
    m_closeButton->setAccessibleName(QStringLiteral("DAboutDialogChildCloseButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(32, 32);
    // A frameless window has no title bar to close it from. With a system frame the button stays
    // hidden and outside the layout.
    m_closeButton->setVisible(drawsOwnFrame());
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    if (drawsOwnFrame()) {
        auto *top = new QHBoxLayout;
        top->addStretch();
        top->addWidget(m_closeButton);
        layout->addLayout(top);
    }

    m_iconLabel = new QLabel(this);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    // Keeps the row at full height even when the icon yields a smaller pixmap, which is then
    // centred.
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
    // The licence text is read as HTML, so it may hold links, and plain line breaks in it collapse
    // into spaces.
    m_licenseLabel->setTextFormat(Qt::RichText);
    m_licenseLabel->hide();
    for (QLabel *label : {m_acknowledgementLabel, m_licenseLabel}) {
        // Links work by mouse and keyboard, but the labels do not open them themselves; they emit
        // linkActivated instead.
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, this, &DAboutDialog::openLink);
    }
    // The fixed width gives wrapped text its line length, so long descriptions grow downwards and
    // do not widen the dialog.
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
    // The version is drawn in the placeholder colour to look secondary. The label holds its own
    // copy of the palette, so this has to be repeated after each change.
    muted.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    m_versionLabel->setPalette(muted);
    // The link colour is written into the HTML, so the text must be built anew to take the new
    // one.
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
    // An empty version clears the label instead of leaving a bare "Version:" prefix.
    m_versionLabel->setText(version.isEmpty() ? QString() : tr("Version: %1").arg(version));
}

void DAboutDialog::setDescription(const QString &description)
{
    m_descriptionLabel->setText(description);
}

void DAboutDialog::setAcknowledgementLink(const QString &address)
{
    // Kept so applyColours() can rebuild the link. That call passes this very member as the
    // argument, which is harmless because assigning a QString to itself leaves it unchanged.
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

void DAboutDialog::openLink(const QString &address)
{
    QDesktopServices::openUrl(QUrl(address));
}

void DAboutDialog::changeEvent(QEvent *event)
{
    DAbstractDialog::changeEvent(event);
    // The base class handles the event first. applyColours() sets a palette only on a child label,
    // so it does not cause another palette change for the dialog itself.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

} // namespace Widget
} // namespace Rvk
