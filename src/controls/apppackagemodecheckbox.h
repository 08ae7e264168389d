#pragma once

#include "controls/packagemodes.h"

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QTimer;

// One filter chip of the result page: a package mode (its icon) or a
// package format (its name). It starts on, toggles on each left click and
// reports the new state; the page's own setSelected reports nothing.
class AppPackageModeCheckBox : public QWidget, public PackageModeValues
{
    Q_OBJECT
public:
    static const int checkBoxWidth;
    static const int checkBoxWidth_Big;
    static const int checkBoxHeight;

    // A mode chip, 56 x 28.
    AppPackageModeCheckBox(PackageMode mode, QWidget *parent = nullptr);
    // A format chip: 72 x 28 for format 2, else 56 x 28.
    AppPackageModeCheckBox(PkgInstallMode format, QWidget *parent = nullptr);
    ~AppPackageModeCheckBox() override;

    bool isSelected() const;
    void setSelected(bool selected);
    bool isHovered() const;
    void setHovered(bool hovered);
    bool isPressed() const;
    void setPressed(bool pressed);

    // -1 for the kind the chip was not built for.
    int packageMode() const;
    int pkgInstallMode() const;
    // A format chip's name ("deb", "Quillset"); empty on a mode chip.
    QString text() const;

    // The parsed SVG of a resource; an empty path is the chip's mode icon.
    QDomDocument getIconContent(const QString &path) const;

    // What a paint would draw now.
    QColor borderColour() const;
    QColor foregroundColour() const;

Q_SIGNALS:
    void packageModeSelected(int packageMode, bool select);
    void pkgInstallModeSelected(int pkgInstallMode, bool select);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AppPackageModeCheckBox(int mode, int format, QWidget *parent);
    void paintIcon(QPainter &painter, QRect &rect, QDomDocument &document, bool checkMark);

    bool m_borderAccent = false; // the accent rather than the ink
    bool m_foregroundAccent = false;
    double m_borderAlpha = 0.1;
    double m_foregroundAlpha = 0.85;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_selected = false;
    int m_packageMode = -1;
    int m_pkgInstallMode = -1;
    QDomDocument m_icon;
    QDomDocument m_checkMark;
};

// The floating panel of the package-mode help: one entry per mode shown,
// its icon and a sentence on where such applications run. As tall as the
// modes it shows.
class AppPackageModeHelpPopUpWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AppPackageModeHelpPopUpWidget(QWidget *parent = nullptr);
    ~AppPackageModeHelpPopUpWidget() override;

    // Only these modes are shown, always in the order 0, 1, 2.
    void setPackageModeList(QList<int> modes);
    QList<int> packageModeList() const;
    QDomDocument getIconContent(const QString &path) const;
    // The wrapped lines of a mode's sentence.
    QList<QString> lines(int mode) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void fitHeight();

    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QDomDocument m_icons[3];
    QString m_texts[3];
    QList<QString> m_lines[3];
    QList<int> m_modes{0, 1, 2};
};

// The 16 x 16 question mark beside the package-mode choices: resting on it
// 1 s opens the help panel under it, leaving it closes the panel. The panel
// floats in the widget given at construction, or, without one, in the
// icon's window.
class AppPackageModeHelpWidget : public QWidget
{
    Q_OBJECT
public:
    static const int widgetSize;

    explicit AppPackageModeHelpWidget(QWidget *parent = nullptr);
    ~AppPackageModeHelpWidget() override;

    void setPopUpWidgetPackageModeList(QList<int> modes);
    // The panel's horizontal offset from the icon's bottom-right corner.
    void setOffSetX(int offset);
    int offSetX() const;
    int offSetY() const;
    bool isHovered() const;

    // The panel, created on first use when the icon had no parent.
    AppPackageModeHelpPopUpWidget *popUpWidget();
    // The single-shot timer that shows the panel (1000 ms).
    QTimer *popUpTimer() const;

Q_SIGNALS:
    void hovered(bool hover);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPopUp();
    void onPageChanged();
    QWidget *host() const;

    QPointer<QWidget> m_parent;
    QPointer<AppPackageModeHelpPopUpWidget> m_popUp;
    QTimer *m_timer = nullptr;
    bool m_hovered = false;
    QDomDocument m_icon;
    QList<int> m_modes{0, 1, 2};
    int m_offsetX = 0;
    int m_offsetY = 10;
};
