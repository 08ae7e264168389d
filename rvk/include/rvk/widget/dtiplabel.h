#pragma once

#include <rvk/widget/dlabel.h>

namespace Rvk {
namespace Widget {

// The toolkit's tip: a short text in the small font (T8) and the muted text
// colour of the palette in force, on a rounded face when its background is
// filled. A tip without a parent is a tool-tip window of its own that
// show(QPoint) places.
class DTipLabel : public DLabel
{
    Q_OBJECT
public:
    explicit DTipLabel(const QString &text = QString(), QWidget *parent = nullptr);
    ~DTipLabel() override;

    using DLabel::show;
    // Moves the tip to `pos` (global for a tip without parent, else in its
    // parent) and shows it.
    void show(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Widget
} // namespace Rvk
