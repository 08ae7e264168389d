#pragma once

#include <QDomDocument>
#include <QSize>
#include <QWidget>

// A small button of one monochrome SVG icon, recoloured by state: the ink
// of its window, the accent while pressed; a faint rounded face while
// hovered. It clicks on a left release on the button.
class CustomIconButton : public QWidget
{
    Q_OBJECT
public:
    explicit CustomIconButton(QWidget *parent = nullptr);
    ~CustomIconButton() override;

    // A file that does not exist or cannot be read leaves the icon as it was.
    void setIcon(const QString &path);
    void setIconSize(const QSize &size);
    QSize iconSize() const;
    void setRadius(int radius);
    int radius() const;
    bool isPressed() const;
    bool isHovered() const;

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
    bool m_pressed = false;
    int m_radius = 8;
    QSize m_iconSize{20, 20};
    QDomDocument m_icon;
};

// The 16 × 16 help icon of a package-format row: the window-text colour,
// the accent while hovered.
class HelpWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWidget(QWidget *parent = nullptr);
    ~HelpWidget() override;

    // No repaint of its own.
    void setIcon(const QString &path);

Q_SIGNALS:
    void hovered(bool hover = true);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDomDocument m_icon;
    bool m_hovered = false;
};
