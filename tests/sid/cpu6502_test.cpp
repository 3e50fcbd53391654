// The 6502 interpreter against per-instruction vectors recorded from a real chip, and the places
// where it differs from the chip on purpose.
#include "sid/cpu6502.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sid/psid_player.h"

namespace {

// ---------------------------------------------------------------------------------------------
// A JSON reader just big enough for the vector file: objects, arrays, strings, whole numbers.

struct Json {
    // Says which of the members below holds the value; the others keep their defaults.
    enum Kind { NUMBER, STRING, ARRAY, OBJECT } kind = NUMBER;
    long number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // A missing key throws from at(), so a vector without an expected field stops the test instead
    // of being read as zero.
    const Json& operator[](const std::string& key) const { return fields.at(key); }
};

// A recursive descent reader: value() picks list(), object() or string() by the next character,
// and those call value() again for what they contain. They share pos_, which only moves forward,
// and a false from any of them passes straight up to read().
class JsonReader {
public:
    // Only a reference is kept, so the string must outlive the reader.
    explicit JsonReader(const std::string& s) : s_(s) {}

    // White space may follow the value, but anything else left over makes the whole read fail.
    bool read(Json& out) { return value(out) && (skipSpace(), pos_ == s_.size()); }

private:
    void skipSpace() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    }
    // On a mismatch the character stays unread for the next attempt, though white space before it
    // is already consumed.
    bool take(char c) {
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == c) return ++pos_, true;
        return false;
    }
    // There are no escapes: the text ends at the next quote, and a backslash is kept as an
    // ordinary character.
    bool string(std::string& out) {
        if (!take('"')) return false;
        size_t end = s_.find('"', pos_);
        if (end == std::string::npos) return false;
        out = s_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    // Expects a fresh Json, since list() appends to whatever items are there. Numbers are digits
    // only: a minus sign or a word such as null fails at once, while 1.5 reads as 1 and leaves the
    // point for the caller to reject.
    bool value(Json& out) {
        skipSpace();
        if (pos_ >= s_.size()) return false;
        char c = s_[pos_];
        if (c == '"') return out.kind = Json::STRING, string(out.text);
        if (c == '[') return out.kind = Json::ARRAY, list(out);
        if (c == '{') return out.kind = Json::OBJECT, object(out);
        out.kind = Json::NUMBER;
        size_t start = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (pos_ == start) return false;
        out.number = std::stol(s_.substr(start, pos_ - start));
        return true;
    }
    bool list(Json& out) {
        take('[');
        // The empty array is handled first, because value() would fail on the closing bracket.
        if (take(']')) return true;
        do {
            out.items.emplace_back();
            if (!value(out.items.back())) return false;
        } while (take(','));
        return take(']');
    }
    bool object(Json& out) {
        take('{');
        if (take('}')) return true;
        do {
            std::string key;
            // The order matters: the key must be read before fields[key] creates its entry. A
            // repeated key reads into the same entry again.
            if (!string(key) || !take(':') || !value(out.fields[key])) return false;
        } while (take(','));
        return take('}');
    }

    const std::string& s_;
    size_t pos_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Running one vector.

struct State {
    // Registers are wider than on the chip, so mismatches() can compare and print them all as
    // plain numbers. The RAM map holds just the addresses the vector lists.
    unsigned pc, s, a, x, y, p;
    std::map<unsigned, unsigned> ram;
};

State stateOf(const Json& j) {
    State st{static_cast<unsigned>(j["pc"].number), static_cast<unsigned>(j["s"].number),
             static_cast<unsigned>(j["a"].number),  static_cast<unsigned>(j["x"].number),
             static_cast<unsigned>(j["y"].number),  static_cast<unsigned>(j["p"].number),
             {}};
    // Each item is an address and value pair, so [4096, 105] puts 0x69 at 0x1000.
    for (const Json& pair : j["ram"].items)
        st.ram[static_cast<unsigned>(pair.items[0].number)] =
            static_cast<unsigned>(pair.items[1].number);
    return st;
}

// Differences between the machine after one step and the expected state, as text.
std::string mismatches(const sid::SidMachine& m, const State& want) {
    // Stays empty when all agrees, which the caller takes as an exact match. Only addresses listed
    // in the expected state are compared, so a stray write elsewhere goes unnoticed here.
    std::string out;
    auto check = [&out](const char* what, unsigned got, unsigned expected) {
        if (got != expected)
            out += std::string(what) + " " + std::to_string(got) + " != " +
                   std::to_string(expected) + "; ";
    };
    check("pc", m.cpu.pc, want.pc);
    check("s", m.cpu.s, want.s);
    check("a", m.cpu.a, want.a);
    check("x", m.cpu.x, want.x);
    check("y", m.cpu.y, want.y);
    check("p", m.cpu.p, want.p);
    for (auto [address, value] : want.ram)
        check(("ram[" + std::to_string(address) + "]").c_str(), m.memory[address], value);
    return out;
}

bool isAdcOrSbc(unsigned op) {
    static const unsigned OPS[] = {0x61, 0x65, 0x69, 0x6D, 0x71, 0x75, 0x79, 0x7D,
                                   0xE1, 0xE5, 0xE9, 0xED, 0xF1, 0xF5, 0xF9, 0xFD};
    for (unsigned o : OPS)
        if (o == op) return true;
    return false;
}

unsigned ramAt(const State& st, unsigned address) {
    // An address the vector does not list counts as 0.
    auto it = st.ram.find(address);
    return it == st.ram.end() ? 0 : it->second;
}

// Why a case may end differently from the chip, or null when it must match exactly.
const char* deliberateDifference(unsigned op, const State& in, const State& out) {
    // The first reason that applies wins, so this order decides which count a case lands in. The
    // caller asks only after a mismatch; a reason permits a difference but does not demand one.
    if (op == 0x00) return "BRK ends the routine";
    if (op == 0x40) return "RTI pulls no status";
    if (isAdcOrSbc(op) && (in.p & 0x08)) return "no decimal mode";
    // The chip pushes P with bits 4 and 5 set: 0xC3 goes out as 0xF3. When both are already set
    // the results agree and no excuse is given.
    if (op == 0x08 && (in.p | 0x30) != in.p) return "PHP pushes P as it is";
    if (op == 0x28) {
        // The chip's pointer wraps within the stack page, so with S at 0xFF the byte comes from
        // 0x0100. The chip then ignores bit 4 and sets bit 5, so only a byte that this would
        // change can explain a difference.
        unsigned pulled = ramAt(in, 0x100 + ((in.s + 1) & 0xFF));
        if (((pulled | 0x20) & ~0x10u) != pulled) return "PLP pulls all eight bits";
    }
    bool pushes = op == 0x48 || op == 0x08, pops = op == 0x68 || op == 0x28;
    // JSR pushes two bytes and RTS pulls two, so they already cross the end of the page from S = 1
    // and S = 0xFE, one step earlier than single pushes and pulls.
    if ((pushes && in.s == 0) || (pops && in.s == 0xFF) || (op == 0x20 && in.s < 2) ||
        (op == 0x60 && in.s >= 0xFE))
        return "the stack pointer saturates";
    if (op == 0x6C && ramAt(in, (in.pc + 1) & 0xFFFF) == 0xFF)
        return "JMP indirect carries into the pointer's high byte";
    // Only a store that changed the value is an excuse; an unchanged byte in this range would
    // match anyway.
    for (auto [address, value] : out.ram)
        if (address >= 0xD400 && address <= 0xD7FF && value != ramAt(in, address))
            return "stores to the sound chip do not reach RAM";
    return nullptr;
}

TEST(Cpu6502, MatchesChipVectorsExceptDeliberateDifferences) {
    std::ifstream file(CPU_VECTORS_FILE);
    ASSERT_TRUE(file) << CPU_VECTORS_FILE;
    auto m = std::make_unique<sid::SidMachine>();
    std::string line;
    int cases = 0, exact = 0, failures = 0;
    // Keyed by the reason's text, so the lookups at the end must spell it exactly as
    // deliberateDifference() does; an unknown key just reads as 0.
    std::map<std::string, int> differing;
    std::map<unsigned, int> exactPerOpcode;
    while (std::getline(file, line)) {
        Json j;
        ASSERT_TRUE(JsonReader(line).read(j)) << "unreadable line " << cases + 1;
        ++cases;
        unsigned op = static_cast<unsigned>(std::stoul(j["op"].text, nullptr, 16));
        State in = stateOf(j["initial"]), want = stateOf(j["final"]);
        // The reset comes first, so that the vector's own registers and RAM are what the step
        // sees.
        sid::machineReset(*m, 44100);
        m->cpu = sid::Cpu6502{static_cast<uint8_t>(in.a), static_cast<uint8_t>(in.x),
                              static_cast<uint8_t>(in.y), static_cast<uint8_t>(in.s),
                              static_cast<uint8_t>(in.p), static_cast<uint16_t>(in.pc)};
        for (auto [address, value] : in.ram) m->memory[address] = static_cast<uint8_t>(value);
        sid::cpuStep(*m);
        std::string diff = mismatches(*m, want);
        if (diff.empty()) {
            ++exact;
            ++exactPerOpcode[op];
        } else if (const char* reason = deliberateDifference(op, in, want)) {
            ++differing[reason];
        } else if (++failures <= 20) {
            // Only the first 20 failures are printed, but counting goes on and the total is
            // checked below.
            ADD_FAILURE() << j["name"].text << " (op " << j["op"].text << "): " << diff;
        }
    }
    // Guards against a truncated vector file passing unnoticed: 4530 is 151 official opcodes times
    // 30.
    EXPECT_EQ(cases, 4530);
    EXPECT_EQ(failures, 0);
    // Every official opcode but BRK, RTI, PHP and PLP, whose results are ours by design, matches
    // the chip in most of its cases.
    int opcodesMatching = 0;
    // An opcode without a single exact match has no entry here, so the count of 147, which is 151
    // less the four skipped, is what catches it.
    for (auto [op, count] : exactPerOpcode) {
        if (op == 0x00 || op == 0x40 || op == 0x08 || op == 0x28) continue;
        ++opcodesMatching;
        EXPECT_GE(count, 10) << "opcode " << std::hex << op;
    }
    EXPECT_EQ(opcodesMatching, 147);
    EXPECT_EQ(differing["BRK ends the routine"], 30);
    EXPECT_GT(differing["RTI pulls no status"], 20);
    EXPECT_EQ(differing["PHP pushes P as it is"], 30);
    EXPECT_GT(differing["PLP pulls all eight bits"], 20);
    EXPECT_GT(differing["no decimal mode"], 0);
}

// ---------------------------------------------------------------------------------------------
// Where the interpreter differs from the chip on purpose, and how a routine run ends.

constexpr uint16_t CODE = 0x1000;

// Places the code at CODE and points PC there without running anything; other registers stay as
// the reset left them, and tests set those they need.
std::unique_ptr<sid::SidMachine> machineWith(std::vector<uint8_t> code) {
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, 44100);
    for (size_t i = 0; i < code.size(); ++i) m->memory[CODE + i] = code[i];
    m->cpu.pc = CODE;
    return m;
}

