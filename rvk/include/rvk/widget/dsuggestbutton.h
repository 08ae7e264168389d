#pragma once

#include <QPushButton>

namespace Rvk {
namespace Widget {

// The button of the suggested action: a rounded plate in the accent colour
// (the palette's Highlight) with its text in HighlightedText; lighter under
// the pointer, darker while pressed, a plain plate when disabled.
class DSuggestButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DSuggestButton(QWidget *parent = nullptr);
    explicit DSuggestButton(const QString &text, QWidget *parent = nullptr);
    ~DSuggestButton() override;

    QSize sizeHint() const override;

    static constexpr int kRadius = 8;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Widget
} // namespace Rvk
