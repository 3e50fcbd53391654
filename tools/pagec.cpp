// pagec: compiles the page sources (assets/pages/pageNN.txt), the chart desk's dataset (the CSV
// files scenegen makes) and issue_facts.txt into one C++ source that defines the functions of
// assets/pages/compiled_pages.h. Runs at build time; same inputs, same bytes out.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/issue_facts.h"
#include "tools/page_markup.h"
#include "tools/quilltool_files.h"
#include "tools/scene_stats.h"

namespace {

// Pages are numbered 1 to PAGES. The emitted lookups check against PAGE_COUNT instead, so the two
// must agree or a lookup could run past the tables.
constexpr int PAGES = 20;
// Written in this order as the leading initialisers of FACTS, so the order has to follow the
// fields of IssueFacts.
constexpr const char* FACT_KEYS[] = {"issue_number", "release_date", "release_date_words",
                                     "sid_composer", "sid_replay_author"};

// All four paths are required; an empty one counts as not given.
struct Options {
    std::string facts, scene, pages, out;
};


int failWith(const std::string& message) {
    std::fprintf(stderr, "pagec: %s\n", message.c_str());
    return 1;
}

bool parseOptions(int argc, char** argv, Options& o) {
    // Takes the arguments as flag and value pairs in any order; a repeated flag keeps its last
    // value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        std::string* target = flag == "--facts" ? &o.facts : flag == "--scene" ? &o.scene
                              : flag == "--pages" ? &o.pages : flag == "--out" ? &o.out : nullptr;
        if (!target) return false;
        *target = argv[i + 1];
    }
    // argc includes the program name, so complete pairs make it odd: four pairs give 9. A flag
    // without a value makes it even and is refused here.
    return argc % 2 == 1 && !o.facts.empty() && !o.scene.empty() && !o.pages.empty()
           && !o.out.empty();
}

// A C string literal; octal escapes never swallow a following digit-like character the way hex
// escapes would, as they stop after three digits.
std::string literal(const std::string& bytes) {
    std::string s = "\"";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Question marks are escaped so that two in a row can never form a trigraph.
        if (b == '"' || b == '\\' || b == '?') {
            s += '\\';
            s += ch;
        } else if (b >= 32 && b < 127) {
            s += ch;
        } else {
            char esc[8];
            // Padded to three digits because a shorter escape would absorb a digit after it: byte
            // 1 followed by the text "2" must not read as one octal 12.
            std::snprintf(esc, sizeof esc, "\\%03o", b);
            s += esc;
        }
    }
    return s + "\"";
}

bool factsCode(const pagec::Variables& facts, std::string& code, std::string& error) {
    // Looks a fact up and leaves it in v as a finished literal in code page 437. A missing key and
    // an unmappable character each stop the build with the key in the message.
    auto value = [&](const std::string& key, std::string& v) {
        const auto it = facts.find(key);
        std::string bytes;
        if (it == facts.end()) return error = "issue facts lack '" + key + "'", false;
        if (!pagec::utf8ToCp437(it->second, bytes))
            return error = "issue fact '" + key + "' is not code page 437", false;
        v = literal(bytes);
        return true;
    };
    std::string v, titles, composers;
    code = "const IssueFacts FACTS = {";
    for (const char* key : FACT_KEYS) {
        if (!value(key, v)) return false;
        code += v + ", ";
    }
    // Titles and composers are gathered apart because FACTS holds them as two separate lists, each
    // in song order.
    for (int n = 1; n <= 4; ++n) {
        std::string t, c;
        if (!value("song" + std::to_string(n) + "_title", t)
            || !value("song" + std::to_string(n) + "_composer", c))
            return false;
        titles += t + ", ";
        composers += c + ", ";
    }
    code += "{" + titles + "}, {" + composers + "}};\n";
    return true;
}

