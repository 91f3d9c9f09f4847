// Record files (save.bin, data.bin, tracking.bin): any bytes decode to the record or raise RecordError, and a
// decoded record encodes and decodes to the same fields.
#include "backend/backend_records.h"
#include "backend/game_config.h"
#include "backend/record_io.h"
#include "fuzz_support.h"

namespace {
template <class T>
void RoundTrip(const std::vector<std::uint8_t>& bytes) {
    T record;
    try {
        record = Quorbel::ConvertByteArrayToSerializeObject<T>(bytes);
    } catch (const Engine::RecordFile::RecordError&) {
        return;
    }
    auto encoded =
        Engine::RecordFile::Encode(Quorbel::RecordTypeName<T>::Get(), Quorbel::detail::RecordFields(record));
    T again = Quorbel::ConvertByteArrayToSerializeObject<T>(encoded);
    Fuzz::Require(Engine::RecordFile::Encode(Quorbel::RecordTypeName<T>::Get(),
                                             Quorbel::detail::RecordFields(again)) == encoded,
                  "a decoded record encodes to the same bytes twice");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::QuietLog();
    std::vector<std::uint8_t> bytes(data, data + size);
    RoundTrip<Quorbel::GameConfig>(bytes);
    RoundTrip<std::vector<Quorbel::SDK::TrackingEvent>>(bytes);
    try {
        Engine::RecordFile::TypeName(bytes);
    } catch (const Engine::RecordFile::RecordError&) {
    }
    return 0;
}
