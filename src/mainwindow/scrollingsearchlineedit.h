#pragma once

#include <rvk/widget/dlineedit.h>

#include <QStringList>

// The title bar's search box, in its least form: it reports every text
// change with whether the user typed it, Enter, and the end of an edit, and
// shows the first hot word as its placeholder. The rolling hot words and the
// search button come with the full box.
class ScrollingSearchLineEdit : public Rvk::Widget::DLineEdit
{
    Q_OBJECT
public:
    enum Status : int {
        NoUserText = 0,
        UserText = 1,
    };
    Q_ENUM(Status)

    explicit ScrollingSearchLineEdit(QWidget *parent = nullptr);
    ~ScrollingSearchLineEdit() override;

    // An empty list brings back the plain placeholder.
    void setHotWords(const QStringList &words);
    QString getHotWord() const;
    Status getStatus() const;
    // Text set by the program: reported with status 0.
    void setTextByPorg(const QString &text);
    void myClear();
    void recoveryScrollingState();
    // The box as the updates and installed pages use it: a local filter.
    void initAppUpdateOrManagerSearchState();

Q_SIGNALS:
    void editFinished();
    void textValueChanged(QString currentText, ScrollingSearchLineEdit::Status currentStatus);
    void downKeyPressed();
    void enterPressed();
    void upKeyPressed();
    void hideSearchCompletionWindow();

public Q_SLOTS:
    void onTextChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QStringList m_hotWords;
    Status m_status = NoUserText;
    bool m_byProgram = false;
};
