// The issue's facts (assets/issue_facts.txt) for the build-time tools that repeat them: the page
// compiler, the tune packer and the song writer all read the one file through this.
#pragma once
#include <map>
#include <string>

namespace tools {

using IssueFacts = std::map<std::string, std::string>;

// "key: value" lines; blank lines and lines starting with # are skipped; a value runs to the end
// of its line. False, with error "line N: ...", at the first other line.
bool parseIssueFacts(const std::string& text, IssueFacts& facts, std::string& error);

// Reads and parses the file; false with an error naming the file.
bool readIssueFacts(const std::string& path, IssueFacts& facts, std::string& error);

}  // namespace tools
