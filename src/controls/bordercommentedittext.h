#pragma once

#include "controls/commentedittext.h"

#include <QMargins>
#include <QWidget>

class QHBoxLayout;

// The rounded, thinly bordered frame through which the forms use a
// CommentEditText; it forwards the edit's settings and signals.
class BorderCommentEditText : public QWidget
{
    Q_OBJECT
public:
    explicit BorderCommentEditText(QWidget *parent = nullptr);
    ~BorderCommentEditText() override;

    QString getText() const;
    void setText(const QString &text);
    // Empties the edit and its document; the edit shrinks to its origin height.
    void clearContent();
    int getMaxLength() const;
    void setMaxLength(int length);
    QString getStrPlaceholderText() const;
    void setStrPlaceholderText(const QString &text);
    void setOriginHeight(int height);
    void setNMaxTxtEditHeight(int height);
    CommentEditText::EMScrollModel getEmScrollModel() const;
    void setEmScrollModel(const CommentEditText::EMScrollModel &mode);
    CommentEditText *textEdit() const;

    // The margins between the border and the edit (8, 4, 8, 4 at first).
    void setBorderContentsMargins(const QMargins &margins);
    void setRadius(int radius);
    void setBorderWidth(int width);

    QSize sizeHint() const override;

Q_SIGNALS:
    void textLengthState(CommentEditText::LengthState iState);
    void sig_valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CommentEditText *m_edit = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_radius = 8;
    double m_borderWidth = 1.0;
};
