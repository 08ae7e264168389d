#pragma once

#include <rvk/widget/dlineedit.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ApplicationTextLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QTimer;
class QToolButton;

// Rolls words through a line edit's text area: one word shows, and each
// startScroll() slides it up and out while the next one slides in from
// below. Words come in the order setContent() received them and start again
// after the last.
class ScrollingLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ScrollingLabel(QWidget *parent = nullptr);
    ~ScrollingLabel() override;

    // An empty list changes nothing; otherwise the first word shows.
    void setContent(const QStringList &words);
    // One step; needs at least two words.
    void startScroll();
    // Stops a step half-way (without finishing it) and hides the words; the
    // word that was coming in is kept as the stop record.
    void stopScroll();
    // Shows the word at the head of the queue again.
    void recoveryScroll();
    // stopScroll(), then the word on show (the previous one if a step was cut).
    QString getCurrentText();
    // stopScroll(), then the word the next step would end on.
    QString getStopRecordString();
    void setDisplayLabelText(const QString &text);
    QString displayText() const;
    // True while the word on show is drawn (not during a step or a stop).
    bool isWordShown() const;
    // Holds a step under way where it is, or lets it go on.
    void setStepPaused(bool paused);

    // The step's two slides, for tests.
    QParallelAnimationGroup *animationGroup() const { return m_group; }
    static constexpr int kSlideMs = 200;

public Q_SLOTS:
    void onAnimationFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ApplicationTextLabel *makeLabel();
    void layOut();

    ApplicationTextLabel *m_display = nullptr;
    ApplicationTextLabel *m_outgoing = nullptr;
    ApplicationTextLabel *m_incoming = nullptr;
    QPropertyAnimation *m_outgoingSlide = nullptr;
    QPropertyAnimation *m_incomingSlide = nullptr;
    QParallelAnimationGroup *m_group = nullptr;
    QStringList m_queue; // reversed: the word on show is last
    QString m_stopRecord;
};

// The coloured search button at the right end of the box: a Highlight block
// with rounded right corners carrying its glyph (a drawn magnifier while the
// content is empty).
class SearchWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SearchWidget(QWidget *parent = nullptr);
    ~SearchWidget() override;

    QString content() const;
    void setContent(const QString &content);

Q_SIGNALS:
    void clicked();
    void Released();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_content;
};

// The title bar's search box. While empty and unfocused it rolls the
// server's hot words (one every 3000 ms), and while its window is hidden or
// minimised the roll waits, on its word and its step, until the window
// shows again. It never searches by itself: it
// reports each text change with a Status, Enter, Up, Down and the search
// button, and the main window's search flow calls back to show a word or
// reset it.
class ScrollingSearchLineEdit : public Rvk::Widget::DLineEdit
{
    Q_OBJECT
public:
    enum Status {
        NoUserText = 0, // empty, or only a word the program shows
        UserText = 1,   // typed text, or the search button pressed over hot words
    };
    Q_ENUM(Status)

    explicit ScrollingSearchLineEdit(QWidget *parent = nullptr);
    ~ScrollingSearchLineEdit() override;

    void setHotWords(const QStringList &words);
    // The word that was showing when the box took the focus.
    QString getHotWord() const;
    Status getStatus() const;
    // Shows a word chosen by the program (the search page's keyword, an
    // opened application's name); it stays still until the next reset.
    void setTextByPorg(const QString &text);
    void myClear();
    // Back to rolling (or to the plain placeholder) unless the box is in use.
    void recoveryScrollingState();
    // Entering the updates or installed-applications page.
    void initAppUpdateOrManagerSearchState();
    QColor getActiveColor() const;

    // The current page address, to tell the two local-filter pages; the
    // router's unless a test or the window sets another.
    using AddressLookup = std::function<QString()>;
    void setCurrentAddressLookup(AddressLookup lookup);
    bool onLocalFilterPage() const;

    // For tests and the title bar.
    ScrollingLabel *scrollingLabel() const { return m_label; }
    QTimer *rollTimer() const { return m_rollTimer; }
    QToolButton *clearButton() const { return m_clearButton; }
    SearchWidget *searchButton() const { return m_searchButton; }
    bool hasHotWords() const { return m_hasHotWords; }

    static constexpr int kRollIntervalMs = 3000;

Q_SIGNALS:
    void editFinished();
    void textValueChanged(QString currentText, ScrollingSearchLineEdit::Status currentStatus);
    void downKeyPressed();
    void enterPressed();
    void upKeyPressed();
    void hideSearchCompletionWindow();

public Q_SLOTS:
    void onSwitchTimerTimeout();
    void onTextChanged(const QString &text);
    void onTextEdited(const QString &text);
    void onClearButtonClicked();
    void onSearchRecommendWindowHide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void focusIn(Qt::FocusReason reason);
    void focusOut(Qt::FocusReason reason);
    void setActiveColour();
    void stopRolling();
    // Whether the words should roll; they do while the window shows.
    void setRolling(bool on);
    bool rollSeen() const;
    void followWindow();
    void layoutChildren();
    static QString searchPlaceholder();

    ScrollingLabel *m_label = nullptr;
    QToolButton *m_clearButton = nullptr;
    SearchWidget *m_searchButton = nullptr;
    QTimer *m_rollTimer = nullptr;
    QPointer<QWidget> m_watchedWindow; // whose minimising stops the roll
    AddressLookup m_addressLookup;
    QString m_hotWord;
    Status m_status = NoUserText;
    bool m_hasHotWords = false;
    bool m_rolling = false;
    bool m_programmaticChange = false;
};
