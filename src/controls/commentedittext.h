#pragma once

#include <QTextEdit>

class QMimeData;

// The plain-text input of the comment, reply, feedback and wish-list forms.
// It keeps its text within a maximum length (in UTF-16 code units: most
// emoji count 2), grows with its content from an origin height (optionally
// up to a maximum, or stays one line), hides its placeholder while it has
// the focus and takes only plain text from the clipboard or a drop.
//
// What the user types or pastes goes in only as far as it fits; any other
// change that makes the text too long (an input method, a lower maximum) is
// cut where it was made: the end of the inserted part goes, in one edit, so
// the user's earlier text stays whatever the cursor position.
// textLengthState is emitted once for each change of the text, and for a key
// or paste that did not fit at all.
class CommentEditText : public QTextEdit
{
    Q_OBJECT
public:
    enum LengthState {
        WithinLimit = 0, // the text did not have to be cut
        OverLimit = 1,   // the text was too long and has been cut to the maximum
    };
    Q_ENUM(LengthState)

    enum EMScrollModel {
        AutoHeight = 0,    // the height follows the content, never below the origin height
        LimitedHeight = 1, // as AutoHeight, never above the maximum edit height; the text scrolls beyond
        SingleLine = 2,    // line feeds become spaces, Return and Enter are swallowed, no wrapping
    };
    Q_ENUM(EMScrollModel)

    static constexpr int lineHeight = 21;

    explicit CommentEditText(QWidget *parent = nullptr);
    ~CommentEditText() override;

    // Cut to the maximum length from its end (line feeds removed first in
    // SingleLine); emits the length state; the cursor goes to the end.
    void setText(const QString &text);

    // 0 or less: no limit. A new maximum applies at the next change.
    void setMaxLength(int length);
    int getMaxLength() const;

    // Applies at once.
    void setOriginHeight(int height);
    // The cap of LimitedHeight; until it is set LimitedHeight does not cap.
    void setNMaxTxtEditHeight(int height);

    void setStrPlaceholderText(const QString &text);
    QString getStrPlaceholderText() const;

    // SingleLine also switches wrapping and both scroll bars off; the other
    // modes do not switch them back.
    void setEmScrollModel(EMScrollModel mode);
    EMScrollModel getEmScrollModel() const;

    // "\r\n" and "\n" become a space, a lone "\r" goes.
    static QString removeLinefeed(const QString &text);

Q_SIGNALS:
    void textLengthState(CommentEditText::LengthState iState);

public Q_SLOTS:
    // Length, height and (in SingleLine) placeholder after a change of the
    // text, a resize or a new origin height.
    void slot_changedText();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void noteChange(int position, int charsRemoved, int charsAdded);
    // Cuts an over-long text and reports the length state, unless the text
    // is the one checked last.
    void checkLength(const QString &text);
    void cutTo(int start, int end);
    // Code units the text can still take in place of the selection.
    int room() const;
    void keepLineHeight();
    void adjustHeight();
    void showPlaceholder();

    int m_originHeight = 56;
    int m_maxLength = 200;
    QString m_placeholderText;
    EMScrollModel m_scrollModel = AutoHeight;
    int m_maxEditHeight = QWIDGETSIZE_MAX;

    // The last change the document reported: where, and how much it added.
    int m_changePosition = -1;
    int m_changeAdded = 0;
    // The text whose length was checked last, so that a change is reported
    // once although both connections (and resizes) run the handler.
    QString m_checkedText;
    // setText has reported the state of the text it is about to show.
    bool m_stateReported = false;
    // A paste was shortened before it went in.
    bool m_cutBeforeInsert = false;
    // Set while the handler edits the document itself.
    bool m_editing = false;
};
