// Reading the issue's facts file.
#include "tools/issue_facts.h"

#include <sstream>

#include "tools/quilltool_files.h"

namespace tools {

// Adds to what facts already holds: a repeated key keeps its last value, and entries read before a
// bad line stay stored.
bool parseIssueFacts(const std::string& text, IssueFacts& facts, std::string& error) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first ": " splits, so "title: A: B" gives the value "A: B", while "title:" without a
        // space after it is an error.
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || colon == 0) {
            error = "line " + std::to_string(number) + ": expected 'key: value'";
            return false;
        }
        facts[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return true;
}

bool readIssueFacts(const std::string& path, IssueFacts& facts, std::string& error) {
    std::string text;
    if (!readSource(path, text, error)) return false;
    if (parseIssueFacts(text, facts, error)) return true;
    // Parser errors name only the line, so the path goes in front.
    error = path + " " + error;
    return false;
}

}  // namespace tools