TEST(Cpu6502, AdcAndSbcIgnoreTheDecimalFlag) {
    auto m = machineWith({0x69, 0x01, 0xE9, 0x01});  // ADC #$01; SBC #$01
    // In decimal mode 0x09 + 1 would give 0x10, and 0x10 - 1 would give 0x09. The second step sets
    // carry as well, since SBC borrows one more when it is clear.
    m->cpu.a = 0x09;
    m->cpu.p = 0x08;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.a, 0x0A);
    m->cpu.a = 0x10;
    m->cpu.p = 0x08 | 0x01;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.a, 0x0F);
}

TEST(Cpu6502, BrkSetsPcToZeroAndTouchesNothingElse) {
    auto m = machineWith({0x00, 0x12});
    m->cpu.s = 0x80;
    m->cpu.p = 0x41;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.pc, 0);
    EXPECT_EQ(m->cpu.s, 0x80);
    EXPECT_EQ(m->cpu.p, 0x41);
    // The chip would have pushed a return address here first.
    EXPECT_EQ(m->memory[0x0180], 0);
}

TEST(Cpu6502, RtiReturnsLikeRtsWithoutPullingStatus) {
    auto m = machineWith({0x40});
    m->cpu.s = 0xFB;
    m->cpu.p = 0x81;
    // RTS order: low byte, high byte, then plus one, so 0x1234 becomes 0x1235. The chip would take
    // 0x34 as status and return to 0xFF12; the 0xFF here must stay unpulled, leaving S at 0xFD.
    m->memory[0x01FC] = 0x34;
    m->memory[0x01FD] = 0x12;
    m->memory[0x01FE] = 0xFF;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.pc, 0x1235);
    EXPECT_EQ(m->cpu.p, 0x81);
    EXPECT_EQ(m->cpu.s, 0xFD);
}

