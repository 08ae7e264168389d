#pragma once

#include <QAbstractButton>

namespace Rvk {
namespace Widget {

// The toolkit's on/off switch: a rounded track with a round knob, checkable,
// off when made. On, the track takes the accent colour (the palette's
// Highlight); off, a faint face of the window's ink, so that it reads on a
// light and a dark window alike. A click toggles it and emits clicked(bool)
// with the new state; setChecked emits toggled but no clicked.
class DSwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DSwitchButton(QWidget *parent = nullptr);
    ~DSwitchButton() override;

    QSize sizeHint() const override;

    static constexpr int kWidth = 50;
    static constexpr int kHeight = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace Widget
} // namespace Rvk
