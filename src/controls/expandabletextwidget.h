#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class DetailInfoDialog;
class ExpandableTextLabel;
class QAbstractButton;

// The change log of an update row: two lines of the text and, when there
// is more, a "More" button that opens the whole text in the "New features"
// dialog (a new one, child of this widget, on each click).
class ExpandableTextWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ExpandableTextWidget(QWidget *parent = nullptr, QList<QString> content = {});
    ~ExpandableTextWidget() override;

    // An empty content makes the widget 0 pixels high until a text comes.
    void insertContent(const QList<QString> &content);
    DetailInfoDialog *lastDetailDialog() const;

    static constexpr int kLineHeight = 18;
    static constexpr int kRowHeight = 40;

Q_SIGNALS:
    // Declared for the rows that connect to it; never emitted.
    void showDetailInformation();
    void currentHeightChanged(int height);

public Q_SLOTS:
    void onExpendedButtonClicked();

private:
    void onLabelStatusChanged(bool showDetailButton, bool showExpandButton, int height);

    QAbstractButton *m_expandButton = nullptr;
    ExpandableTextLabel *m_label = nullptr;
    QList<QString> m_content;
    QPointer<DetailInfoDialog> m_detailDialog;
};
