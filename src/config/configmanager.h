#pragma once

#include "common/csingleton.h"

#include <QObject>
#include <QString>

#include <memory>

class QSettings;

// The per-user INI file "wareloft-config.conf" and the page copies, both in
// the application config folder. Created on the first getInstance() (safe
// from any thread) and kept for the process.
class ConfigManager : public QObject
{
    Q_OBJECT

public:
    static ConfigManager *getInstance();
    ~ConfigManager() override;

    QSettings *getSettings() const;
    // The INI file's full path; creates the folder when missing.
    static QString getWinInfoConfigPath();
    // "<config>/[<subDir>/]<name>.json", the sub-folder created when missing.
    // Every "/" of the name is a further folder level, which is not created.
    // Name and sub-folder come from outside (addresses, links): empty for a
    // name the page address rule refuses (PageAddress::isSafe); each level
    // and the sub-folder are encoded into plain file-name components that
    // cannot leave the config folder; empty too for a name with an empty,
    // "." or ".." level, or when the result would still lie outside it.
    static QString getPageJsonPath(const QString &name, const QString &subDir);

    // One file-name component for `text`: no "/", no NUL, no leading ".",
    // at most kMaxComponentLength bytes; distinct texts stay distinct. A
    // text too long is cut and marked with "~" and the SHA-1 of the whole
    // text; "~" appears nowhere else.
    static QString encodePathComponent(const QString &text);
    static constexpr int kMaxComponentLength = 200;

private:
    friend class CSingleton<ConfigManager>;
    explicit ConfigManager(QObject *parent = nullptr);

    std::unique_ptr<QSettings> m_settings;
};
