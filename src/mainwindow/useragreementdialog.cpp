/*
 * Asks for consent to two linked documents in a modal dialog of fixed width. The constructor does
 * all the building: initMessage composes the sentence with its links, and initUI lays it out at
 * the final width and sizes the browser to the result. The page address is shared by all dialogs
 * and read during construction, so it has to be set before a dialog is made. The event handlers
 * keep Escape and the window system from ending the dialog without an answer.
 */
#include "mainwindow/useragreementdialog.h"

#include "controls/applicationtextlabel.h"
#include "controls/inkcolour.h"
#include "display/utils_display.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 420;

// Returned by reference, so setPagesAddress writes to the same string that pageLink reads; the
// default is set on first use.
QString &pagesAddressValue()
{
    static QString address = QStringLiteral("https://www.orvane.com");
    return address;
}

QString pageLink(const QString &path, const QString &language, const QString &text)
{
    // Address and path are simply joined, so the path brings its own leading slash: "/agreement/x"
    // with "en_US" ends in "/agreement/x?language=en_US".
    QUrl url(pagesAddressValue() + path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("language"), language);
    url.setQuery(query);
    return Utils::websiteLinkText(url.toString(QUrl::FullyEncoded), text);
}

} // namespace

UserAgreementDialog::UserAgreementDialog(QWidget *parent)
    : DDialog(parent)
    , m_titleLabel(new ApplicationTextLabel(this))
    , m_textBrowser(new QTextBrowser(this))
{
    initUI();
}

UserAgreementDialog::~UserAgreementDialog() = default;

void UserAgreementDialog::setPagesAddress(const QString &address)
{
    pagesAddressValue() = address;
}

QString UserAgreementDialog::pagesAddress()
{
    return pagesAddressValue();
}

QString UserAgreementDialog::pageLanguage(const QString &localeName)
{
    // The whole locale name has to match: "zh_TW" is kept, while "de_DE" and also "zh_SG" become
    // "en_US".
    static const QStringList own{QStringLiteral("zh_CN"), QStringLiteral("zh_HK"), QStringLiteral("zh_TW"),
                                 QStringLiteral("bo_CN"), QStringLiteral("ug_CN")};
    return own.contains(localeName) ? localeName : QStringLiteral("en_US");
}

QString UserAgreementDialog::initMessage() const
{
    const QString language = pageLanguage(QLocale::system().name());
    const QString service =
        pageLink(QStringLiteral("/agreement/duvAverAgreement"), language, QObject::tr("Service Agreement"));
    const QString privacy = pageLink(QStringLiteral("/agreement/zelshopprivacyprotection"), language,
                                     QObject::tr("Privacy Protection Guideline"));
    // Both links go in with one arg call. Chained calls would search the first link for
    // placeholders as well, and an encoded "%2F" in it would be taken for %2.
    return QObject::tr("I have read and agreed to %1").arg(QObject::tr("%1 and %2").arg(service, privacy));
}

void UserAgreementDialog::initUI()
{
    setModal(true);
    // No close button: the two answers are the only ways out.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setFixedWidth(kWidth);
    setWindowIcon(QIcon::fromTheme(QStringLiteral("orvane-ware-loft")));

    auto *content = new QWidget(this);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignTop);

    m_titleLabel->setWidthType(ApplicationTextLabel::FullTextWidth);
    QFont medium = Utils::getMediumFont();
    medium.setPixelSize(14);
    m_titleLabel->setFont(medium);
    setInkTextColour(m_titleLabel, 0.85);
    m_titleLabel->setText(QObject::tr("Welcome to ZEL WARE Loft"));
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);

    m_textBrowser->setFrameShape(QFrame::StyledPanel);
    m_textBrowser->setLineWidth(0);
    // Links can be clicked, but the text can't be selected.
    m_textBrowser->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // A click opens the page outside the dialog; the browser would otherwise try to load it in
    // place of the message.
    m_textBrowser->setOpenExternalLinks(true);
    m_textBrowser->setFocusPolicy(Qt::NoFocus);
    m_textBrowser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textBrowser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette browser = m_textBrowser->palette();
    // Lets the dialog's own background show through the browser.
    browser.setColor(QPalette::Base, Qt::transparent);
    m_textBrowser->setPalette(browser);
    QTextDocument *document = m_textBrowser->document();
    document->setDocumentMargin(0);
    QFont regular = Utils::getRegularFont();
    regular.setPixelSize(14);
    document->setDefaultFont(regular);
    QTextOption option = document->defaultTextOption();
    option.setAlignment(Qt::AlignCenter);
    document->setDefaultTextOption(option);
    const QMargins margins = contentLayoutContentsMargins();
    // The text width has to be set before the size is read, as it decides where lines wrap. With
    // margins of 10 and a frame of 1 it is 420 - 20 - 2 = 398.
    document->setTextWidth(kWidth - margins.left() - margins.right() - 2 * m_textBrowser->frameWidth());
    m_textBrowser->setHtml(initMessage());
    const QSizeF size = document->size();
    // The scroll bars are off, so the browser has to be tall enough for the text: a document 40
    // high with a frame of 1 gets 42.
    m_textBrowser->setFixedSize(qRound(size.width()), qRound(size.height()) + 2 * m_textBrowser->frameWidth());
    layout->addWidget(m_textBrowser, 1);

    addContent(content, Qt::AlignTop);
    addButton(QObject::tr("Disagree"));
    addButton(QObject::tr("Agree"), true, ButtonRecommend);
}

void UserAgreementDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Escape as a rejection and close; accepting the event here also keeps it
    // from going on to the parent.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    DDialog::keyPressEvent(event);
}

void UserAgreementDialog::closeEvent(QCloseEvent *event)
{
    // Only the program closes it; the buttons end it through done().
    if (event->spontaneous()) {
        // A spontaneous close comes from the window system, for instance through a window
        // manager's shortcut; ignored, it leaves the dialog open.
        event->ignore();
        return;
    }
    DDialog::closeEvent(event);
}

void UserAgreementDialog::changeEvent(QEvent *event)
{
    // The title's colour was set explicitly in initUI, so it is set again when the palette
    // changes.
    if (event->type() == QEvent::PaletteChange)
        setInkTextColour(m_titleLabel, 0.85);
    DDialog::changeEvent(event);
}
