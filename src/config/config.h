#pragma once

#include <QString>
#include <QStringList>

// The account-service login the tester's login file asks for.
struct LoginConfig
{
    QString clientId;   // lowercase hexadecimal, like the built-in ids
    QStringList scopes; // split at ",", empty parts kept
    QString address;    // the account web service's base address
};

// Where the client finds its server and keeps its caches.
class Config
{
public:
    Config() = delete;

    static constexpr char kDefaultServerAddress[] = "https://store-api.orvane.com";
    static constexpr char kCommunityDevAddress[] = "https://developer.orvane.org";
    static constexpr char kDevAddress[] = "https://developer.orvane.com";

    // The services file's address when it has one, else the built-in one.
    static QString getServerAddress();
    // The developer portal of this edition.
    static QString getWareloftDevAddress();
    // Per-user cache folders, created when missing (a failure is logged and
    // the path returned anyway).
    static QString getImageResourceDownloadPath();
    static QString getEmojiResourcesPath();
};
