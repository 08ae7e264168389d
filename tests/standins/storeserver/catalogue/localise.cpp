/*
 * Turns values with texts in several languages into plain text for one language. Such a text is
 * recognised by its shape alone, so every function here first asks isLocalisedText() and treats
 * anything else as ordinary JSON. resolve() walks a whole value recursively, while text() and
 * allTexts() look only at the value they are given. No state is kept between calls.
 */
#include "localise.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kFallbackLanguage = QStringLiteral("en_US");
const QString kBase = QStringLiteral("{base}");

bool isLocaleName(const QString &key)
{
    // "zh_CN" matches, while "en" and "zh_Hans" do not. Being static, the pattern is built once.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}_[A-Z]{2}$"));
    return pattern.match(key).hasMatch();
}

// The object must not be empty, since the last step reads its first entry; isLocalisedText()
// ensures that for the callers. QJsonObject keeps its keys sorted, so "first" means first by key,
// not by place in the file.
QString choose(const QJsonObject &texts, const QString &language)
{
    if (texts.contains(language))
        return texts.value(language).toString();
    // Keeping the underscore makes whole language codes match: "zh_TW" looks for "zh_" and finds
    // "zh_CN", but not a three-letter code that starts with "zh".
    const QString prefix = language.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it.key().startsWith(prefix))
            return it.value().toString();
    }
    if (texts.contains(kFallbackLanguage))
        return texts.value(kFallbackLanguage).toString();
    return texts.begin().value().toString();
}

} // namespace

bool Localise::isLocalisedText(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject object = value.toObject();
    if (object.isEmpty())
        return false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One other key or a value that is no string makes it an ordinary object: {"en_US": "a",
        // "id": 1} is not a text.
        if (!isLocaleName(it.key()) || !it.value().isString())
            return false;
    }
    return true;
}

QString Localise::text(const QJsonValue &value, const QString &language)
{
    if (isLocalisedText(value))
        return choose(value.toObject(), language);
    // A value that is neither a text object nor a string, such as a number, gives an empty string.
    return value.toString();
}

QJsonValue Localise::resolve(const QJsonValue &value, const QString &language, const QString &baseAddress)
{
    if (value.isString()) {
        QString text = value.toString();
        return text.contains(kBase) ? text.replace(kBase, baseAddress) : text;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array[i] = resolve(array.at(i), language, baseAddress);
        return array;
    }
    if (!value.isObject())
        return value;
    // This test must come before the walk below, which would otherwise keep the texts of all
    // languages. The chosen text goes through resolve() again so that a "{base}" inside it is
    // replaced too.
    if (isLocalisedText(value))
        return resolve(choose(value.toObject(), language), language, baseAddress);
    QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = resolve(it.value(), language, baseAddress);
    return object;
}

QStringList Localise::allTexts(const QJsonValue &value)
{
    // Numbers, ordinary objects and absent values yield no texts, so search() can pass fields
    // unchecked.
    if (!isLocalisedText(value))
        return value.isString() ? QStringList{value.toString()} : QStringList();
    QStringList texts;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        texts.append(it.value().toString());
    return texts;
}
