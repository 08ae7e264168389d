#pragma once

#include "controls/basepiclabel.h"

#include <QIcon>

class QLabel;

// The general picture and icon widget of entries, cards, comment and
// feedback screens: a placeholder until the asked picture arrives, or an
// icon once one is set, clipped to rounded corners (8 by default).
class ImageItem : public BasePicLabel
{
    Q_OBJECT
public:
    explicit ImageItem(QWidget *parent = nullptr);
    ~ImageItem() override;

    // A blank address is ignored; otherwise the placeholder shows until the
    // picture arrives.
    void setImage(const QString &url, const QSize &size) override;
    // A null icon is ignored: an icon once set stays.
    void setIcon(const QIcon &icon);
    QIcon icon() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

// The title bar's circular user avatar with its red notification dot. A
// picture set directly ends the wait for an asked one, which is then
// dropped when it arrives.
class UserAvatar : public BasePicLabel
{
    Q_OBJECT
public:
    explicit UserAvatar(QWidget *parent = nullptr);
    ~UserAvatar() override;

    // A blank address is ignored; the current picture stays until the new
    // one arrives.
    void setImage(const QString &url, const QSize &size) override;
    void setPixmap(const QPixmap &pixmap) override;
    void setIsNeedtips(bool need);
    bool isNeedtips() const;
    QLabel *redDot() const;

public Q_SLOTS:
    void updatePicData(const QPixmap &pixmap) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_redDot = nullptr;
    bool m_pending = false;
    bool m_needTips = false;
};
