#pragma once

#include <QString>

struct LoginConfig;

// The Utils helpers of the configuration files below the client's system
// and user config folders.
namespace Utils {

bool checkServicesConfigFile(QString &address);
bool checkOpenUrlDebug();
bool checkLoginConfigFile(LoginConfig &config);

} // namespace Utils
