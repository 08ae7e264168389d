#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class NoBearigCommandLinkButton;
class QHBoxLayout;
class QTextBrowser;

// A read-only text of paragraphs cut to a number of lines, with a
// "More"/"Collapse" button under it and an optional extra widget in the
// button's row. The widget's height follows the text (heightChanged). Links
// open through InAppLinks; the browser never follows them itself.
class ExpandableTextBrowser : public QWidget
{
    Q_OBJECT
public:
    explicit ExpandableTextBrowser(QWidget *parent = nullptr);
    ~ExpandableTextBrowser() override;

    // Line breaks normalised (a "\r" that is no line end goes), one
    // paragraph per non-empty line; rich text parts keep their links.
    void setText(const QString &text);
    QString text() const;
    void setExpanded(bool on);
    bool isExpanded() const;
    // Lines shown collapsed, from the next setText; below 1 shows all.
    void setDefaultLineCount(int lines);
    // A widget at the front of the button's row; null removes the current one.
    void appendExtraWidget(QWidget *widget);

    static constexpr int kDefaultLineCount = 5;

Q_SIGNALS:
    void heightChanged(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotAnchorClicked(const QUrl &link);
    void slotButtonClicked();
    void slotSetScrollBarValue(int value);

private:
    int documentHeight() const;
    // The window's ink on the page's own background, in either palette.
    void applyColours();

    QTextBrowser *m_browser = nullptr;
    NoBearigCommandLinkButton *m_button = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QWidget *m_extraWidget = nullptr;
    QString m_text;
    int m_defaultLineCount = kDefaultLineCount;
    bool m_expanded = false;
    bool m_pointerOver = false;
};