TEST(Cpu6502, PhpAndPlpCarryAllEightBitsUnchanged) {
    auto m = machineWith({0x08, 0x28});  // PHP; PLP
    m->cpu.s = 0xF0;
    m->cpu.p = 0xC3;
    sid::cpuStep(*m);
    EXPECT_EQ(m->memory[0x01F0], 0xC3);
    m->memory[0x01F0] = 0x10;  // B set, bit 5 clear: both arrive in P as pulled
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.p, 0x10);
}

TEST(Cpu6502, StackPointerStopsAtBothEndsOfThePage) {
    auto m = machineWith({0x68, 0x48, 0x48});  // PLA; PHA; PHA
    m->cpu.s = 0xFF;
    m->memory[0x01FF] = 0x5A;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.a, 0x5A);
    EXPECT_EQ(m->cpu.s, 0xFF);
    m->cpu.s = 0x00;
    m->cpu.a = 0x77;
    sid::cpuStep(*m);
    sid::cpuStep(*m);
    EXPECT_EQ(m->memory[0x0100], 0x77);
    // The second push overwrites 0x0100 instead of wrapping round to the top of the page.
    EXPECT_EQ(m->memory[0x01FF], 0x5A);
    EXPECT_EQ(m->cpu.s, 0x00);
}

TEST(Cpu6502, JmpIndirectCarriesIntoHighByte) {
    auto m = machineWith({0x6C, 0xFF, 0x10});  // JMP ($10FF); a page wrap would read $1000
    // With a page wrap the high byte would be the 0x6C opcode at 0x1000, giving 0x6C34, so the two
    // behaviours cannot be confused.
    m->memory[0x10FF] = 0x34;
    m->memory[0x1100] = 0x12;
    sid::cpuStep(*m);
    EXPECT_EQ(m->cpu.pc, 0x1234);
}

