#pragma once

#include "controls/packagemodes.h"

#include <rvk/widget/dcombobox.h>

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class QStyleOptionComboBox;
class QTimer;

// One icon button of the package-mode selector: native, Windows or Android.
// The selected one shows the accent on a light face; the store's
// recommended one wears a corner badge; resting on it 2 s shows the mode's
// name. Its own flags, not QWidget's enabled state, make it take no input.
class AppBundleButton : public QWidget, public PackageModeValues
{
    Q_OBJECT
public:
    static const int buttonWidthDetail;
    static const int buttonHeightDetail;
    static const int buttonWidthDetailUnique;

    AppBundleButton(PackageMode mode, QWidget *parent = nullptr);
    ~AppBundleButton() override;

    // Loads the mode's icon (any value but 1 and 2 is native); a default
    // tool tip follows the mode, a custom one stays.
    void setPackageMode(int mode);
    int packageMode() const;
    // A text of only blanks restores the mode's default text.
    void setToolTipText(const QString &text);
    QString toolTipText() const;

    // Ignored while disabled.
    void setSelected(bool selected);
    bool isSelected() const;
    void setDisabled(bool disabled);
    bool isDisabled() const;
    void setHovered(bool hovered);
    bool isHovered() const;
    void setPressed(bool pressed);
    bool isPressed() const;
    // The only mode of its application: 40 px wide, its icon faint and
    // never accented, no badge.
    void setUnique(bool unique);
    bool isUnique() const;
    void setRecommended(bool recommended);
    bool isRecommended() const;

    // What a paint would draw now: the face, the icon's colour and opacity.
    QColor faceColour() const;
    QColor iconColour() const;
    double iconOpacity() const;
    // The single-shot timer that shows the tool tip (2000 ms).
    QTimer *toolTipTimer() const;

Q_SIGNALS:
    // The user selected this button (never for a selected or disabled one).
    void clicked(int packageMode);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showToolTip();
    void paintIcon(QPainter &painter);
    // Full opacity while hovered or pressed, else the resting one.
    void liftIcon(bool lifted);
    QString defaultToolTipText() const;

    QTimer *m_toolTipTimer = nullptr;
    bool m_lightFace = false; // the selected face rather than transparent
    bool m_accentIcon = false; // the accent rather than the ink
    double m_iconOpacity = 0.85;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_selected = false;
    bool m_disabled = false;
    bool m_unique = false;
    bool m_recommended = false;
    int m_packageMode = NativeMode;
    QDomDocument m_icon;
    QString m_toolTipText;
    bool m_defaultToolTip = true;
};

// The package-mode selector: one row of the native, Windows and Android
// buttons on a faint face, with separators between the modes shown. The
// detail page disables the modes an application lacks (for good) and sets
// the selection; the user's pick comes back as buttonClicked.
class AppBundleButtonBox : public QWidget
{
    Q_OBJECT
public:
    static const int boxBorderMargin;
    static const int boxHeight;

    explicit AppBundleButtonBox(QWidget *parent = nullptr);
    ~AppBundleButtonBox() override;

    // Selects the mode's button (1 Windows, 2 Android, any other value
    // native) and clears the others; a disabled button ignores both. The
    // box keeps the value.
    void setSelected(int mode);
    int selected() const;
    // Disables and hides the mode's button; there is no way back.
    void setDisabled(int mode);
    // A negative value does nothing; the mark is never cleared.
    void setRecommended(int mode);
    void setUnique(bool unique);
    // The modes whose buttons are not disabled, in the order 0, 1, 2.
    QList<int> enabledPackageModes() const;
    AppBundleButton *button(int mode) const;

Q_SIGNALS:
    // The user's click turned into a selection; carries the stored mode.
    void buttonClicked(int packageMode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void onButtonClicked(int packageMode);

private:
    void updateButtonsPosition();

    int m_selected = -1;
    QList<AppBundleButton *> m_buttons; // native, Windows, Android
};

// The fixed-layout detail page's package-mode choice: a combo box as wide
// as its widest item and the style's arrow and margins.
class AppBundleComboBox : public Rvk::Widget::DComboBox
{
    Q_OBJECT
public:
    explicit AppBundleComboBox(QWidget *parent = nullptr);
    ~AppBundleComboBox() override;

    // Width: the extra width + the widest item text; height 28.
    QSize sizeHint() const override;
    int extraWidth() const;

private:
    std::unique_ptr<QStyleOptionComboBox> m_option;
    int m_extraWidth = 0;
};

// A small red tag with a short white text.
class AppBundleRecommendLabel : public QWidget
{
    Q_OBJECT
public:
    static const int widgetHeight;

    explicit AppBundleRecommendLabel(const QString &text, QWidget *parent = nullptr);
    ~AppBundleRecommendLabel() override;

    // The tag becomes the text's advance + 8 wide and 18 high.
    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
