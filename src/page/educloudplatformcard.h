#pragma once

#include "common/storeservice_page.h"

#include <QWidget>

#include <QWheelEvent>

// The education-cloud page, which the card page shows in place of its column
// when its page holds the education-cloud card. Its content is still to
// come: it keeps the card.
class EduCloudPlatformCard : public QWidget
{
    Q_OBJECT

public:
    explicit EduCloudPlatformCard(QWidget *parent = nullptr);

    void loadConfigData(const StoreService::_EduCloudPlatform_Card &card);
    StoreService::_EduCloudPlatform_Card configData() const;

public Q_SLOTS:
    void slotBackToTopClicked();
    void slotMouseWheelRolled(QWheelEvent *event);

Q_SIGNALS:
    void sigBackToTopVisible(bool visible);
    // Emitted by the card page on this page; heard by its own slots.
    void sigBackToTopClicked();
    void sigMouseWheelRolled(QWheelEvent *event);

private:
    StoreService::_EduCloudPlatform_Card m_card;
};
