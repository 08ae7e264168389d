#pragma once

#include <QAbstractButton>
#include <QIcon>

namespace Rvk {
namespace Widget {

// A button that shows one icon, centred at its icon size, on a rounded face
// (a circle with setEnabledCircle) that a flat button shows only while
// hovered or pressed. A new-notification mark is a small red dot at its top
// right corner.
class DIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DIconButton(QWidget *parent = nullptr);
    ~DIconButton() override;

    using QAbstractButton::setIcon;
    // The icon of a file or resource (SVG or bitmap).
    void setIcon(const QString &path);

    bool isFlat() const;
    void setFlat(bool flat);
    bool enabledCircle() const;
    void setEnabledCircle(bool circle);
    bool hasNewNotification() const;
    void setNewNotification(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The face; subclasses that draw their own glyph call it first.
    void paintFace(QPainter &painter) const;
    // The colour a glyph of this button is drawn in for its state.
    QColor glyphColor() const;

private:
    bool m_flat = false;
    bool m_circle = false;
    bool m_notification = false;
};

// The title bar's menu button: three bars.
class DWindowOptionButton : public DIconButton
{
    Q_OBJECT
public:
    explicit DWindowOptionButton(QWidget *parent = nullptr);
    ~DWindowOptionButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The title bar's close button: a cross that turns white on red while hovered.
class DWindowCloseButton : public DIconButton
{
    Q_OBJECT
public:
    explicit DWindowCloseButton(QWidget *parent = nullptr);
    ~DWindowCloseButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A dialog's close button: a cross on a round face that shows while hovered.
class DDialogCloseButton : public DIconButton
{
    Q_OBJECT
public:
    explicit DDialogCloseButton(QWidget *parent = nullptr);
    ~DDialogCloseButton() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Widget
} // namespace Rvk
