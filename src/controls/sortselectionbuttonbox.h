#pragma once

#include <QColor>
#include <QDomDocument>
#include <QList>
#include <QString>
#include <QWidget>

// One choice of a SortSelectionButtonBox: its text (and an optional
// monochrome SVG icon) on a white face while selected.
class SortSelectionButton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int widgetHeight = 28;

    explicit SortSelectionButton(QWidget *parent = nullptr);
    SortSelectionButton(int index, QWidget *parent = nullptr);
    ~SortSelectionButton() override;

    // Trimmed; the width follows it.
    void setText(const QString &text);
    QString text() const;
    // The icon from an SVG file; an empty path or a file that does not open
    // leaves no icon.
    void setIconDoc(const QString &path);
    bool hasIcon() const;
    void setSelected(const bool &selected);
    bool isSelected() const;
    // While selected, the text (the icon) takes the accent colour.
    void setTextFollowActiveColor(const bool &follow);
    void setIconFollowActiveColor(const bool &follow);

Q_SIGNALS:
    // A release on the button while it was not selected.
    void selected(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitWidth();
    // The colour and opacity of the text or icon by the follow flag.
    std::pair<QColor, double> foreground(bool follow) const;

    int m_index = -1;
    QString m_text;
    QDomDocument m_iconDoc;
    bool m_selected = false;
    bool m_textFollowActiveColor = false;
    bool m_iconFollowActiveColor = false;
};

// A row of text buttons on a light rounded background, one of them selected.
// Only the user's pick emits currentChanged.
class SortSelectionButtonBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int widgetHeight = 32;

    explicit SortSelectionButtonBox(QWidget *parent = nullptr);
    ~SortSelectionButtonBox() override;

    // Replaces the buttons, one per text, the first selected; the box fits
    // them. An empty list leaves no button (and the box's width as it was).
    void setTextList(const QList<QString> &texts);
    // No signal; an index without a button is ignored.
    void setCurrentIndex(int index);
    int currentIndex() const;
    // One SVG path per button in button order; paths beyond the buttons and
    // buttons beyond the paths are left alone, an empty path too.
    void setIconPathList(const QList<QString> &paths);
    // For the current buttons; a later setTextList makes buttons without it.
    void setTextFollowActiveColor(const bool &follow);
    void setIconFollowActiveColor(const bool &follow);

Q_SIGNALS:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private Q_SLOTS:
    void slotButtonSelected(int index);

private:
    void placeButtons();

    QColor m_backgroundColor = Qt::black;
    double m_backgroundOpacity = 0.05;
    QList<SortSelectionButton *> m_buttons;
    int m_currentIndex = -1;
    bool m_textFollowActiveColor = false;
    bool m_iconFollowActiveColor = false;
};
