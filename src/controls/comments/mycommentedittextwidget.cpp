/*
 * Joins a text input, an emoji picker, a length alert and a submit button. Changes in the input
 * end in slotTextLengthStateChanged, which reads the text afresh and sets both the alert and the
 * button. A picked emoji goes straight into the input's document, from which getPostText later
 * builds the text to post. Submitting leaves the text in place; clearContent() removes it.
 */
#include "controls/comments/mycommentedittextwidget.h"

#include "common/performancelogmanager.h"
#include "controls/applicationtextlabel.h"
#include "controls/bordercommentedittext.h"
#include "controls/comments/commentemojis.h"
#include "controls/comments/insertemojibutton.h"
#include "controls/custompushbutton.h"
#include "display/utils_display.h"

#include <rvk/widget/dpalettehelper.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

MyCommentEditTextWidget::MyCommentEditTextWidget(int topMargin, QWidget *parent)
    : QWidget(parent)
    , m_input(new BorderCommentEditText(this))
    , m_emojiButton(new InsertEmojiButton(this))
    , m_alert(new ApplicationTextLabel(this))
    , m_submit(new CustomPushButton(QObject::tr("Submit"), this))
    , m_topMargin(topMargin)
{
    m_picker = m_emojiButton->dialog();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, m_topMargin, 0, 0);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignTop);
    layout->addWidget(m_input);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_emojiButton, 0, Qt::AlignLeft);
    row->addWidget(m_alert, 1, Qt::AlignLeft);
    row->addWidget(m_submit, 0, Qt::AlignRight);
    layout->addLayout(row);

    QFont small = Utils::getRegularFont();
    small.setPixelSize(12);
    m_alert->setFixedHeight(18);
    m_alert->setWidthType(ApplicationTextLabel::FullTextWidth);
    m_alert->setFont(small);
    // This 200 is only wording. The test uses the input's getMaxLength(), so the two must be kept
    // equal.
    m_alert->setText(QObject::tr("No more than %1 characters please").arg(200));
    QPalette colours = Rvk::Widget::DPaletteHelper::instance()->palette(m_alert);
    colours.setColor(QPalette::WindowText, QColor(QStringLiteral("#FF9500")));
    Rvk::Widget::DPaletteHelper::instance()->setPalette(m_alert, colours);
    m_alert->hide();
    m_submit->setFixedSize(72, 24);
    m_submit->setFocusPolicy(Qt::NoFocus);
    m_submit->setFont(small);
    // The input starts empty; from here on slotTextLengthStateChanged decides.
    m_submit->setEnabled(false);

    connect(m_input, &BorderCommentEditText::textLengthState, this,
            &MyCommentEditTextWidget::slotTextLengthStateChanged);
    // setText reports its length state before the text is in: read it again then.
    connect(m_input, &BorderCommentEditText::sig_valueChanged, this,
            [this]() { slotTextLengthStateChanged(CommentEditText::WithinLimit); });
    connect(m_picker, &SelectEmojiDialog::sigSelectEmoji, this, &MyCommentEditTextWidget::slotSelectEmoji);
    connect(m_submit, &QAbstractButton::clicked, this, [this]() {
        // Runs ahead of the signal, so it comes before any work the owner does in its slot.
        PerformanceLogManager::startPostComment();
        Q_EMIT sigSubmitButtonClicked();
    });
}

QString MyCommentEditTextWidget::getText() const
{
    return m_input->getText();
}

QString MyCommentEditTextWidget::getRichText() const
{
    // A whole HTML document as the text edit writes it, unlike getPostText().
    return m_input->textEdit()->toHtml();
}

QString MyCommentEditTextWidget::getPostText() const
{
    return CommentEmojis::postText(m_input->textEdit()->document());
}

void MyCommentEditTextWidget::clearContent()
{
    m_input->clearContent();
}

BorderCommentEditText *MyCommentEditTextWidget::textInput() const
{
    return m_input;
}

InsertEmojiButton *MyCommentEditTextWidget::emojiButton() const
{
    return m_emojiButton;
}

ApplicationTextLabel *MyCommentEditTextWidget::lengthAlert() const
{
    return m_alert;
}

CustomPushButton *MyCommentEditTextWidget::submitButton() const
{
    return m_submit;
}

void MyCommentEditTextWidget::slotTextLengthStateChanged(CommentEditText::LengthState state)
{
    const QString text = m_input->getText();
    const int limit = m_input->getMaxLength();
    // The size test covers calls that pass WithinLimit regardless of the text. With a limit of
    // 200, 199 characters show no alert and 200 do; a limit of 0 turns this test off.
    const bool alert = state == CommentEditText::OverLimit || (limit > 0 && text.size() >= limit);
    if (alert == m_alert->isHidden())
        m_alert->setVisible(alert);
    // The alert does not block submitting. A text of spaces trims to nothing and does.
    m_submit->setEnabled(!text.trimmed().isEmpty());
}

void MyCommentEditTextWidget::slotSelectEmoji(StoreService::EmojiData data)
{
    CommentEmojis::insertEmoji(m_input->textEdit(), data);
    // The picker closes first, then the focus returns to the text so that typing can go on.
    m_picker->hide();
    m_input->textEdit()->setFocus();
}
