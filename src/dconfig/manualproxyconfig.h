#pragma once

#include <QMetaType>
#include <QNetworkProxy>
#include <QObject>

class GSettingsObject;

enum ManualProxyType { http = 0, https = 1, ftp = 2, socks = 3 };
Q_DECLARE_METATYPE(ManualProxyType)

// One kind of manual desktop proxy, followed in its GSettings schema. Valid
// when it has a host and a non-zero port and, when it uses authentication, a
// user name and a password.
class ManualProxyConfig : public QObject
{
    Q_OBJECT

public:
    ManualProxyConfig(ManualProxyType proxyType, QObject *parent = nullptr);

    static QString schemaId(ManualProxyType proxyType);

    ManualProxyType proxyType() const { return m_proxyType; }
    bool isValid() const { return m_isValid; }
    bool useAuthentication() const { return m_useAuthentication; }
    // The held proxy when valid, else a default-constructed one.
    QNetworkProxy networkProxy() const;

Q_SIGNALS:
    void sigManualProxyConfigChanged(ManualProxyType proxyType);

private Q_SLOTS:
    void slotGSettingsValueChanged(const QString &key);

private:
    ManualProxyType m_proxyType;
    GSettingsObject *m_settings = nullptr;
    QNetworkProxy m_proxy;
    bool m_isValid = false;
    bool m_useAuthentication = false;
};
