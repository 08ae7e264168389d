/*
 * Builds a modal dialog of a picture, two texts and an update button, and passes the application
 * record on to that button. The content column is laid out once, while the close button is kept
 * outside the layout and placed by hand on resize. Label colours are set at construction and again
 * on palette changes.
 */
#include "mainwindow/focusupdatedialog.h"

#include "controls/imageitem.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"
#include "mainwindow/clientupdatebuttons.h"

#include <rvk/widget/diconbutton.h>
#include <rvk/widget/dlabel.h>

#include <QEvent>
#include <QVBoxLayout>

namespace {
const QSize kPictureSize(200, 130);
constexpr int kCloseSize = 48;
} // namespace

FocusUpdateDialog::FocusUpdateDialog(QWidget *parent)
    : DAbstractDialog(parent)
    , m_closeButton(new Rvk::Widget::DWindowCloseButton(this))
    , m_picture(new ImageItem(this))
    , m_updateButton(new FocusDownLoadBtn(this))
    , m_layout(new QVBoxLayout(this))
    , m_titleLabel(new Rvk::Widget::DLabel(QObject::tr("Please update Ware Loft and then install apps"), this))
    , m_messageLabel(new Rvk::Widget::DLabel(QObject::tr("Ware Loft will not be available during the update"), this))
{
    setModal(true);
    initUI();
    initConnect();
}

FocusUpdateDialog::~FocusUpdateDialog() = default;

void FocusUpdateDialog::initUI()
{
    m_closeButton->setIconSize(QSize(kCloseSize, kCloseSize));
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_picture->setFixedSize(kPictureSize);
    m_picture->setPixmap(Utils::renderSVG(QStringLiteral(":/images/defaultPagePic/needNewVersion@2x.png"), kPictureSize));
    for (QLabel *label : {m_titleLabel, m_messageLabel}) {
        label->setAlignment(Qt::AlignCenter);
        // With plain text Qt shows the translated strings literally and does not look for markup
        // in them.
        label->setTextFormat(Qt::PlainText);
    }
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addSpacing(41);
    m_layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    m_layout->addSpacing(16);
    m_layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    m_layout->addSpacing(8);
    m_layout->addWidget(m_messageLabel, 0, Qt::AlignHCenter);
    m_layout->addWidget(m_updateButton, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the column at the top.
    m_layout->addStretch();
    applyColours();
    // The close button is outside the layout and may overlap the content; raised last, it stays on
    // top and can be clicked.
    m_closeButton->raise();
}

void FocusUpdateDialog::initConnect()
{
    connect(m_closeButton, &QAbstractButton::clicked, this, &FocusUpdateDialog::onCloseBtnClick);
}

void FocusUpdateDialog::applyColours()
{
    setInkTextColour(m_titleLabel, 0.85);
    setInkTextColour(m_messageLabel, 0.45);
}

// The dialog and its button are both given the record, so a newer one has to come through here to
// reach the button.
void FocusUpdateDialog::setWareLoftData(const StoreService::_AppBriefInfo &latest)
{
    m_record = latest;
    m_updateButton->setWareLoftData(m_record);
}

void FocusUpdateDialog::onCloseBtnClick()
{
    // The forced update stays armed: the next refusal shows the dialog again.
    hide();
}

void FocusUpdateDialog::resizeEvent(QResizeEvent *event)
{
    // Flush with the top right corner: at a width of 400, x is 400 - 48 = 352.
    m_closeButton->move(width() - kCloseSize, 0);
    DAbstractDialog::resizeEvent(event);
}

void FocusUpdateDialog::changeEvent(QEvent *event)
{
    // A theme change arrives after the label colours were set, so they are applied again.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    DAbstractDialog::changeEvent(event);
}
