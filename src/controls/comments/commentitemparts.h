#pragma once

#include <QDomDocument>
#include <QMargins>
#include <QPixmap>
#include <QString>
#include <QTextBrowser>
#include <QWidget>

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// The small parts of a comment item. None of them sends a request: they show
// what their owner sets and report clicks as signals. GUI thread only.

// Makes the comment items' pictures reachable.
namespace CommentResources {
void init();
}

// The "Official" or "developer" mark beside an author's nick name: an outline
// and the text in the highlight colour.
class AppCommentUserTag : public QWidget
{
    Q_OBJECT
public:
    explicit AppCommentUserTag(QWidget *parent = nullptr);
    AppCommentUserTag(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setBorderWidth(double width);
    void setRadius(int radius);
    void setMargin(const QMargins &margin);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    double m_borderWidth = 1.0;
    int m_radius = 4;
    QMargins m_margin;
};

// The text of a comment with its emoji pictures: read-only rich text that
// follows no link and loads no picture but the program's own resources and
// the emoji catalogue's picture folder.
class AppCommentContent : public QTextBrowser
{
    Q_OBJECT
public:
    explicit AppCommentContent(QWidget *parent = nullptr);

    // The width the text is laid out at.
    void setWidth(int width);
    // Fixes the height to the laid-out text and returns it.
    int calculateHeight();

    Q_INVOKABLE QVariant loadResource(int type, const QUrl &name) override;
    // Whether a picture at `path` may be shown in comment text.
    static bool isAllowedPicture(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool m_hovered = false;
    int m_textWidth = 0;
};

// The thumbs-up control and its count. A click asks for the opposite of the
// state shown; only setThumbsUpState changes what it shows.
class AppCommentThumbWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AppCommentThumbWidget(QWidget *parent = nullptr);

    void setThumbsUpState(bool thumbsUp, qint64 count);
    bool thumbsUp() const;
    qint64 count() const;
    QString countText() const;
    QPixmap thumbsUpPixmap(const QColor &color) const;

Q_SIGNALS:
    void sigThumbsUpClicked(bool thumbsUp);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Rvk::Widget::DLabel *m_iconLabel = nullptr;
    Rvk::Widget::DLabel *m_countLabel = nullptr;
    mutable QDomDocument m_thumbsUp;
    bool m_state = false;
    qint64 m_count = 0;
    bool m_applying = false;
};

// The "Reply" control: a speech bubble and the word.
class AppCommentReplyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AppCommentReplyWidget(QWidget *parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QDomDocument m_icon;
    QString m_text;
    bool m_hovered = false;
    bool m_pressed = false;
};

// The button that opens and closes a comment's replies, with their count.
class AppCommentExpandButton : public QWidget
{
    Q_OBJECT
public:
    explicit AppCommentExpandButton(QWidget *parent = nullptr);

    void setReplyTotal(qint64 total);
    void setExpanded(bool expanded);
    bool expanded() const;
    QString fullText() const;
    QString shownText() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked(bool expanded);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateText();

    qint64 m_replyTotal = 0;
    bool m_expanded = false;
    int m_radius = 8;
    QString m_fullText;
    QString m_elidedText;
    bool m_hovered = false;
    bool m_pressed = false;
};
