#pragma once

// What the installed page's tests share: the card tests' world (the package
// daemon stand-in, the real status hub and model, DConfig in a folder of its
// own, the store-server stand-in), fixtures of installed packages written
// here, the page opened as the router opens it, and what it shows as text.
#include "../page/pagetest.h"

#include "cards/searchnoresultcard.h"
#include "controls/appmanagercarditem.h"
#include "controls/applicationtextlabel.h"
#include "controls/rightcontrolwidget.h"
#include "controls/scrollarea.h"
#include "page/appmanagercard.h"
#include "page/indexwidget.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTest>

#include <memory>

namespace Installed {

// An installed package: with a launcher entry it is listed under today's
// date, without one it is listed undated, after every dated entry (and by
// name among them in name order).
struct Package
{
    QString key;
    QString name;
    bool launcher = true;
};

// The daemon stand-in's fixture: every package installed at 1.0 and offered
// at the same version, so none has an update.
inline QString fixture(const QList<Package> &packages)
{
    QJsonArray installed;
    QJsonArray available;
    for (const Package &package : packages) {
        const QString bare = package.key.section(QLatin1Char(':'), 0, 0);
        const QJsonArray desktop{QStringLiteral("/usr/share/applications/%1.desktop").arg(bare)};
        QJsonObject entry{{"package", package.key}, {"version", "1.0"}, {"size", 4096}, {"channel", "main"}};
        if (package.launcher)
            entry.insert("desktopFiles", desktop);
        installed.append(entry);
        QJsonObject offered{{"package", package.key}, {"version", "1.0"},       {"downloadSize", 1048576},
                            {"installedSize", 4194304}, {"channel", "main"},
                            {"record", QJsonObject{{"name", package.name}, {"appid", 9000 + int(available.size())}}}};
        if (package.launcher)
            offered.insert("desktopFiles", desktop);
        available.append(offered);
    }
    const QJsonObject root{{"installed", installed}, {"available", available}};
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// The five applications of the layout and keyword cases, first `count` of them.
inline QList<Package> five(int count = 5)
{
    const QList<Package> all{{"org.example.atlas:1", "Atlas"},
                             {"org.example.brush:1", "Brush"},
                             {"org.example.compass:1", "Compass"},
                             {"net.beat.drum:1", "Drum"},
                             {"org.example.easel:1", "Easel"}};
    return all.mid(0, count);
}

// `count` numbered applications, "App 0001" (org.example.app0001:1) and on.
inline QList<Package> numbered(int count)
{
    QList<Package> all;
    for (int i = 1; i <= count; ++i) {
        const QString number = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        all.append({QStringLiteral("org.example.app%1:1").arg(number), QStringLiteral("App ") + number});
    }
    return all;
}

// The names of rows, in the order given.
inline QStringList names(const QList<AppManagerCardItem *> &rows)
{
    QStringList all;
    for (AppManagerCardItem *row : rows)
        all.append(row->nameLabel()->text());
    return all;
}

// Each laid-out row as "name@row,column", with "|" after it when it draws
// its separator, in the order the page shows them.
inline QString layout(const AppManagerCard &page)
{
    QStringList cells;
    for (AppManagerCardItem *row : page.shownRows()) {
        int gridRow = -1;
        int column = -1;
        int rowSpan = 0;
        int columnSpan = 0;
        const int index = page.grid()->indexOf(row);
        if (index >= 0)
            page.grid()->getItemPosition(index, &gridRow, &column, &rowSpan, &columnSpan);
        cells.append(QStringLiteral("%1@%2,%3%4")
                         .arg(row->nameLabel()->text())
                         .arg(gridRow)
                         .arg(column)
                         .arg(row->bottomLineState() == AppApplicationItem::Line ? "|" : ""));
    }
    return cells.join(QLatin1Char(' '));
}

// How many laid-out rows are visible and how many have their action area
// enabled, "visible/enabled".
inline QString actionAreas(const QList<AppManagerCardItem *> &rows)
{
    int enabled = 0;
    for (AppManagerCardItem *row : rows)
        enabled += row->rightControlWidget()->isEnabled() ? 1 : 0;
    return QStringLiteral("%1/%2").arg(rows.size()).arg(enabled);
}

// The page as the router makes and shows it, and what it reported.
class OpenedPage
{
public:
    explicit OpenedPage(const QSize &size = QSize(1000, 760))
        : page(std::make_unique<AppManagerCard>())
        , reports(page.get(), &PageItem::sigLoadComplete)
    {
        page->resize(size);
        page->show();
    }

    // setParam and onShow, then the reports until the page has loaded.
    bool open(int timeoutMs = 20000)
    {
        const qsizetype before = reports.size();
        page->setParam(QStringLiteral("tab/manager"));
        page->onShow();
        return waitForSuccess(before, timeoutMs);
    }

    // A LoadSuccess after the first `before` reports.
    bool waitForSuccess(qsizetype before, int timeoutMs = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                for (qsizetype i = before; i < reports.size(); ++i) {
                    if (reports.at(i).at(0).value<StoreService::LoadingState>() == StoreService::LoadSuccess)
                        return true;
                }
                return false;
            },
            timeoutMs);
    }

    // The states reported after the first `from`, "Loading LoadSuccess ...".
    QString states(qsizetype from = 0) const
    {
        QStringList all;
        for (qsizetype i = from; i < reports.size(); ++i)
            all.append(PageTest::stateName(reports.at(i).at(0).value<StoreService::LoadingState>()));
        return all.join(QLatin1Char(' '));
    }

    // The view shown: "normal", "saved page", "empty view" or "none".
    QString view() const
    {
        QWidget *shown = page->viewStack()->currentWidget();
        if (page->viewStack()->currentIndex() == 0)
            return QStringLiteral("normal");
        if (shown && shown == page->defaultContainer())
            return QStringLiteral("saved page");
        if (shown && shown == static_cast<QWidget *>(page->emptyView()))
            return QStringLiteral("empty view");
        return QStringLiteral("none");
    }

    std::unique_ptr<AppManagerCard> page;
    QSignalSpy reports;
};

// The card tests' world with fixtures of installed packages.
class InstalledWorld
{
public:
    bool start(QString &why) { return m_world.start(why); }

    // The daemon holds exactly `packages`; a full read has ended, whose
    // notice every open page heard.
    bool install(const QList<Package> &packages)
    {
        return m_world.loadOtherPackages(fixture(packages)) && fullRead();
    }
    // The catalogue's packages again (a Windows application among them).
    bool installCatalogue() { return m_world.restorePackages() && fullRead(); }

    bool fullRead()
    {
        HubFixtures::store()->clearAllData();
        HubFixtures::hub()->clear();
        QSignalSpy finished(SignalManagerSingleton::getInstance(),
                            &SignalManagerSingleton::getAllInstalledAppListFinish);
        CSingleton<LocalAppDataManagerObj>::getInstace()->getAllLocalAppData();
        return finished.wait(60000);
    }

    CardsWorld &world() { return m_world; }

private:
    CardsWorld m_world;
};

} // namespace Installed
