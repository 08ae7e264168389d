/*
 * Builds a column of picture, message and button, and turns a loading state into the message's
 * wording. The constructor ends with setInfoType on the initial state, so a message is there
 * before the first caller sets one. A click is only passed on as refreshclicked; nothing here
 * loads anything again.
 */
#include "controls/errorrefeshwidget.h"

#include "controls/custompushbutton.h"
#include "controls/imageitem.h"
#include "display/utils_display.h"

#include <rvk/widget/dlabel.h>

#include <QVBoxLayout>

namespace {
const QSize kPictureSize(300, 190);
} // namespace

ErrorRefeshWidget::ErrorRefeshWidget(QWidget *parent)
    : QWidget(parent)
    , m_picture(new ImageItem(this))
    , m_infoLabel(new Rvk::Widget::DLabel(this))
    , m_refreshButton(new CustomPushButton(tr("Refresh"), this))
{
    setAccessibleName(QStringLiteral("ErrorRefeshWidget"));
    m_picture->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildPictureLabel"));
    m_infoLabel->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildMessageLabel"));
    m_refreshButton->setAccessibleName(QStringLiteral("ErrorRefeshWidgetChildRefreshButton"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);

    m_picture->setFixedSize(kPictureSize);
    // A picture of our own: no need to go through the picture cache's thread.
    m_picture->setPixmap(Utils::renderSVG(QStringLiteral(":/images/defaultPagePic/noNet@3x.png"), kPictureSize));

    m_infoLabel->setFixedHeight(19);
    m_infoLabel->setAlignment(Qt::AlignCenter);
    m_infoLabel->setTextFormat(Qt::PlainText);
    QFont bold = Utils::getBoldFont();
    bold.setPixelSize(13);
    m_infoLabel->setFont(bold);

    m_refreshButton->setFocusPolicy(Qt::NoFocus);
    m_refreshButton->setFixedHeight(24);
    QFont regular = Utils::getRegularFont();
    regular.setPixelSize(12);
    // The font goes in before the text is set again below, since the button's width is worked out
    // from both.
    m_refreshButton->setFont(regular);
    // The font decides the width the text needs.
    m_refreshButton->setText(tr("Refresh"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The column is 190 + 17 + 19 + 19 + 24 = 269 pixels high. The two stretches share the rest
    // 100 to 244: at a height of 613 there are 100 pixels above and 244 below.
    layout->addStretch(100);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addSpacing(17);
    layout->addWidget(m_infoLabel, 0, Qt::AlignHCenter);
    layout->addSpacing(19);
    layout->addWidget(m_refreshButton, 0, Qt::AlignHCenter);
    layout->addStretch(244);

    connect(m_refreshButton, &CustomPushButton::clicked, this, &ErrorRefeshWidget::refreshclicked);
    setInfoType(m_state);
}

void ErrorRefeshWidget::setInfoType(StoreService::LoadingState state)
{
    m_state = state;
    setInfoText(state == StoreService::LoadError ? tr("Please check your internet connection") : tr("Loading failed"));
}

// Changes the words only: infoType() keeps its value, and the next setInfoType overwrites a text
// set here.
void ErrorRefeshWidget::setInfoText(const QString &text)
{
    m_infoLabel->setText(text);
}

StoreService::LoadingState ErrorRefeshWidget::infoType() const
{
    return m_state;
}

QString ErrorRefeshWidget::infoText() const
{
    return m_infoLabel->text();
}
