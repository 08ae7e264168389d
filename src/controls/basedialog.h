#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QSize>

class QAbstractButton;
class QLabel;
class QLayout;
class QVBoxLayout;

// The titled frame of the one-button message dialogs: a title bar with a
// warning icon, a title and a close button above a content area that
// subclasses fill. Each show makes it at least 380 x 140 and as large as
// its content asks.
class BaseDialog : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    explicit BaseDialog(QWidget *parent = nullptr);
    ~BaseDialog() override;

    void setTitle(const QString &title);
    void setIconPixmap(const QPixmap &pixmap);
    QLayout *getContentLayout();
    void addContent(QWidget *widget);

    static constexpr int kTitleBarHeight = 50;
    static constexpr QSize kLeastSize{380, 140};

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_titleBar = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_content = nullptr;
};
