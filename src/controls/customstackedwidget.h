#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;

// A page stack that keeps every page in one box layout and shows only the
// current one. Unlike QStackedWidget the pages keep their places in the
// layout, which the carousel's slides rely on.
class CustomStackedWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CustomStackedWidget(QWidget *parent = nullptr);
    ~CustomStackedWidget() override;

    int addWidget(QWidget *widget);
    // An index out of 0..count() appends; returns the index used. The first
    // page becomes current, later ones wait hidden.
    int insertWidget(int index, QWidget *widget);
    // Takes every entry of `widget` out, as QStackedLayout does: the widget
    // leaves the layout and hides (its parent stays), a page before the
    // current one moves the index down, and taking the current page makes
    // the next one current (or the last, or none) with currentChanged.
    void removeWidget(QWidget *widget);
    // Hands every page back to the caller without parent; index -1, no signal.
    void clearAllWidget();

    int currentIndex() const;
    QWidget *currentWidget() const;
    QWidget *widget(int index) const;
    int indexOf(QWidget *widget) const;
    int count() const;
    QList<QWidget *> getAllWidget() const;

public Q_SLOTS:
    void setCurrentIndex(int index);
    void setCurrentWidget(QWidget *widget);

Q_SIGNALS:
    void currentChanged(int index);

private:
    void takeAt(int index, bool alive);
    void pageDestroyed(QObject *page);

    QHBoxLayout *m_layout = nullptr;
    QList<QWidget *> m_pages;
    int m_currentIndex = -1;
};
