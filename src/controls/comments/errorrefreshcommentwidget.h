#pragma once

#include <QString>
#include <QWidget>

class NoBearigCommandLinkButton;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The load-failure line of the comment screens: a text and a "refresh" link
// after it.
class ErrorRefreshCommentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorRefreshCommentWidget(int topMargin = 24, const QString &text = QString(), QWidget *parent = nullptr);

    QString text() const;
    NoBearigCommandLinkButton *refreshButton() const;

Q_SIGNALS:
    void refreshClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    Rvk::Widget::DLabel *m_label = nullptr;
    NoBearigCommandLinkButton *m_refresh = nullptr;
    int m_topMargin = 24;
    QString m_text;
    bool m_applying = false;
};
