// Text tables: any bytes parse into a table (lines that cannot be read are reported), and formatting any
// text with the table's placeholders never fails.
#include "fuzz_support.h"
#include "localization/text_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Quorbel::TextTable table;
    std::vector<Quorbel::TextTableError> errors;
    Quorbel::ParseTextTable(std::string_view(reinterpret_cast<const char*>(data), size), table, &errors);
    for (const auto& [id, text] : table) {
        std::vector<std::string> args;
        for (int n : Quorbel::PlaceholdersOf(text)) {
            Fuzz::Require(n >= 0, "placeholders are numbers");
            if (args.size() < 4) args.push_back(id);
        }
        Quorbel::FormatText(text, args);
    }
    return 0;
}
