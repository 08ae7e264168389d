#pragma once

#include <rvk/widget/dcommandlinkbutton.h>

#include <QIcon>

// A link-styled button with an optional 16 x 16 icon before its text, drawn
// in the accent colour of its state at 12 px.
class LinkWithIconButton : public Rvk::Widget::DCommandLinkButton
{
    Q_OBJECT
public:
    LinkWithIconButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
    explicit LinkWithIconButton(const QString &text, QWidget *parent = nullptr);
    ~LinkWithIconButton() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
