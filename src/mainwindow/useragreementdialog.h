#pragma once

#include <rvk/widget/ddialog.h>

class ApplicationTextLabel;
class QTextBrowser;

// Asks the user to accept the store's service agreement and privacy
// guideline, with links to both pages. It can be left only through its two
// buttons, "Disagree" (result 0) and "Agree" (result 1): Escape and the
// window system's close are refused.
class UserAgreementDialog : public Rvk::Widget::DDialog
{
    Q_OBJECT
public:
    enum Answer {
        Disagree = 0,
        Agree = 1,
    };

    explicit UserAgreementDialog(QWidget *parent = nullptr);
    ~UserAgreementDialog() override;

    // The rich text with the two links, in the system language when the
    // pages have it (else "en_US").
    QString initMessage() const;
    // The "language" value the pages are opened with for `localeName`.
    static QString pageLanguage(const QString &localeName);
    // Where the agreement pages live (a built-in default).
    static void setPagesAddress(const QString &address);
    static QString pagesAddress();

    ApplicationTextLabel *titleLabel() const { return m_titleLabel; }
    QTextBrowser *textBrowser() const { return m_textBrowser; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initUI();

    ApplicationTextLabel *m_titleLabel = nullptr;
    QTextBrowser *m_textBrowser = nullptr;
};
