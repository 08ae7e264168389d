#pragma once

#include "common/storeservice_page.h"

#include <QWidget>

class FilletedImageLabel;

namespace Rvk {
namespace Widget {
class DLabel;
}
} // namespace Rvk

// A tile of the three-column banner card: a rounded picture over up to three
// lines of plain text (type name, main title, sub title), each cut with
// "..." to the tile's width less 10 pixels; a line without text is hidden.
// A left click inside it reports the item when the item has an address or
// an external link. A touch swipe over it turns the carousel around it.
class TextImage : public QWidget
{
    Q_OBJECT
public:
    explicit TextImage(QWidget *parent = nullptr);
    ~TextImage() override;

    void setData(const StoreService::_RotationChart_Data &data);
    void setImageRectSize(const QSize &size);
    void setWatermark(bool show);
    void setUri(const QString &uri);

    StoreService::_RotationChart_Data data() const;
    FilletedImageLabel *picture() const;
    Rvk::Widget::DLabel *typeNameLabel() const;
    Rvk::Widget::DLabel *mainTitleLabel() const;
    Rvk::Widget::DLabel *subTitleLabel() const;

Q_SIGNALS:
    void imageUri(const StoreService::_RotationChart_Data &data);

protected:
    void changeEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initUI();
    void applyColours();
    void elideTexts();

    FilletedImageLabel *m_picture = nullptr;
    Rvk::Widget::DLabel *m_typeName = nullptr;
    Rvk::Widget::DLabel *m_mainTitle = nullptr;
    Rvk::Widget::DLabel *m_subTitle = nullptr;
    QString m_uri;
    StoreService::_RotationChart_Data m_data;
};
