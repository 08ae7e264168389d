#pragma once

#include "cards/basecard.h"

#include <QList>
#include <QString>
#include <QWidget>

class AutoWrapedTextLabel;
class ImageItem;
class QLabel;

// The lines beside the picture of the image-and-words card: each drawn on a
// line of the font's height, one under another, neither wrapped nor
// shortened (a line wider than the widget is cut at its edge).
class MyTextLable : public QWidget
{
public:
    explicit MyTextLable(QWidget *parent = nullptr);
    MyTextLable(QList<QString> lines, QWidget *parent = nullptr);
    ~MyTextLable() override;

    void setText(QList<QString> lines);
    QList<QString> lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_lines;
};

// The card of type 13: a picture on the left, a main title, a type name and
// the description on the right; the description fills the room beside the
// picture and goes on under it across the card. Each resize scales the
// picture with the card's width (340 × 200 at 864, at most 478 × 281) and
// splits the description again; the rest under the picture begins where the
// lines beside it end, line breaks included. GUI thread only.
class LImangerRWordCard : public BaseCard
{
    Q_OBJECT
public:
    explicit LImangerRWordCard(QWidget *parent = nullptr);
    ~LImangerRWordCard() override;

    ImageItem *picture() const;
    QLabel *mainTitleLabel() const;
    QLabel *typeNameLabel() const;
    MyTextLable *descLines() const;
    AutoWrapedTextLabel *descRest() const;

public Q_SLOTS:
    // Only a type 13 header with its record; nothing while the application
    // quits. The description is laid out from the next resize on.
    void updateData(const StoreService::_CardType &card, StoreService::_Card_Base *data) override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void applyColours();
    void updateUI();
    void splitDescription();

    ImageItem *m_picture = nullptr;
    QLabel *m_mainTitleLabel = nullptr;
    QLabel *m_typeNameLabel = nullptr;
    MyTextLable *m_descLines = nullptr;
    AutoWrapedTextLabel *m_descRest = nullptr;
    StoreService::_CardType m_cardType;
    StoreService::_LImangerRWord_Card m_cardData;
};
