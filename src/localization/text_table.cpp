/*
 * Reads a language's text file into a table and fills numbered placeholders in texts.
 * ParseTextTable walks the content once, line by line, collecting problems instead of stopping at
 * them. PlaceholdersOf and FormatText each scan a text for braces on their own and share no state.
 */
#include "localization/text_table.h"

#include <algorithm>

#include "platform/text/utf8.h"

namespace Quorbel {

void ParseTextTable(std::string_view content, TextTable& table, std::vector<TextTableError>* errors) {
    table.clear();
    // A byte-order mark would otherwise glue itself to the first identifier.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    int lineNumber = 0;
    size_t start = 0;
    while (start <= content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = content.substr(start, end - start);
        ++lineNumber;
        if (!Engine::Text::IsBlank(line)) {
            const size_t bar = line.find('|');
            if (bar == std::string_view::npos) {
                if (errors)
                    errors->push_back({lineNumber, std::string(line), "the line has no '|' and no text"});
            } else {
                const std::string_view id = line.substr(0, bar);
                std::string_view raw = line.substr(bar + 1);
                const size_t second = raw.find('|');
                // For the line "A|x|note", raw starts as "x|note" and is cut to "x".
                if (second != std::string_view::npos) raw = raw.substr(0, second);
                if (table.find(id) != table.end()) {
                    // The first line of an identifier stands; a later one is dead text a translator may be
                    // editing in vain.
                    if (errors)
                        errors->push_back(
                            {lineNumber, std::string(id), "given again: the first line stands"});
                } else {
                    std::string text;
                    text.reserve(raw.size());
                    for (size_t i = 0; i < raw.size(); ++i) {
                        // The length test comes before the look at the next character, so a
                        // backslash at the very end is copied as it is. So is a backslash before
                        // any character other than "n".
                        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                            text.push_back('\n');
                            ++i;
                        } else {
                            text.push_back(raw[i]);
                        }
                    }
                    table.emplace(std::string(id), std::move(text));
                }
            }
        }
        // The last line needs no line feed: in "A|x\nB|y" the first pass ends at 3 and the second
        // at 7, the size, where the loop stops.
        if (end == content.size()) break;
        start = end + 1;
    }
}

std::vector<int> PlaceholdersOf(std::string_view text) {
    std::vector<int> found;
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        size_t i = open + 1;
        int number = 0;
        bool digits = false;
        // The limit keeps the number from overflowing: it can reach 9999 at most. For "{12345}"
        // the scan stops at 1234 with "5" next, so nothing is recorded.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 1000) {
            number = number * 10 + (text[i] - '0');
            digits = true;
            ++i;
        }
        // A colon ends the number too, so "{0:N2}" counts as 0 here, while FormatText fills only
        // the plain "{0}".
        if (digits && i < text.size() && (text[i] == '}' || text[i] == ':')) found.push_back(number);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::string FormatText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and is not
        // filled.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t number = 0;
            // At most four digits are read. With "Lv {0}" and the value "7", i is 3 and j stops at
            // 5 on the closing brace; the output becomes "Lv 7" and i jumps to 5.
            while (j < format.size() && j - i <= 4 && format[j] >= '0' && format[j] <= '9')
                number = number * 10 + static_cast<size_t>(format[j++] - '0');
            if (j > i + 1 && j < format.size() && format[j] == '}' && number < args.size()) {
                out += args[number];
                i = j;
                continue;
            }
        }
        // For a placeholder that cannot be filled only the opening brace is copied here; its
        // digits and closing brace follow as ordinary characters.
        out += c;
    }
    return out;
}

}  // namespace Quorbel
