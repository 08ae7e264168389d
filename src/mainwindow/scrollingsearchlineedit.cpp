#include "mainwindow/scrollingsearchlineedit.h"

#include <QKeyEvent>

ScrollingSearchLineEdit::ScrollingSearchLineEdit(QWidget *parent)
    : Rvk::Widget::DLineEdit(parent)
{
    QFont boxFont = font();
    boxFont.setPixelSize(14);
    setFont(boxFont);
    setFocusPolicy(Qt::StrongFocus);
    setClearButtonEnabled(true);
    setPlaceholderText(QObject::tr("Search"));
    connect(this, &QLineEdit::textChanged, this, &ScrollingSearchLineEdit::onTextChanged);
    connect(this, &QLineEdit::editingFinished, this, &ScrollingSearchLineEdit::editFinished);
}

ScrollingSearchLineEdit::~ScrollingSearchLineEdit() = default;

void ScrollingSearchLineEdit::setHotWords(const QStringList &words)
{
    m_hotWords = words;
    setPlaceholderText(words.isEmpty() ? QObject::tr("Search") : words.constFirst());
}

QString ScrollingSearchLineEdit::getHotWord() const
{
    return m_hotWords.value(0);
}

ScrollingSearchLineEdit::Status ScrollingSearchLineEdit::getStatus() const
{
    return m_status;
}

void ScrollingSearchLineEdit::setTextByPorg(const QString &text)
{
    m_byProgram = true;
    setText(text);
    m_byProgram = false;
}

void ScrollingSearchLineEdit::myClear()
{
    setTextByPorg(QString());
}

void ScrollingSearchLineEdit::recoveryScrollingState()
{
    setHotWords(m_hotWords);
}

void ScrollingSearchLineEdit::initAppUpdateOrManagerSearchState()
{
    myClear();
    setPlaceholderText(QObject::tr("Search"));
}

void ScrollingSearchLineEdit::onTextChanged(const QString &text)
{
    m_status = (m_byProgram || text.isEmpty()) ? NoUserText : UserText;
    Q_EMIT textValueChanged(text, m_status);
}

void ScrollingSearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT enterPressed();
        break;
    case Qt::Key_Up:
        Q_EMIT upKeyPressed();
        break;
    case Qt::Key_Down:
        Q_EMIT downKeyPressed();
        break;
    default:
        break;
    }
    Rvk::Widget::DLineEdit::keyPressEvent(event);
}
