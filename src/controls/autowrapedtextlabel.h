#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// A text wrapped into at most a fixed number of lines of a fixed height,
// the last one shortened with an ellipsis when the text needs more; its
// height is always line height × the lines it shows. Drawn as plain text in
// the palette's window-text colour.
class AutoWrapedTextLabel : public QWidget
{
    Q_OBJECT
public:
    explicit AutoWrapedTextLabel(QWidget *parent = nullptr);
    ~AutoWrapedTextLabel() override;

    void setText(const QString &text);
    QString text() const;
    // From the next setText or resize.
    void setLineCount(int count);
    void setLineHeight(int height);
    int lineHeight() const;
    // An expanded label shows every line.
    void setIsExpend(bool expanded);
    // The lines at the current width.
    QList<QString> shownLines() const;

Q_SIGNALS:
    void sig_sizeChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    QString m_text;
    int m_lineCount = 2;
    int m_lineHeight = 0;
    bool m_expanded = false;
};

// A dividing line drawn from a picture, stretched along the label.
class AppLineLabel : public QLabel
{
    Q_OBJECT
public:
    enum LineLabelKind {
        HorizontalLine = 0, // the label's width × the line width
        VerticalLine = 1, // the line width × the label's height
    };

    explicit AppLineLabel(LineLabelKind kind, QWidget *parent = nullptr);
    ~AppLineLabel() override;

    // Both take effect at the next resize.
    void setLineWidth(int width);
    void setLineSvg(const QString &path);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    LineLabelKind m_kind;
    int m_lineWidth = 1;
    QString m_path = QStringLiteral(":/images/Dividing_Line.svg");
};
