#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QIcon>
#include <QString>

class QLabel;
class QPushButton;

namespace Rvk {
namespace Widget {

// The About dialog: product icon and name, version, description, a link to
// the acknowledgements and the licence text. With the helper's rounded
// window frames it has a close button of its own (the frame is the
// dialog base's).
class DAboutDialog : public DAbstractDialog
{
    Q_OBJECT
public:
    explicit DAboutDialog(QWidget *parent = nullptr);
    ~DAboutDialog() override;

    void setProductIcon(const QIcon &icon);
    void setProductName(const QString &name);
    void setVersion(const QString &version);
    void setDescription(const QString &description);
    // Empty hides the link.
    void setAcknowledgementLink(const QString &address);
    // Rich text; empty hides it.
    void setLicense(const QString &license);

    QString productName() const;
    QString license() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUI();
    void applyColours();
    void openLink(const QString &address);

    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QLabel *m_acknowledgementLabel = nullptr;
    QLabel *m_licenseLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QIcon m_icon;
    QString m_acknowledgementAddress;
    QString m_license;
};

} // namespace Widget
} // namespace Rvk
