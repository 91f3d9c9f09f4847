#pragma once
// JSON forms of the kit's plain records.
//
// A record lists its fields once, in declaration order, through a member template
//     template <class V> void VisitFields(V& v) { v("name", name); ... }
// and these helpers turn it into the compact JSON object the backend expects (keys in that order, no
// whitespace) and back. Reading ignores unknown keys and leaves absent (or null) keys at the value the
// record's construction gave; a key holding a value of the wrong kind raises JsonError.
//
// This header pulls in nlohmann/json.hpp: include it from .cpp files only.

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/json_depth.h"

namespace Quorbel::Json {

using nlohmann::ordered_json;

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
struct Probe {
    template <class F>
    void operator()(const char*, F&) {}
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::Probe& p) {
    t.VisitFields(p);
};

template <class T>
ordered_json ToJsonValue(const T& value);
template <class T>
void ReadJsonValue(const ordered_json& j, T& out, const char* name);

namespace detail {
struct Writer {
    ordered_json& out;
    template <class F>
    void operator()(const char* name, F& field) {
        out[name] = ToJsonValue(field);
    }
};
struct Reader {
    const ordered_json& in;
    template <class F>
    void operator()(const char* name, F& field) {
        auto it = in.find(name);
        if (it == in.end() || it->is_null()) return;
        ReadJsonValue(*it, field, name);
    }
};
[[noreturn]] inline void WrongKind(const char* name, const char* want) {
    throw JsonError(std::string("field \"") + name + "\" is not " + want);
}
}  // namespace detail

template <class T>
ordered_json ToJsonValue(const T& value) {
    if constexpr (Record<T>) {
        ordered_json out = ordered_json::object();
        detail::Writer w{out};
        const_cast<T&>(value).VisitFields(w);
        return out;
    } else if constexpr (detail::IsVector<T>::value) {
        ordered_json out = ordered_json::array();
        for (const auto& e : value) out.push_back(ToJsonValue(e));
        return out;
    } else {
        return ordered_json(value);
    }
}

template <class T>
void ReadJsonValue(const ordered_json& j, T& out, const char* name) {
    if constexpr (Record<T>) {
        if (!j.is_object()) detail::WrongKind(name, "an object");
        detail::Reader r{j};
        out.VisitFields(r);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!j.is_array()) detail::WrongKind(name, "an array");
        out.clear();
        out.reserve(j.size());
        for (const auto& e : j) {
            typename T::value_type v{};
            if (!e.is_null()) ReadJsonValue(e, v, name);
            out.push_back(std::move(v));
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) detail::WrongKind(name, "a string");
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) detail::WrongKind(name, "a boolean");
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        // A number the field cannot hold is the wrong kind too (converting it would be undefined or would
        // silently wrap into another value).
        if (!j.is_number()) detail::WrongKind(name, "a number");
        using Limits = std::numeric_limits<T>;
        if (j.is_number_float()) {
            double d = j.get<double>();
            if (!(d > static_cast<double>(Limits::min()) - 1.0 &&
                  d < static_cast<double>(Limits::max()) + 1.0))
                detail::WrongKind(name, "a number in the field's range");
            out = static_cast<T>(d);
        } else if (j.is_number_unsigned()) {
            auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(Limits::max()))
                detail::WrongKind(name, "a number in the field's range");
            out = static_cast<T>(u);
        } else {
            auto i = j.get<std::int64_t>();
            if ((Limits::is_signed && i < static_cast<std::int64_t>(Limits::min())) ||
                (!Limits::is_signed && i < 0) ||
                (i > 0 && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(Limits::max())))
                detail::WrongKind(name, "a number in the field's range");
            out = static_cast<T>(i);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) detail::WrongKind(name, "a number");
        double d = j.get<double>();
        if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            detail::WrongKind(name, "a number in the field's range");
        out = static_cast<T>(d);
    } else {
        static_assert(sizeof(T) == 0, "unsupported field type");
    }
}

// The record as a JSON object value.
template <Record T>
ordered_json ToJson(const T& record) {
    return ToJsonValue(record);
}

// The record's compact JSON text.
template <Record T>
std::string ToJsonText(const T& record) {
    return ToJsonValue(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Fills a record from a JSON object value.
template <Record T>
T FromJson(const ordered_json& j) {
    T record{};
    ReadJsonValue(j, record, "(record)");
    return record;
}

// Parses JSON text into a record. Throws JsonError on text that is not a JSON object of the record.
template <Record T>
T FromJsonText(std::string_view text) {
    ordered_json j;
    try {
        j = Engine::JsonDepth::ParseOrdered(text);
    } catch (const nlohmann::json::exception& e) {
        throw JsonError(e.what());
    }
    if (!j.is_object()) throw JsonError("JSON text is not an object");
    return FromJson<T>(j);
}

}  // namespace Quorbel::Json
