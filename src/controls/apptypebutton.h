#pragma once

#include "controls/packagemodes.h"

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QToolButton>
#include <QWidget>

class QAction;
class QActionGroup;
class QMenu;

// The detail header's package-format button: names the entry's format and
// offers, in its menu, the formats the application comes in. Only the
// user's pick of another format is reported.
class AppTypeButton : public QToolButton
{
    Q_OBJECT
public:
    explicit AppTypeButton(QWidget *parent = nullptr);
    ~AppTypeButton() override;

    // The menu offers the listed formats in list order (2 "Quillset",
    // 1 "deb"; other values are ignored); both actions live as long as the
    // button, offered or not.
    void setAppTypeMenu(QList<int> formats);
    // 2 checks "Quillset", any other value "deb". No signal.
    void setCurrentPackageType(int format);
    int currentPackageType() const;

    QAction *quillsetAction() const;
    QAction *debAction() const;

Q_SIGNALS:
    void notifySelectPackageType(int packageType);

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void selectPackageType(QAction *action);

private:
    // Checks the format's action and names it.
    void showFormat(int format);

    int m_currentType = -1;
    QMenu *m_menu = nullptr;
    QAction *m_quillsetAction = nullptr;
    QAction *m_debAction = nullptr;
    QActionGroup *m_group = nullptr;
};

// The tiny read-only badge beside an application's name: the icon of its
// package mode or the name of its package format. An entry has one of each
// kind; a value the badge does not show leaves it empty and transparent.
class AppTypeIdentifier : public QWidget, public PackageModeValues
{
    Q_OBJECT
public:
    // A badge of the mode's icon: 32 x 16.
    AppTypeIdentifier(PackageMode mode, QWidget *parent = nullptr);
    // A badge of the format's name: 46 x 16 for format 2, else 32 x 16.
    AppTypeIdentifier(PkgInstallMode format, QWidget *parent = nullptr);
    ~AppTypeIdentifier() override;

    // 0, 1 and 2 show the mode's icon; any other value shows no icon. The
    // size stays.
    void setPackageMode(int mode);
    // 1 and 2 show the format's name; any other value shows none. The width
    // follows the format.
    void setPkgInstallMode(int format);

    int packageMode() const;
    int pkgInstallMode() const;
    bool showsIcon() const;
    bool showsText() const;
    // The format's name as shown; empty while no name is shown.
    QString text() const;
    // Transparent, or the faint face while the badge shows something.
    bool hasFace() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppTypeIdentifier(QWidget *parent);

    bool m_face = false; // the faint face rather than transparent
    double m_opacity = 0.45;
    QDomDocument m_icon;
    int m_packageMode = -1;
    int m_pkgInstallMode = 0;
    bool m_showIcon = false;
    bool m_showText = false;
};
