// The page markup: turns an author's page source (UTF-8 text with inline colour, face and
// character escapes, and @-directives for rules, alignment, banners and generated tables) into the
// four strings per line that the content store holds. Used by pagec at build time, by quilltool
// and by the tests; pure functions over strings, no file access.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pagec {

constexpr int PAGE_COLUMNS = 80;
constexpr int MAX_PAGE_LINES = 4999;  // the end marker must sit in a row the decoder reads
// Lines without text at the top and the foot of every page. The text window cuts into the rows at
// its edges: at the top of a page into its first two lines, at the end into one of its last two
// (which one depends on the pixel offset the scrolling left). Text kept off them is seen whole.
constexpr int MARGIN_LINES = 2;

// One compiled page line: CP437 text, 80 colour characters, 80 face characters, rule number.
struct CompiledLine {
    std::string text;
    std::string colours;
    std::string faces;
    std::string rule;
};

// key -> value substitutions for {$key}; values are UTF-8.
using Variables = std::map<std::string, std::string>;

// Supplies the markup lines of the generated table NAME, whose first printed line lands on page
// row firstRow (tables that point the reader to their own parts need it); false (with a reason)
// if unknown.
using TableSource = std::function<bool(const std::string& name, int firstRow,
                                       std::vector<std::string>& lines, std::string& why)>;

// Compiles one page source. The result starts with MARGIN_LINES empty lines, ends with at least
// as many lines without text (empty lines are added when the source does not end so), then the
// end marker. False with "LINE: reason" in error on the first fault (unknown escape, character
// outside code page 437, line past 80 columns, page too long, text starting with the marker).
bool compilePage(const std::string& source, const Variables& variables, const TableSource& tables,
                 std::vector<CompiledLine>& page, std::string& error);

// UTF-8 to code page 437, one byte per character; false at the first character CP437 lacks
// (control characters included) or at malformed UTF-8.
bool utf8ToCp437(const std::string& utf8, std::string& cp437);

// Code page 437 to UTF-8 (bytes below 32 and 127 map to themselves).
std::string cp437ToUtf8(const std::string& cp437);

// Parses "key: value" lines ('#' comments and blank lines skipped); false naming the bad line.

}  // namespace pagec
