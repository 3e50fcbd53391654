// Reading the issue's facts file.
#include "tools/issue_facts.h"

#include <fstream>
#include <sstream>

namespace tools {

bool parseIssueFacts(const std::string& text, IssueFacts& facts, std::string& error) {
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (parseIssueFacts(text.str(), facts, error)) return true;
    error = path + " " + error;
    return false;
}

}  // namespace tools
