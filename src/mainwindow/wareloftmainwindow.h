#pragma once

#include <QMainWindow>

class QEvent;

// The client's main window. For now the frame only: a light or dark
// content area with the product name, shown while the rest of the window
// (title bar, navigation, pages) is not there yet. Made by the start-up
// with no parent after the single-instance test; GUI thread only.
class WareLoftMainwindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit WareLoftMainwindow(QWidget *parent = nullptr);
    ~WareLoftMainwindow() override;

public Q_SLOTS:
    // Shown every event of the process before it is delivered; never stops
    // the delivery. Nothing reacts to it yet.
    void slot_appNotify(QObject *receiver, QEvent *event);

private:
    void initUI();
};
