#pragma once

#include <QString>
#include <QWidget>

class NoBearigCommandLinkButton;
class QLabel;

// The load-failure line of the comment screens: a text ("Loading failed,
// click to") followed by the link "refresh", which asks the owner to load
// again.
class ErrorRefreshCommentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorRefreshCommentWidget(int topMargin = 24, const QString &text = QString(),
                                       QWidget *parent = nullptr);
    ~ErrorRefreshCommentWidget() override;

    QString text() const;
    NoBearigCommandLinkButton *refreshButton() const;

Q_SIGNALS:
    void refreshClicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QLabel *m_label = nullptr;
    NoBearigCommandLinkButton *m_refresh = nullptr;
    int m_topMargin = 24;
    QString m_text;
};
