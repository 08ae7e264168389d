#pragma once

#include "cards/basecard.h"
#include "common/storeservice.h"

#include <rvk/widget/dlabel.h>

#include <QList>
#include <QPoint>
#include <QString>

class FlowLayout;
class QLabel;
class QTimer;

// One popular search word as a rounded chip. It paints its word itself, as
// plain text, elided at the right to its maximum width less its padding;
// the label's own text stays empty. A left press and release is a click
// (the release counts wherever it happens, as the chip holds the pointer
// from the press); resting the pointer on it for a second shows the whole
// word as a tool tip. Touch swipes do not click.
class SearchHotWordLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    enum State {
        Normal = 0,
        Hovered = 1,
        Pressed = 2,
    };

    explicit SearchHotWordLabel(QWidget *parent = nullptr);
    ~SearchHotWordLabel() override;

    // The whole word, as given.
    QString fullText() const;
    QString clickedUrl() const;
    State state() const;
    // The word as it is painted: elided to the maximum width less 32.
    QString shownText() const;
    // Runs from the pointer's entry until the tool tip shows.
    QTimer *tipTimer() const;

    // The text advance plus 32, at most the maximum width; 28 high.
    QSize sizeHint() const override;

public Q_SLOTS:
    // Takes the word and fixes the chip's height at 28.
    void setText(const QString &text);
    void setClickedUrl(const QString &uri);

Q_SIGNALS:
    void clicked(QString iUri);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showTip();

    State m_state = Normal;
    QString m_clickedUrl;
    QString m_text;
    QTimer *m_tipTimer = nullptr;
    QPoint m_tipPos;
};

// The card of type 18: a caption over the store server's popular search
// words, one SearchHotWordLabel chip each, left to right in at most two
// rows; the chips that would open a third row stay hidden until a wider
// card has room for them. A chip is never wider than the card less its
// margins. A click on a chip emits itemClickedText() and opens the word's
// address through the page router.
//
// Filled once: a further fill adds its chips after the first ones. The card
// takes only a type 18 header with a record; a card built while the
// application quits has no layout and stays empty.
class SearchHotWordCard : public BaseCard
{
    Q_OBJECT
public:
    explicit SearchHotWordCard(QWidget *parent = nullptr);
    ~SearchHotWordCard() override;

    QLabel *titleLabel() const;
    // The chips in record order.
    QList<SearchHotWordLabel *> wordLabels() const;

public Q_SLOTS:
    void updateData(const StoreService::_CardType &cardType, StoreService::_Card_Base *data) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUi();
    void onWordClicked(const QString &uri);

    FlowLayout *m_flowLayout = nullptr;
    QLabel *m_titleLabel = nullptr;
    QList<SearchHotWordLabel *> m_wordLabels;
};
