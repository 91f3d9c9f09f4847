#pragma once
// Record files and JSON bodies of the kit's records. Includes nlohmann/json.hpp: .cpp files only.

#include <filesystem>
#include <string>
#include <vector>

#include "backend/json_record.h"
#include "backend/kit_log.h"
#include "backend/utils.h"
#include "platform/storage/record_file.h"

namespace Quorbel {

// The type name stored in a record file: the record's own, or "List<...>" for a list of records.
template <class T>
struct RecordTypeName {
    static std::string Get() { return T::TYPE_NAME; }
};
template <class T>
struct RecordTypeName<std::vector<T>> {
    static std::string Get() { return "List<" + std::string(T::TYPE_NAME) + ">"; }
};

namespace detail {
template <class T>
nlohmann::ordered_json RecordFields(const T& data) {
    if constexpr (Json::detail::IsVector<T>::value) {
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        fields["items"] = Json::ToJsonValue(data);
        return fields;
    } else {
        return Json::ToJson(data);
    }
}
template <class T>
T RecordFromFields(const nlohmann::ordered_json& fields) {
    try {
        if constexpr (Json::detail::IsVector<T>::value) {
            T out;
            if (!fields.is_object() || !fields.contains("items")) {
                throw Engine::RecordFile::RecordError("list record without items");
            }
            Json::ReadJsonValue(fields["items"], out, "items");
            return out;
        } else {
            return Json::FromJson<T>(fields);
        }
    } catch (const Json::JsonError& e) {
        throw Engine::RecordFile::RecordError(e.what());
    }
}
}  // namespace detail

// UTF-8 bytes of the record's compact JSON form.
template <class T>
std::vector<std::uint8_t> GetBodyRawFromSerializeClass(const T& data) {
    std::string text = Json::ToJsonText(data);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Writes the record file `directoryPath`/`fileName` (the persistent-data folder when the folder is blank)
// by atomic replace. Logs and returns false on failure.
template <class T>
bool SaveFile(const T& data, const std::string& fileName, const std::string& directoryPath = "") {
    bool blank = directoryPath.find_first_not_of(" \t\r\n") == std::string::npos;
    std::string dir = blank ? Utils::PersistentDataPath() : directoryPath;
    std::string path = (std::filesystem::path(dir) / fileName).string();
    std::string error;
    try {
        auto bytes = Engine::RecordFile::Encode(RecordTypeName<T>::Get(), detail::RecordFields(data));
        if (Engine::RecordFile::WriteAtomic(path, bytes, &error)) return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    KitLog::Error(error, "[Exception Catched]");
    return false;
}

// Decodes a record from bytes. Throws Engine::RecordFile::RecordError on damaged bytes or another type.
template <class T>
T ConvertByteArrayToSerializeObject(const std::vector<std::uint8_t>& data) {
    return detail::RecordFromFields<T>(Engine::RecordFile::Decode(data, RecordTypeName<T>::Get()));
}

// Reads a record file by full path. Throws RecordError, naming the file, when it is missing, damaged, longer
// than a record file may be, or of another type.
template <class T>
T LoadFileFullPath(const std::string& dataPath) {
    std::string why;
    auto bytes = Engine::RecordFile::ReadRecord(dataPath, &why);
    if (!bytes) throw Engine::RecordFile::RecordError(why.empty() ? "cannot read " + dataPath : why);
    try {
        return ConvertByteArrayToSerializeObject<T>(*bytes);
    } catch (const Engine::RecordFile::RecordError& e) {
        throw Engine::RecordFile::RecordError(dataPath + ": " + e.what());
    }
}

// Reads a record file of the persistent-data folder; throws like LoadFileFullPath.
template <class T>
T LoadFile(const std::string& fileName) {
    return LoadFileFullPath<T>(Utils::PersistentPath(fileName));
}

namespace JsonHelper {
// Reads a top-level JSON array of records. Throws Json::JsonError when the text is not one.
template <class T>
std::vector<T> getJsonArray(const std::string& json) {
    std::string wrapped = "{ \"array\": " + json + "}";
    nlohmann::ordered_json j;
    try {
        j = Engine::JsonDepth::ParseOrdered(wrapped);
    } catch (const nlohmann::json::exception& e) {
        throw Json::JsonError(e.what());
    }
    const auto& arr = j["array"];
    if (!arr.is_array()) throw Json::JsonError("JSON text is not an array");
    std::vector<T> out;
    Json::ReadJsonValue(arr, out, "array");
    return out;
}

template <class T>
std::string getString(const std::vector<T>& array) {
    std::string out = "[";
    for (size_t i = 0; i < array.size(); ++i) {
        if (i) out += ",";
        out += Json::ToJsonText(array[i]);
    }
    return out + "]";
}
}  // namespace JsonHelper

}  // namespace Quorbel