std::string pageCode(int n, const std::vector<pagec::CompiledLine>& lines) {
    const std::string ones(pagec::PAGE_COLUMNS, '1');
    // A colour or face string of 80 ones, meaning default style throughout, refers to the shared
    // ONES array, which keeps plain lines short in the generated source.
    auto field = [&](const std::string& s) { return s == ones ? std::string("ONES") : literal(s); };
    std::string code = "const PageLine PAGE_" + std::to_string(n) + "[] = {\n";
    for (const pagec::CompiledLine& l : lines)
        code += "    {" + literal(l.text) + ", " + field(l.colours) + ", " + field(l.faces) + ", "
                + literal(l.rule) + "},\n";
    return code + "};\n";
}

bool compileAll(const Options& o, std::string& code, std::string& error) {
    std::string factsText, csv[4];
    pagec::Variables vars;
    // The order matches the arguments of parseScene below.
    const char* csvNames[4] = {"categories.csv", "groups.csv", "releases.csv", "archive.csv"};
    if (!tools::readSource(o.facts, factsText, error)) return false;
    if (!tools::parseIssueFacts(factsText, vars, error)) return error = o.facts + " " + error, false;
    for (int i = 0; i < 4; ++i)
        if (!tools::readSource(o.scene + "/" + csvNames[i], csv[i], error)) return false;
    pagec::SceneData scene;
    // The facts have to be parsed before this point, because the scene is read with their release
    // date.
    if (!pagec::parseScene(csv[0], csv[1], csv[2], csv[3], vars["release_date"], scene, error))
        return false;
    // Must come before the pages are compiled, since compilePage substitutes from this same map.
    pagec::addSceneVariables(scene, vars);
    // Holds scene by reference, which is sound because the function object does not outlive this
    // call.
    const pagec::TableSource tables = [&scene](const std::string& name, int firstRow,
                                               std::vector<std::string>& lines, std::string& why) {
        return pagec::sceneTable(scene, name, firstRow, lines, why);
    };
    // Entry 0 of both tables is a filler, so a page number is used as the index without
    // subtracting one.
    std::string facts, pagesCode, rowsTable = "const PageLine* const ROWS[] = {nullptr, ";
    std::string countTable = "const int COUNTS[] = {0, ";
    if (!factsCode(vars, facts, error)) return false;
    for (int n = 1; n <= PAGES; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "page%02d.txt", n);
        std::string source;
        std::vector<pagec::CompiledLine> lines;
        if (!tools::readSource(o.pages + "/" + name, source, error)) return false;
        if (!pagec::compilePage(source, vars, tables, lines, error))
            return error = std::string(name) + " " + error, false;
        pagesCode += pageCode(n, lines);
        rowsTable += "PAGE_" + std::to_string(n) + ", ";
        // The count takes in the margins and the end marker line.
        countTable += std::to_string(lines.size()) + ", ";
    }
    // The order matters: ONES precedes the page arrays that refer to it, and those precede ROWS,
    // which points at them.
    code = "// Made by pagec from the page sources, the chart dataset and the issue facts.\n"
           "#include \"assets/pages/compiled_pages.h\"\n\nnamespace assets {\nnamespace {\n\n"
           "const char ONES[] = " + literal(std::string(pagec::PAGE_COLUMNS, '1')) + ";\n\n"
           + pagesCode + rowsTable + "};\n" + countTable + "};\n" + facts
           + "\n}  // namespace\n\n"
             "const PageLine* pageRows(int page) {\n"
             "    return page >= 1 && page <= PAGE_COUNT ? ROWS[page] : nullptr;\n}\n\n"
             "int pageRowCount(int page) {\n"
             "    return page >= 1 && page <= PAGE_COUNT ? COUNTS[page] : 0;\n}\n\n"
             "const IssueFacts& issueFacts() { return FACTS; }\n\n}  // namespace assets\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o))
        return failWith("usage: pagec --facts FILE --scene DIR --pages DIR --out FILE.cpp");
    std::string code, error;
    if (!compileAll(o, code, error)) return failWith(error);
    // Opened only once the whole source exists in memory, so a compile error leaves an earlier
    // output file alone. Binary mode avoids newline translation.
    std::ofstream out(o.out, std::ios::binary);
    if (!(out << code)) return failWith("cannot write " + o.out);
    return 0;
}
