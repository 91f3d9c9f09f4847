#include "platform/storage/json_depth.h"

#include <nlohmann/json.hpp>

namespace Engine::JsonDepth {

namespace {

// The library's own tree builder, refusing to open a level beyond the bound. Returning false from a start
// event makes the reader stop at once, before it descends any further.
template <class J>
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<J> {
    using Base = nlohmann::detail::json_sax_dom_parser<J>;

public:
    BoundedBuilder(J& root, int maxDepth) : Base(root, true), maxDepth_(maxDepth) {}

    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    bool tooDeep() const { return tooDeep_; }

private:
    bool Enter() {
        if (++depth_ > maxDepth_) tooDeep_ = true;
        return !tooDeep_;
    }
    int maxDepth_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

template <class J, class Run>
J Build(int maxDepth, Run run) {
    J out;
    BoundedBuilder<J> builder(out, maxDepth);
    bool ok = run(builder);
    if (builder.tooDeep())
        throw nlohmann::json::parse_error::create(
            113, 0, "nested deeper than " + std::to_string(maxDepth) + " levels", nullptr);
    // Any other failure has thrown already (the builder reports errors by exception); a stop without one
    // would be a reader fault, reported the same way rather than returning half a document.
    if (!ok || out.is_discarded())
        throw nlohmann::json::parse_error::create(101, 0, "incomplete document", nullptr);
    return out;
}

template <class J>
J ParseText(std::string_view text, int maxDepth) {
    return Build<J>(maxDepth, [&](BoundedBuilder<J>& b) {
        return J::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
    });
}

}  // namespace

nlohmann::json Parse(std::string_view text, int maxDepth) {
    return ParseText<nlohmann::json>(text, maxDepth);
}

nlohmann::ordered_json ParseOrdered(std::string_view text, int maxDepth) {
    return ParseText<nlohmann::ordered_json>(text, maxDepth);
}

nlohmann::ordered_json FromCbor(std::span<const std::uint8_t> bytes, int maxDepth) {
    using J = nlohmann::ordered_json;
    return Build<J>(maxDepth, [&](BoundedBuilder<J>& b) {
        return J::sax_parse(bytes.begin(), bytes.end(), &b, nlohmann::json::input_format_t::cbor, true);
    });
}

}  // namespace Engine::JsonDepth
