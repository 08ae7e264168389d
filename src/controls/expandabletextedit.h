#pragma once

#include <QList>
#include <QString>
#include <QTextBrowser>
#include <QUrl>

// A read-only list of plain-text paragraphs laid out collapsed (two rows at most) or
// expanded (up to the maximum row count), eliding what does not fit; the
// owner draws its own expand button over the blank area kept free at the
// end of the last row. Links open through InAppLinks; the browser never
// follows them itself. Wheel events pass on to the page that holds it.
class ExpandableTextEdit : public QTextBrowser
{
    Q_OBJECT
public:
    explicit ExpandableTextEdit(QList<QString> paragraphs = {}, QWidget *parent = nullptr);
    ~ExpandableTextEdit() override;

    void setText(const QList<QString> &paragraphs);
    // The text's line breaks normalised, split into non-empty paragraphs.
    void setText(const QString &text);
    void setIsExpanded(bool on);
    bool isExpanded() const;
    // Row limit of the expanded layout; -1 is none. Applies at the next layout.
    void setMaxRowCount(int rows);
    // Width kept free at the end of the last shown row.
    void setBlankAreaWidth(int width);
    int currentRowCount() const;
    void setIsOmitted(bool omitted);
    bool checkIsOmitted() const;
    int calculateHeight() const;

    // Extra height below the rows.
    static constexpr int kBottomSpace = 10;

Q_SIGNALS:
    void statusChanged(bool isOmitted, bool isExpanded, int currentHeight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void slotAnchorClicked(const QUrl &link);

private:
    void layOut();
    // Each returns false once the layout stops.
    bool layOutCollapsed(const QString &paragraph, double width);
    bool layOutExpanded(const QString &paragraph, double width);
    QString elided(const QString &paragraph, double width) const;
    // A paragraph after the last one, as plain text.
    void appendParagraph(const QString &paragraph);

    bool m_pointerOver = false;
    bool m_expanded = false;
    bool m_omitted = false;
    int m_rowCount = 0;
    int m_maxRowCount = 0;
    int m_blankAreaWidth = 0;
    QList<QString> m_paragraphs;
};
