#pragma once

#include "common/storeservice_page.h"

#include <rvk/widget/dlabel.h>

// A rounded chip that shows one application tag in the accent colour and
// reports the tag's address when clicked (with any button). Its name is
// shortened to the chip's width, with the whole name as tool tip then.
class TagsLabel : public Rvk::Widget::DLabel
{
    Q_OBJECT
public:
    explicit TagsLabel(QWidget *parent = nullptr);
    TagsLabel(const QString &text, QWidget *parent = nullptr);
    ~TagsLabel() override;

    // Copies the tag; the chip is at most as wide as its name + 18, and
    // never wider than 120.
    void setData(const StoreService::_AppTagInfo &tag);
    StoreService::_AppTagInfo data() const;

    void setText(const QString &text);
    // The whole text, and the text as shown.
    QString text() const;
    QString elidedText() const;

Q_SIGNALS:
    void clicked(QString uri);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    StoreService::_AppTagInfo m_tag;
    QString m_fullText;
};
