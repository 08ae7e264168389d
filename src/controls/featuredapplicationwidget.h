#pragma once

#include "common/storeservice.h"

#include <rvk/widget/dabstractdialog.h>

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The small modal window of a link whose content only applications that
// are not installed can open: two lines that ask the user to install one of
// them, above the applications as compact entries with their own install
// controls. Each entry opens its application on the link once installed.
// The launch parameters are taken only in the forms the page router makes
// ("--" and an address, or "--start-fullscreen" and "--app=" with an
// address; an address alone becomes the first form), with an absolute,
// encoded http or https address; any other list is refused and the entries
// open their applications without the link. Heights: 124 without an
// application, 194 with one, 279 with two, 340 (scrolling) from three on.
class FeaturedApplicationWidget : public Rvk::Widget::DAbstractDialog
{
    Q_OBJECT
public:
    FeaturedApplicationWidget(const QList<StoreService::_AppBriefInfo> &apps, const QList<QString> &openParameters,
                              QWidget *parent = nullptr);
    ~FeaturedApplicationWidget() override;

    // The parameters the entries got.
    QStringList openParameters() const;
    QWidget *listWidget() const;
    QScrollArea *scrollArea() const;

    // `parameters` in the accepted form, or empty when refused.
    static QStringList acceptedOpenParameters(const QStringList &parameters);

    static constexpr int kWidth = 456;
    static constexpr int kMaximumHeight = 360;

protected:
    void changeEvent(QEvent *event) override;

private:
    void initUi();
    void initTitleWidget();
    void initConnect();
    void initData();
    void applyColours();

    QAbstractButton *m_closeButton = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QWidget *m_listWidget = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QList<StoreService::_AppBriefInfo> m_apps;
    QStringList m_openParameters;
};
