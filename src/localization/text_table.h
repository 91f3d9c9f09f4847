#pragma once
// The text table of one language: identifier → text, read from a "Localizations/XX.txt" file.
//
// One entry a line, lines split at line feeds only (a carriage return stays at the end of its text). The part
// before the first "|" is the identifier, the part up to the second "|" the text; anything after a second
// "|" is ignored. The two characters "\n" in a text become a line break. Empty and blank lines are skipped;
// a line without "|" is reported and skipped. When an identifier repeats, its first line wins.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quorbel {

using TextTable = std::map<std::string, std::string, std::less<>>;

struct TextTableError {
    int lineNumber = 0;
    std::string identifier;  // the whole line when it has no "|"
    std::string message;
};

// Parses `content` into `table` (cleared first). Problems are appended to `errors` when given.
void ParseTextTable(std::string_view content, TextTable& table,
                    std::vector<TextTableError>* errors = nullptr);

// The "{0}", "{1}", ... placeholders a text uses, sorted and without repeats, as the numbers inside.
std::vector<int> PlaceholdersOf(std::string_view text);

// Fills "{0}", "{1}", ... with the given values ("{{" and "}}" stand for single braces). A placeholder
// without a value is kept as written, so a short argument list shows up on screen instead of failing.
std::string FormatText(std::string_view format, const std::vector<std::string>& args);

}  // namespace Quorbel
