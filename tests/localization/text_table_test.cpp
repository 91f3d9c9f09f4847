/*
 * Checks parsing, placeholder search and formatting on short literals, without an engine or asset
 * files. The parser cases compare the whole table and the number of errors; a separate test looks
 * inside one error.
 */
#include "localization/text_table.h"

#include <gtest/gtest.h>

namespace Quorbel {
namespace {

TEST(TextTable, ReadsTheFileFormat) {
    // In the file texts a doubled backslash is a single one. The byte-order mark is a separate
    // literal because A is a hex digit and would be read into the last escape.
    struct Case {
        const char* name;
        const char* file;
        TextTable table;
        int errors;
    } cases[] = {
        {"plain entries", "UI_NEXT|Next\nUI_SHOP|Shop\n", {{"UI_NEXT", "Next"}, {"UI_SHOP", "Shop"}}, 0},
        {"backslash n is a line break", "A|one\\ntwo", {{"A", "one\ntwo"}}, 0},
        {"a backslash alone stays", "A|c:\\path\\", {{"A", "c:\\path\\"}}, 0},
        {"text ends at the second bar", "A|shown|not shown|nor this", {{"A", "shown"}}, 0},
        {"the first line wins, the repeat is reported", "A|first\nA|second", {{"A", "first"}}, 1},
        {"carriage returns are kept", "A|one\r\nB|two\r\n", {{"A", "one\r"}, {"B", "two\r"}}, 0},
        {"blank lines are skipped", "\n   \n\t\nA|a\n\n", {{"A", "a"}}, 0},
        {"a line without a bar is reported and skipped", "A|a\njust words\nB|b", {{"A", "a"}, {"B", "b"}}, 1},
        {"an empty text is an entry", "A|", {{"A", ""}}, 0},
        {"the identifier is kept as written", " A |x", {{" A ", "x"}}, 0},
        {"a byte-order mark does not stick to the first key",
         "\xEF\xBB\xBF"
         "A|a",
         {{"A", "a"}},
         0},
        {"UTF-8 texts",
         "UI_LEVEL|第{0}关\nAR|المستوى {0}",
         {{"UI_LEVEL", "第{0}关"}, {"AR", "المستوى {0}"}},
         0},
    };
    for (const auto& c : cases) {
        // Starts with an entry no case expects, so a parser that added to the table instead of
        // replacing it would fail.
        TextTable table{{"OLD", "entry"}};
        std::vector<TextTableError> errors;
        ParseTextTable(c.file, table, &errors);
        EXPECT_EQ(table, c.table) << c.name;
        EXPECT_EQ(static_cast<int>(errors.size()), c.errors) << c.name;
    }
}

TEST(TextTable, ReportsTheLineOfABadEntry) {
    TextTable table;
    std::vector<TextTableError> errors;
    ParseTextTable("A|a\nB|b\nno bar here\n", table, &errors);
    ASSERT_EQ(errors.size(), 1u);
    // Lines count from 1, and without a bar the whole line is the identifier.
    EXPECT_EQ(errors[0].lineNumber, 3);
    EXPECT_EQ(errors[0].identifier, "no bar here");
    EXPECT_FALSE(errors[0].message.empty());
}

TEST(TextTable, FindsPlaceholders) {
    struct Case {
        const char* text;
        // Numbers come back ascending and without repeats: {1}, {0}, {1} gives 0 and 1. A format
        // such as :N0 is ignored.
        std::vector<int> placeholders;
    } cases[] = {
        {"Level", {}},         {"Level {0}", {0}}, {"{1} and {0} and {1}", {0, 1}},
        {"{0:N0} coins", {0}}, {"{x} {} {12", {}}, {"第{0}关", {0}},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceholdersOf(c.text), c.placeholders) << c.text;
}

TEST(TextTable, FormatsPlaceholdersWithTheirValues) {
    // Two values, so {2} is out of range and stays as written, while {1}{0}{1} joins 3, 12 and 3
    // into 3123.
    const std::vector<std::string> args = {"12", "3"};
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {
        {"Make {0} in {1} steps!", "Make 12 in 3 steps!"},
        {"{1}{0}{1}", "3123"},
        {"第{0}关", "第12关"},
        {"{2} stays, {x} too, {0", "{2} stays, {x} too, {0"},
        {"{{0}} is literal", "{0} is literal"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatText(c.format, args), c.text) << c.format;
}

}  // namespace
}  // namespace Quorbel
