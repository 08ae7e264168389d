#include "controls/errorrefeshwidget.h"

#include "common/utils.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ErrorRefeshWidget::ErrorRefeshWidget(QWidget *parent)
    : QWidget(parent)
    , m_pictureLabel(new QLabel(this))
    , m_messageLabel(new QLabel(this))
    , m_refreshButton(new QPushButton(tr("Refresh"), this))
{
    setAccessibleName(QStringLiteral("ErrorRefeshWidget"));
    m_pictureLabel->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildPictureLabel"));
    m_messageLabel->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildMessageLabel"));
    m_refreshButton->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildRefreshButton"));

    m_pictureLabel->setPixmap(Utils::renderSVG(QStringLiteral(":/images/error.svg"), QSize(96, 96)));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(m_pictureLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_messageLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_refreshButton, &QPushButton::clicked, this, &ErrorRefeshWidget::refreshclicked);
    setInfoType(m_state);
}

void ErrorRefeshWidget::setInfoType(StoreService::LoadingState state)
{
    m_state = state;
    m_messageLabel->setText(state == StoreService::LoadError ? tr("Please check your internet connection")
                                                             : tr("Loading failed"));
}

StoreService::LoadingState ErrorRefeshWidget::infoType() const
{
    return m_state;
}

QString ErrorRefeshWidget::infoText() const
{
    return m_messageLabel->text();
}
