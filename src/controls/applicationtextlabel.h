#pragma once

#include <rvk/widget/dlabel.h>

#include <QFont>
#include <QTextDocument>

class QTimer;

// A single-line label that shortens its text to the room it has and shows
// the whole text as its tool tip only while shortened. It shows plain text:
// an owner that shows markup sets Qt::RichText itself, and that text is
// shortened as a document. The elision follows every resize; the full text
// is never lost. Colours and font are the owner's.
class ApplicationTextLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    enum LabelSizeType {
        ShownTextWidth = 0, // the size hint of the text shown
        FullTextWidth = 1, // the width of the whole text, so a layout gives it room
    };

    explicit ApplicationTextLabel(QWidget *parent = nullptr);
    ApplicationTextLabel(const QString &text, QWidget *parent);
    ~ApplicationTextLabel() override;

    // An empty text is ignored: the label keeps what it shows.
    virtual void setText(const QString &text);
    QString text() const;
    // The text as shown: shortened, or whole when it fits.
    QString elidedText() const;

    void setWidthType(const LabelSizeType &type);
    // From the next setText; plain text only.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const;
    // The widest the text may be; below 1 the label's width.
    void setTextWidth(int width);

    QSize sizeHint() const override;

Q_SIGNALS:
    // True on entering, false on leaving and for every event while the
    // pointer is outside.
    void hovered(bool hover = true);
    void clicked();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int availableWidth() const;
    void showRichText(int available);
    void showPlainText(int available);
    // The tool tip of a shortened text, kept: a row's labels are elided anew
    // on each resize, and breaking a long text into tool-tip lines measures
    // it over and over.
    const QString &wrappedToolTip(const QString &text);

    // What the shown text was made from besides the full text, and the text it gave.
    struct Shown
    {
        int width = -1;
        QFont font;
        Qt::TextFormat format = Qt::PlainText;
        Qt::TextElideMode elideMode = Qt::ElideRight;
        bool operator==(const Shown &other) const
        {
            return width == other.width && format == other.format && elideMode == other.elideMode
                && font == other.font;
        }
    };

    QString m_fullText;
    QString m_elidedText;
    Shown m_shown;
    QString m_shownText;
    QString m_shownToolTip;
    LabelSizeType m_widthType = ShownTextWidth;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    int m_textWidth = 0;
    QTextDocument m_document; // measures rich text
    int m_richTextWidth = 0;
    QString m_wrappedFrom;
    QFont m_wrappedFont;
    QString m_wrappedToolTip;
};

// An eliding label whose tool tip is its own text, shown 100 ms after the
// pointer enters it and kept while the pointer stays on the label.
class ToolTipTextLabel : public ApplicationTextLabel
{
    Q_OBJECT
public:
    explicit ToolTipTextLabel(QWidget *parent = nullptr);
    ~ToolTipTextLabel() override;

    void setToolTipText(const QString &text);
    QString getToolTipText() const;
    // Shows the text; the widget's own tool tip stays empty.
    void setText(const QString &text) override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showToolTip();

    QTimer *m_hoverTimer = nullptr;
    QString m_toolTipText;
};
