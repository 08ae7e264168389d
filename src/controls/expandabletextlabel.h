#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// A painted label that wraps a list of paragraphs to its width. Collapsed
// it shows two lines, the second ending in "…" when there is more (and then
// asks for an expand button); expanded it shows up to ten lines and asks
// for a detail button beyond that. The owner sets the line height before
// the first text.
class ExpandableTextLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ExpandableTextLabel(QWidget *parent = nullptr);
    ~ExpandableTextLabel() override;

    void setText(const QList<QString> &paragraphs);
    void setLineHeight(int height);
    void setIsExpended(bool expanded);
    void setMaxRowNumber(int rows);
    bool needShowExpandButton() const;
    bool needShowDetailButton() const;
    QList<QString> shownLines() const;

    static constexpr int kCollapsedLines = 2;
    static constexpr int kExpandedLines = 10;

Q_SIGNALS:
    void statusChanged(bool showDetailButton, bool showExpendButton, int currentHeight);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QString> m_paragraphs;
    QList<QString> m_allLines;
    QList<QString> m_shownLines;
    int m_lineHeight = 0;
    bool m_expanded = false;
    bool m_showExpandButton = false;
    bool m_showDetailButton = false;
    int m_maxRowNumber = 0;
};
