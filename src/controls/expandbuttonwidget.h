#pragma once

#include <QString>
#include <QWidget>

class NoBearigCommandLinkButton;

// A "More" / "Collapse" link: a bold text and an arrow glyph side by side.
// Either link, or a left-button release on the widget between them, emits
// clicked(); the owner decides what the click means and sets the look with
// setExpanded, which emits nothing.
class ExpandButtonWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ExpandButtonWidget(QWidget *parent = nullptr);

    // True: the collapse text with the up arrow; false: the expand text with
    // the down arrow.
    void setExpanded(bool expanded);
    bool isExpanded() const;
    // Shown from the next setExpanded on.
    void setExpandText(const QString &text);
    void setCollapseText(const QString &text);
    // Both links' font size; each link is as high as its font's line spacing.
    void setFontPixelSize(int size);
    void setSpacing(int spacing);

    QString text() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NoBearigCommandLinkButton *m_textButton = nullptr;
    NoBearigCommandLinkButton *m_arrowButton = nullptr;
    QString m_expandText;
    QString m_collapseText;
    int m_fontPixelSize = 13;
    bool m_expanded = true;
};
