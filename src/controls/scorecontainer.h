#pragma once

#include <QColor>
#include <QDomDocument>
#include <QLabel>
#include <QList>
#include <QWidget>

class QHBoxLayout;

// One star: a label that draws a monochrome SVG in its palette's WindowText
// colour (fill and opacity are rewritten on every palette change).
class starContainer : public QLabel
{
    Q_OBJECT
public:
    explicit starContainer(QWidget *parent = nullptr);
    ~starContainer() override;

    // Loads the SVG when the file opens; otherwise nothing changes. A star
    // without a picture is neither recoloured nor drawn.
    void setIcon(const QString &path);

Q_SIGNALS:
    // A left-button release.
    void click(starContainer *star);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QDomDocument m_iconDoc;
};

// A row of whole stars: the first highlight count of them in "#FFCC00", the
// rest in the disable colour. An editing row reports the star the user
// clicked (starClick(i), the score being i + 1) and leaves its highlighting
// to its owner.
class scoreContainer : public QWidget
{
    Q_OBJECT
public:
    scoreContainer(QWidget *parent, bool isEditor, int highlightCount, int totalCount);
    ~scoreContainer() override;

    static QColor highlightColor();

    // Highlights the first `count` stars (limited to 0 .. total) and sets the
    // tool tip that describes a rating of `count`; a count without a
    // description (outside 1 to 5) clears the tool tip.
    void setHighlightCount(int count);
    int getHighligntCount() const;
    // A new total rebuilds the stars; the same total keeps them.
    void setTotalCount(int count);
    int getTotalCount() const;
    void setStarSize(int px);
    void setStarSpacing(int px);
    void setIsEditor(bool on);
    // Shows every star in `color` until the next setHighlightCount.
    void setDisableColor(const QColor &color);

    // The description of a rating of `count` stars; empty outside 1 to 5.
    static QString toolTipFor(int count);

Q_SIGNALS:
    // The index of the clicked star from 0, or -1 for a star not of this row.
    void starClick(int i);

private Q_SLOTS:
    void handleStar(starContainer *star);

private:
    void buildStars();
    void paintStar(starContainer *star, const QColor &color);

    QHBoxLayout *m_layout = nullptr;
    QList<starContainer *> m_stars;
    int m_starSize = 16;
    int m_starSpacing = 4;
    int m_totalCount = 0;
    int m_highlightCount = 0;
    bool m_isEditor = false;
    QColor m_disableColor = QColor(0, 0, 0, qRound(0.1 * 255));
};