TEST(Cpu6502, UnofficialOpcodesAreOneByteNoOps) {
    const uint8_t unofficial[] = {0x02, 0x04, 0x0C, 0x1A, 0x80, 0x8B, 0xA7, 0xCB, 0xEB, 0xFF};
    for (uint8_t op : unofficial) {
        // The INX bytes show the length: if the opcode swallowed operands, PC would land past CODE
        // + 1.
        auto m = machineWith({op, 0xE8, 0xE8, 0xE8});  // then INX, INX, INX
        m->cpu.a = 0x11;
        m->cpu.p = 0x24;
        sid::cpuStep(*m);
        EXPECT_EQ(m->cpu.pc, CODE + 1) << std::hex << int(op);
        sid::cpuStep(*m);
        EXPECT_EQ(m->cpu.x, 1) << std::hex << int(op);
        EXPECT_EQ(m->cpu.a, 0x11);
        EXPECT_EQ(m->cpu.p, 0x24);
    }
}

TEST(Cpu6502, ChipRangeWritesReachTheChipAndLeaveRam) {
    // LDA #$1F; STA $D418; LDX $D418; STA $D7E5 (a mirror of register 5); STA $D800; STA $D3FF
    auto m = machineWith({0xA9, 0x1F, 0x8D, 0x18, 0xD4, 0xAE, 0x18, 0xD4, 0x8D, 0xE5, 0xD7,
                          0x8D, 0x00, 0xD8, 0x8D, 0xFF, 0xD3});
    // Planted in the RAM under the register, so the LDX shows that reads come from RAM and not
    // from the chip.
    m->memory[0xD418] = 0x55;
    for (int i = 0; i < 6; ++i) sid::cpuStep(*m);
    EXPECT_EQ(m->chip.registers.modeVolume, 0x1F);
    EXPECT_EQ(m->memory[0xD418], 0x55);
    EXPECT_EQ(m->cpu.x, 0x55);
    // 0xD7E5 is 0x3E5 above 0xD400, and its low five bits are 5. The stores to 0xD800 and 0xD3FF
    // lie just outside the range and land in RAM.
    EXPECT_EQ(m->chip.registers.voices[0].attackDecay, 0x1F);
    EXPECT_EQ(m->memory[0xD7E5], 0);
    EXPECT_EQ(m->memory[0xD800], 0x1F);
    EXPECT_EQ(m->memory[0xD3FF], 0x1F);
}

