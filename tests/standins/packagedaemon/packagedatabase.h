#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// A package the machine has installed.
struct InstalledPackage
{
    QString key; // "name:format"
    QString version;
    qint64 size = 0; // installed size in bytes
    QStringList desktopFiles;
    QString channel;
};

// A package the store offers, with the application record the daemon hands out for it.
struct StorePackage
{
    QString key;
    QString version;
    qint64 downloadSize = 0;
    qint64 installedSize = 0;
    QStringList desktopFiles;
    QString channel;
    QJsonObject record;
};

// The stand-in daemon's view of the machine and the store, with the daemon's reply texts.
class PackageDatabase
{
public:
    // A small machine with a few installed packages, one of them updatable.
    static PackageDatabase builtIn();
    // Reads a fixture (see README.md); false and an error text when it is not usable.
    static bool fromJson(const QByteArray &json, PackageDatabase *database, QString *error);

    bool isInstalled(const QString &key) const;
    InstalledPackage installed(const QString &key) const;
    const StorePackage *storePackage(const QString &key) const;
    void install(const InstalledPackage &package);
    void remove(const QString &key);

    // "{key version size [desktop files]}" or empty when the package is not installed.
    QString localPackageInfo(const QString &key) const;
    QStringList desktopFiles(const QString &key) const;
    // "{key version size channel [desktop files]}" per installed package.
    QStringList localPackageList() const;
    // Store records of the installed packages that the store offers.
    QStringList onTheShelvesRecords() const;
    // Store records of the given packages, those the store does not offer left out.
    QStringList latestRecords(const QStringList &keys) const;
    // Store records of installed packages whose offered version differs from the installed one.
    QStringList updatableRecords() const;
    // CPU, board and GPU JSON texts and the disk serial.
    QStringList hardwareList() const;

    QStringList historyTexts() const;
    void addHistory(const QJsonObject &entry);
    void clearHistory(const QStringList &keys);

    QList<QJsonObject> interruptedOperations; // PackageOperation objects of the fixture
    QJsonObject hardware;
    bool quillonSupported = true;
    int qsMainBoard = 0;
    QString agreeState = QStringLiteral("1");
    QString agreeVersion = QStringLiteral("1.0|1.0");
    QStringList wineAutoStart;
    QMap<QString, QString> config;

private:
    QMap<QString, InstalledPackage> m_installed;
    QMap<QString, StorePackage> m_store;
    QList<QJsonObject> m_history;
};

// "name:format" of a record's package_name and pkgInstallMode.
QString packageKeyOf(const QJsonObject &record);
QString compactJson(const QJsonObject &object);
