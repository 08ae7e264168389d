#pragma once

#include <QJsonValue>
#include <QString>

// The data files give a text in several languages as an object whose keys are all
// locale names ({"en_US": "...", "zh_CN": "..."}), and name the server itself as "{base}".
namespace Localise {

// `value` with every such object replaced by its text for `language` (the same language
// of another country next, then en_US, then the first) and "{base}" by `baseAddress`.
QJsonValue resolve(const QJsonValue &value, const QString &language, const QString &baseAddress);
// One text, resolved the same way; a plain string is returned as it is.
QString text(const QJsonValue &value, const QString &language);
// Every text of a value in every language, for searching.
QStringList allTexts(const QJsonValue &value);
bool isLocalisedText(const QJsonValue &value);

} // namespace Localise