TEST(Cpu6502, ChipRangeAboveVolumeReachesTheSampleChannel) {
    auto m = machineWith({0xA9, 0x34, 0x8D, 0x1E, 0xD4, 0xEE, 0x1F, 0xD4});  // STA, INC $D41F
    for (int i = 0; i < 3; ++i) sid::cpuStep(*m);
    // INC reads 0 from RAM but writes its 1 to the chip, which makes the high byte; the earlier
    // STA supplied the low byte 0x34.
    EXPECT_EQ(m->chip.sample.latchedStart, 0x0134u);
}

TEST(Cpu6502, RunEndsOnReturnBrkOrJumpToTheBottom) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        uint16_t endPc;
        uint32_t steps;
    };
    // A run ends once PC is 0 or 1, and the ending instruction is counted. RTS gets to 1 by
    // pulling a zero return address and adding one; the jump into empty memory executes a zero
    // byte, which is BRK.
    const Case cases[] = {
        {"RTS", {0xEA, 0x60}, 1, 2},
        {"RTI", {0x40}, 1, 1},
        {"BRK", {0xEA, 0x00}, 0, 2},
        {"JMP $0000", {0x4C, 0x00, 0x00}, 0, 1},
        {"JMP $0001", {0x4C, 0x01, 0x00}, 1, 1},
        {"JSR into empty memory", {0x20, 0x00, 0xE0}, 0, 2},
        // The interrupt epilogue pulls the two zero bytes and $01FF again, then returns to $0001.
        {"PLA TAY PLA TAX PLA RTI", {0x68, 0xA8, 0x68, 0xAA, 0x68, 0x40}, 1, 6},
    };
    for (const Case& c : cases) {
        auto m = machineWith(c.code);
        EXPECT_EQ(sid::cpuRun(*m, CODE, 0), c.steps) << c.name;
        EXPECT_EQ(m->cpu.pc, c.endPc) << c.name;
    }
}

TEST(Cpu6502, RunCallsWithAAndNestedSubroutinesReturn) {
    // STA $2000; STX $2001; JSR $1010; INY; STY $2002; RTS   /  $1010: TSX; STX $2003; RTS
    auto m = machineWith({0x8D, 0x00, 0x20, 0x8E, 0x01, 0x20, 0x20, 0x10, 0x10, 0xC8, 0x8C,
                          0x02, 0x20, 0x60});
    const uint8_t sub[] = {0xBA, 0x8E, 0x03, 0x20, 0x60};
    for (size_t i = 0; i < sizeof sub; ++i) m->memory[0x1010 + i] = sub[i];
    // A leftover value, to show that the run clears X before the routine starts.
    m->cpu.x = 0x99;
    sid::cpuRun(*m, CODE, 0x42);
    EXPECT_EQ(m->memory[0x2000], 0x42);
    EXPECT_EQ(m->memory[0x2001], 0);  // X starts at 0
    EXPECT_EQ(m->memory[0x2002], 1);  // came back after the JSR's last byte
    // The routine starts with S at 0xFD, and the JSR's two pushes bring it to 0xFB.
    EXPECT_EQ(m->memory[0x2003], 0xFB);
    EXPECT_EQ(m->memory[0x01FD], 0x10);  // the JSR at $1006 pushed $10 then $08
    EXPECT_EQ(m->memory[0x01FC], 0x08);
    EXPECT_EQ(m->cpu.pc, 1);
}

TEST(Cpu6502, RunEndsAHungRoutineAtTheStepLimit) {
    auto m = machineWith({0x4C, 0x00, 0x10});  // JMP $1000
    // PC ends at 1 just as after a normal return, so only the step count tells a cut-off run
    // apart.
    EXPECT_EQ(sid::cpuRun(*m, CODE, 0), sid::CPU_STEP_LIMIT);
    EXPECT_EQ(m->cpu.pc, 1);
    // A machine's own, lower limit.
    m->stepLimit = 1000;
    EXPECT_EQ(sid::cpuRun(*m, CODE, 0), 1000u);
    EXPECT_EQ(m->cpu.pc, 1);
}

}  // namespace
