#pragma once

#include <QColor>
#include <QWidget>

class ApplicationTextLabel;
class ImageItem;
class NoBearigCommandLinkButton;
class QCheckBox;
class QLabel;

// The header row of cards and list sections: an optional check box, an
// optional icon, the title, a count in parentheses and a "View all" link at
// the right. An empty title hides the whole row.
class CardTitle : public QWidget
{
    Q_OBJECT
public:
    explicit CardTitle(QWidget *parent = nullptr);
    ~CardTitle() override;

    // A font size below 1 takes 20 (24 for a child account); an invalid
    // colour takes the window's ink at 0.85 (black on a light window, white
    // on a dark one), following the theme; a negative count hides the count.
    void setData(const QString &icon, const QString &title, int fontPixelSize, QColor color, int count,
                 bool showCheckBox, bool bold);
    void setTitleText(const QString &title);
    void setCountLabelNumber(int n);
    void catAllButtonShow(bool show);
    QCheckBox *getCheckBox();

Q_SIGNALS:
    void sig_checkBoxClicked(bool checked);
    void sig_catAllButtonClicked(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColour();

    QWidget *m_checkBoxWidget = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QWidget *m_iconWidget = nullptr;
    ImageItem *m_icon = nullptr;
    ApplicationTextLabel *m_title = nullptr;
    QLabel *m_count = nullptr;
    NoBearigCommandLinkButton *m_viewAll = nullptr;
    QColor m_colour; // as given; invalid: the ink
};
