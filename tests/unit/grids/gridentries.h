#pragma once

// Application entries for the grid tests: a face with the entry's number and
// a separator line while told to draw one; its height may follow the line
// state, as the store's own entries do.
#include "controls/appapplicationitem.h"

#include <QList>
#include <QPainter>
#include <QStringList>

class GridEntry : public AppApplicationItem
{
public:
    // `heightWithoutLine` of -1 keeps one height whatever the line state.
    GridEntry(int number, int height, int heightWithoutLine = -1)
        : m_number(number)
        , m_height(height)
        , m_heightWithoutLine(heightWithoutLine < 0 ? height : heightWithoutLine)
    {
        setFixedHeight(m_height);
    }

    void setBottomLineState(AppApplicationItem::BottomState state) override
    {
        AppApplicationItem::setBottomLineState(state);
        ++m_lineCalls;
        setFixedHeight(state == NoLine ? m_heightWithoutLine : m_height);
    }

    int number() const { return m_number; }
    int lineCalls() const { return m_lineCalls; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor ink = palette().color(QPalette::WindowText);
        painter.fillRect(rect().adjusted(4, 4, -4, -22), palette().color(QPalette::AlternateBase));
        painter.setPen(ink);
        painter.drawText(rect().adjusted(4, 4, -4, -22), Qt::AlignCenter, QString::number(m_number));
        if (bottomLineState() == Line) {
            QColor line = ink;
            line.setAlphaF(0.1);
            painter.fillRect(QRect(0, height() - 1, width(), 1), line);
        }
    }

private:
    int m_number;
    int m_height;
    int m_heightWithoutLine;
    int m_lineCalls = 0;
};

// `count` entries of one height, numbered from `first`.
inline QList<AppApplicationItem *> makeEntries(int count, int height = 100, int first = 0)
{
    QList<AppApplicationItem *> entries;
    for (int i = 0; i < count; ++i)
        entries.append(new GridEntry(first + i, height));
    return entries;
}

// "1" for an entry told to draw its line, "0" for one told not to.
inline QString lineStates(const QList<AppApplicationItem *> &entries)
{
    QString states;
    for (const AppApplicationItem *entry : entries)
        states += entry->bottomLineState() == AppApplicationItem::Line ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}
