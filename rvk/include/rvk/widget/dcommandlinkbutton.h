#pragma once

#include <QAbstractButton>

namespace Rvk {
namespace Widget {

// A text that acts as a button: drawn in the palette's Highlight colour
// (the accent), brighter while hovered and darker while pressed, without a
// face of its own.
class DCommandLinkButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit DCommandLinkButton(const QString &text, QWidget *parent = nullptr);
    ~DCommandLinkButton() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The colour of the text in the current state.
    QColor textColor() const;
};

} // namespace Widget
} // namespace Rvk
