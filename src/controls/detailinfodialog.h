#pragma once

#include <rvk/widget/dabstractdialog.h>

#include <QFont>
#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QScrollArea;

// The "New features" dialog: the whole change log of an update row, in a
// scrolling text of fixed size 520 x 320 under an elided title. Links in
// the text open through InAppLinks (web addresses only at the desktop).
class DetailInfoDialog : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    DetailInfoDialog(QList<QString> lines, QWidget *parent);
    ~DetailInfoDialog() override;

    // The title elided to the title label's width; the whole title is the
    // tool tip while elided.
    void setTitle(QString title);
    // `text`, elided at the right when wider than `width` in `font`.
    static QString elideText(QFont font, int width, QString text);

    static constexpr int kWidth = 520;
    static constexpr int kHeight = 320;
    static constexpr int kCloseSide = 48;

private:
    QList<QString> m_lines;
    QLabel *m_titleLabel = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QLabel *m_contentLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_container = nullptr;
};
