#pragma once

#include "controls/switchbutton.h"

#include <QColor>
#include <QFont>
#include <QPointer>

class AppTipLabel;

// The screenshot viewer's arrow: a flat dark rounded button with a white
// arrow glyph. Disabled by the carousel at an end, it still follows the
// pointer and explains itself with a tip ("The first one", "The last one").
class FlatGreySwitchButton : public BaseSwitchButton
{
    Q_OBJECT

public:
    enum PointerState {
        Normal = 0,
        Hovered = 1,
        Pressed = 2,
    };

    explicit FlatGreySwitchButton(QWidget *parent = nullptr);
    ~FlatGreySwitchButton() override;

    void setButtonType(const QString &type) override;
    QString buttonType() const;
    int pointerState() const;
    QString tipText() const;
    bool tipVisible() const;
    // Where the tip shows, in global coordinates.
    QPoint tipPosition() const;

public Q_SLOTS:
    // Its own flag only: the widget stays enabled so that the pointer still
    // reaches it.
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    bool isHover() const override;
    void setDisabled(bool disabled) override;
    void showToolTips();
    void hideToolTips();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pointerAt(PointerState state, bool hover);

    static QColor m_normalBackColor;
    static QColor m_hoverBackColor;
    static QColor m_clickBackColor;
    static QColor m_disableBackColor;
    static QColor m_normalTextColor;
    static QColor m_hoverTextColor;
    static QColor m_clickTextColor;
    static QColor m_disableTextColor;

    int m_state = Normal;
    QFont m_glyphFont;
    char16_t m_glyph = 0;
    int m_radius = 8;
    bool m_enabled = true;
    QString m_type;
    bool m_hover = false;
    AppTipLabel *m_tip = nullptr;
    QPointer<QWidget> m_parent;
};
