/*
 * Reads and writes the widget list as a JSON object with a "widgets" array. read checks the bytes,
 * parses them and passes each entry to instanceFrom; a single bad entry rejects the whole list, so
 * a caller does not take a partial list for the full one. write builds the entries with jsonOf,
 * whose keys and types have to match what instanceFrom demands. moveAside renames the file without
 * looking into it.
 */
#include "widgets/widgetinstancefile.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

#include <cstdio>

namespace {

using json = nlohmann::json;

// The file is small; anything larger is not ours.
constexpr qint64 maxFileBytes = 1024 * 1024;

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Null for a missing key and for a wrong type alike. The pointer leads into the given object and
// is valid as long as that is.
const json* member(const json& object, const char* key, json::value_t type) {
    const auto it = object.find(key);
    if (it == object.end() || it->type() != type)
        return nullptr;
    return &*it;
}

std::optional<QString> text(const json& object, const char* key) {
    const json* value = member(object, key, json::value_t::string);
    if (!value)
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<int> coordinate(const json& object, const char* key) {
    const auto it = object.find(key);
    // The parser stores 40 as unsigned and −40 as signed, so an exact type comparison through
    // member would refuse one of them. A value written as 40.0 is a float and is refused.
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    const auto value = it->get<std::int64_t>();
    // Both limits are themselves accepted, and values between them fit an int.
    if (value < -100000 || value > 100000)
        return std::nullopt;
    return int(value);
}

std::optional<WidgetInstance> instanceFrom(const json& object) {
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> id = text(object, "id");
    const std::optional<QString> kind = text(object, "kind");
    const std::optional<QString> family = text(object, "family");
    const json* position = member(object, "position", json::value_t::object);
    const auto app = object.find("app");
    // "app" has to be present even when no app is chosen: null means none, while a missing key
    // makes the entry invalid.
    if (!id || id->isEmpty() || !kind || !family || !position || app == object.end())
        return std::nullopt;
    const std::optional<WidgetFamily> parsedFamily = familyFromName(*family);
    const std::optional<int> x = coordinate(*position, "x");
    const std::optional<int> y = coordinate(*position, "y");
    if (!parsedFamily || !x || !y)
        return std::nullopt;
    SelectAppIntent configuration;
    if (!app->is_null()) {
        if (!app->is_object())
            return std::nullopt;
        const std::optional<QString> appID = text(*app, "id");
        const std::optional<QString> appName = text(*app, "name");
        if (!appID || !appName)
            return std::nullopt;
        configuration.app = WidgetAppEntity{.id = *appID, .name = *appName};
    }
    return WidgetInstance{.id = *id,
                          .kind = *kind,
                          .family = *parsedFamily,
                          .configuration = configuration,
                          .position = {*x, *y}};
}

json jsonOf(const WidgetInstance& instance) {
    json object = json::object();
    object["id"] = utf8(instance.id);
    object["kind"] = utf8(instance.kind);
    object["family"] = utf8(familyName(instance.family));
    // Null is written out because instanceFrom refuses an entry without the key. The braced pairs
    // become a JSON object, since each begins with a string.
    object["app"] = instance.configuration.app ? json{{"id", utf8(instance.configuration.app->id)},
                                                      {"name", utf8(instance.configuration.app->name)}}
                                               : json(nullptr);
    object["position"] = json{{"x", instance.position.x()}, {"y", instance.position.y()}};
    return object;
}

} // namespace

namespace WidgetInstanceFile {

QString path() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pennyloft/widgets.json"));
}

std::optional<QList<WidgetInstance>> read(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QList<WidgetInstance>();
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte past the limit: a file of exactly 1,048,576 bytes passes, and a larger one
    // shows itself without being read whole.
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        return std::nullopt;
    // With exceptions turned off, a syntax error or an empty file gives a discarded value, which
    // the next check turns away as not an object.
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    const json* widgets = member(document, "widgets", json::value_t::array);
    if (!widgets)
        return std::nullopt;
    QList<WidgetInstance> instances;
    QSet<QString> ids;
    for (const json& entry : *widgets) {
        std::optional<WidgetInstance> instance = instanceFrom(entry);
        // A repeated id is refused because the host finds its windows by id.
        if (!instance || ids.contains(instance->id))
            return std::nullopt;
        ids.insert(instance->id);
        instances.append(std::move(*instance));
    }
    return instances;
}

bool write(const QList<WidgetInstance>& instances, const QString& path) {
    json widgets = json::array();
    for (const WidgetInstance& instance : instances)
        widgets.push_back(jsonOf(instance));
    const std::string bytes = json{{"widgets", widgets}}.dump(2) + '\n';
    if (!PrivateFiles::makeFolder(QFileInfo(path).absolutePath()))
        return false;
    // Writes to a temporary file that takes the place of the old one on commit, so returning early
    // leaves the old list untouched. The permissions are set before any content is written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(PrivateFiles::fileMode))
        return false;
    // The result needs no check here: QSaveFile remembers a failed write and commit then returns
    // false.
    file.write(bytes.data(), qint64(bytes.size()));
    return file.commit();
}

std::optional<QString> moveAside(const QString& path) {
    const QString aside = path + QStringLiteral(".unreadable");
    // The C function replaces an existing target, whereas QFile::rename would refuse to.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return std::nullopt;
    return aside;
}

} // namespace WidgetInstanceFile
