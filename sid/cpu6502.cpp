// The 6502 interpreter: opcode tables, addressing, the instruction switch and the routine runner.
// All state is the caller's SidMachine (registers and memory); the sound chip is reached only
// through memWrite. Runs on the caller's thread.
#include "sid/cpu6502.h"

#include <array>

#include "sid/sid_synth.h"

namespace sid {
namespace {

// The 56 official mnemonics in alphabetical order; NONE marks the bytes that are no opcode.
enum Instruction : uint8_t {
    ADC, AND, ASL, BCC, BCS, BEQ, BIT, BMI, BNE, BPL, BRK, BVC, BVS, CLC, CLD, CLI, CLV, CMP, CPX,
    CPY, DEC, DEX, DEY, EOR, INC, INX, INY, JMP, JSR, LDA, LDX, LDY, LSR, NOP, ORA, PHA, PHP, PLA,
    PLP, ROL, ROR, RTI, RTS, SBC, SEC, SED, SEI, STA, STX, STY, TAX, TAY, TSX, TXA, TXS, TYA, NONE
};

// How an instruction finds its operand. operandAddress resolves the eight modes that name a memory
// cell; IMM and ACC are settled in getOperand, REL in branch and IND in the JMP case.
enum Mode : uint8_t {
    IMP, IMM, ABS, ABX, ABY, ZPG, ZPX, ZPY, IND, IZX, IZY, ACC, REL
};

// Bit positions in the status byte P. Carry has to be bit 0, because addWithCarry adds the masked
// bit straight into the sum.
constexpr uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, V = 0x40, N = 0x80;

struct OpcodeEntry {
    uint8_t opcode;
    Instruction instruction;
    Mode mode;
};

// The published NMOS opcode map, official opcodes only. The implied transfers in column $xA
// carry the accumulator mode like the shifts beside them; they never read an operand.
constexpr OpcodeEntry OFFICIAL_OPCODES[] = {
    {0x00, BRK, IMP}, {0x01, ORA, IZX}, {0x05, ORA, ZPG}, {0x06, ASL, ZPG}, {0x08, PHP, IMP},
    {0x09, ORA, IMM}, {0x0A, ASL, ACC}, {0x0D, ORA, ABS}, {0x0E, ASL, ABS}, {0x10, BPL, REL},
    {0x11, ORA, IZY}, {0x15, ORA, ZPX}, {0x16, ASL, ZPX}, {0x18, CLC, IMP}, {0x19, ORA, ABY},
    {0x1D, ORA, ABX}, {0x1E, ASL, ABX}, {0x20, JSR, ABS}, {0x21, AND, IZX}, {0x24, BIT, ZPG},
    {0x25, AND, ZPG}, {0x26, ROL, ZPG}, {0x28, PLP, IMP}, {0x29, AND, IMM}, {0x2A, ROL, ACC},
    {0x2C, BIT, ABS}, {0x2D, AND, ABS}, {0x2E, ROL, ABS}, {0x30, BMI, REL}, {0x31, AND, IZY},
    {0x35, AND, ZPX}, {0x36, ROL, ZPX}, {0x38, SEC, IMP}, {0x39, AND, ABY}, {0x3D, AND, ABX},
    {0x3E, ROL, ABX}, {0x40, RTI, IMP}, {0x41, EOR, IZX}, {0x45, EOR, ZPG}, {0x46, LSR, ZPG},
    {0x48, PHA, IMP}, {0x49, EOR, IMM}, {0x4A, LSR, ACC}, {0x4C, JMP, ABS}, {0x4D, EOR, ABS},
    {0x4E, LSR, ABS}, {0x50, BVC, REL}, {0x51, EOR, IZY}, {0x55, EOR, ZPX}, {0x56, LSR, ZPX},
    {0x58, CLI, IMP}, {0x59, EOR, ABY}, {0x5D, EOR, ABX}, {0x5E, LSR, ABX}, {0x60, RTS, IMP},
    {0x61, ADC, IZX}, {0x65, ADC, ZPG}, {0x66, ROR, ZPG}, {0x68, PLA, IMP}, {0x69, ADC, IMM},
    {0x6A, ROR, ACC}, {0x6C, JMP, IND}, {0x6D, ADC, ABS}, {0x6E, ROR, ABS}, {0x70, BVS, REL},
    {0x71, ADC, IZY}, {0x75, ADC, ZPX}, {0x76, ROR, ZPX}, {0x78, SEI, IMP}, {0x79, ADC, ABY},
    {0x7D, ADC, ABX}, {0x7E, ROR, ABX}, {0x81, STA, IZX}, {0x84, STY, ZPG}, {0x85, STA, ZPG},
    {0x86, STX, ZPG}, {0x88, DEY, IMP}, {0x8A, TXA, ACC}, {0x8C, STY, ABS}, {0x8D, STA, ABS},
    {0x8E, STX, ABS}, {0x90, BCC, REL}, {0x91, STA, IZY}, {0x94, STY, ZPX}, {0x95, STA, ZPX},
    {0x96, STX, ZPY}, {0x98, TYA, IMP}, {0x99, STA, ABY}, {0x9A, TXS, ACC}, {0x9D, STA, ABX},
    {0xA0, LDY, IMM}, {0xA1, LDA, IZX}, {0xA2, LDX, IMM}, {0xA4, LDY, ZPG}, {0xA5, LDA, ZPG},
    {0xA6, LDX, ZPG}, {0xA8, TAY, IMP}, {0xA9, LDA, IMM}, {0xAA, TAX, ACC}, {0xAC, LDY, ABS},
    {0xAD, LDA, ABS}, {0xAE, LDX, ABS}, {0xB0, BCS, REL}, {0xB1, LDA, IZY}, {0xB4, LDY, ZPX},
    {0xB5, LDA, ZPX}, {0xB6, LDX, ZPY}, {0xB8, CLV, IMP}, {0xB9, LDA, ABY}, {0xBA, TSX, ACC},
    {0xBC, LDY, ABX}, {0xBD, LDA, ABX}, {0xBE, LDX, ABY}, {0xC0, CPY, IMM}, {0xC1, CMP, IZX},
    {0xC4, CPY, ZPG}, {0xC5, CMP, ZPG}, {0xC6, DEC, ZPG}, {0xC8, INY, IMP}, {0xC9, CMP, IMM},
    {0xCA, DEX, ACC}, {0xCC, CPY, ABS}, {0xCD, CMP, ABS}, {0xCE, DEC, ABS}, {0xD0, BNE, REL},
    {0xD1, CMP, IZY}, {0xD5, CMP, ZPX}, {0xD6, DEC, ZPX}, {0xD8, CLD, IMP}, {0xD9, CMP, ABY},
    {0xDD, CMP, ABX}, {0xDE, DEC, ABX}, {0xE0, CPX, IMM}, {0xE1, SBC, IZX}, {0xE4, CPX, ZPG},
    {0xE5, SBC, ZPG}, {0xE6, INC, ZPG}, {0xE8, INX, IMP}, {0xE9, SBC, IMM}, {0xEA, NOP, ACC},
    {0xEC, CPX, ABS}, {0xED, SBC, ABS}, {0xEE, INC, ABS}, {0xF0, BEQ, REL}, {0xF1, SBC, IZY},
    {0xF5, SBC, ZPX}, {0xF6, INC, ZPX}, {0xF8, SED, IMP}, {0xF9, SBC, ABY}, {0xFD, SBC, ABX},
    {0xFE, INC, ABX},
};
// Catches a row dropped or added by accident, but not a byte listed twice: the later row would
// silently replace the earlier one in both tables below.
static_assert(std::size(OFFICIAL_OPCODES) == 151);

// Indexed by opcode byte, built at compile time. The fill matters: a zeroed table would hold ADC,
// the first enumerator, for every byte that is not listed.
constexpr std::array<Instruction, 256> OPCODE_INSTRUCTION = [] {
    std::array<Instruction, 256> table{};
    table.fill(NONE);
    for (const OpcodeEntry& e : OFFICIAL_OPCODES) table[e.opcode] = e.instruction;
    return table;
}();

// Must come from the same rows as OPCODE_INSTRUCTION, since cpuStep pairs the two entries by
// opcode byte. Unlisted bytes get IMP, so they take no operand.
constexpr std::array<Mode, 256> OPCODE_MODE = [] {
    std::array<Mode, 256> table{};
    table.fill(IMP);
    for (const OpcodeEntry& e : OFFICIAL_OPCODES) table[e.opcode] = e.mode;
    return table;
}();

// Leaves pc on the byte after the one read. An instruction's length is therefore just the number
// of fetches its case makes, so each operand byte must be fetched exactly once.
uint8_t fetch(SidMachine& m) { return memRead(m, m.cpu.pc++); }

// Low byte first: 0x34 then 0x12 gives 0x1234. The first fetch has its own statement because C++
// does not fix the order in which the two sides of | are evaluated.
uint16_t fetchWord(SidMachine& m) {
    uint8_t low = fetch(m);
    return static_cast<uint16_t>(low | fetch(m) << 8);
}

// Both bytes come from page zero: a pointer at 0xFF takes its high byte from 0x00, not from
// 0x0100.
uint16_t zeroPageWord(const SidMachine& m, uint8_t at) {
    return static_cast<uint16_t>(memRead(m, at) | memRead(m, static_cast<uint8_t>(at + 1)) << 8);
}

// Consumes the operand bytes of a memory mode and returns the effective address.
uint16_t operandAddress(SidMachine& m, Mode mode) {
    switch (mode) {
        case ABS: return fetchWord(m);
        case ABX: return static_cast<uint16_t>(fetchWord(m) + m.cpu.x);
        case ABY: return static_cast<uint16_t>(fetchWord(m) + m.cpu.y);
        case ZPG: return fetch(m);
        // The cast to eight bits keeps indexed zero-page addresses in page zero: operand 0xF0 with
        // X = 0x20 gives 0x10, not 0x110.
        case ZPX: return static_cast<uint8_t>(fetch(m) + m.cpu.x);
        case ZPY: return static_cast<uint8_t>(fetch(m) + m.cpu.y);
        // X is added before the pointer is looked up and selects which pointer is used; in IZY
        // below, Y is added to the address the pointer holds.
        case IZX: return zeroPageWord(m, static_cast<uint8_t>(fetch(m) + m.cpu.x));
        case IZY: return static_cast<uint16_t>(zeroPageWord(m, fetch(m)) + m.cpu.y);
        // Not a real address. getOperand and storeRegister sort out the modes without a memory
        // cell before they call here.
        default: return 0;
    }
}

// The operand value and, for read-modify-write, where the result goes back (the accumulator
// when isAccumulator is set).
struct Operand {
    uint8_t value = 0;
    uint16_t address = 0;
    bool isAccumulator = false;
};

// Call once per instruction, as it consumes the operand bytes. The address it resolved is kept in
// the result so that a read-modify-write can store there without fetching again.
Operand getOperand(SidMachine& m, Mode mode) {
    switch (mode) {
        case IMM: return {fetch(m), 0, false};
        case ACC: return {m.cpu.a, 0, true};
        case IMP:
        case IND:
        case REL: return {};
        default: {
            uint16_t address = operandAddress(m, mode);
            return {memRead(m, address), address, false};
        }
    }
}

void storeResult(SidMachine& m, const Operand& operand, uint8_t value) {
    if (operand.isAccumulator)
        m.cpu.a = value;
    else
        memWrite(m, operand.address, value);
}

// Resolves the address itself instead of using getOperand, so a store does not read its target
// first. No flags change.
void storeRegister(SidMachine& m, Mode mode, uint8_t value) {
    if (mode == ACC)
        m.cpu.a = value;
    else if (mode != IND && mode != IMP && mode != IMM && mode != REL)
        memWrite(m, operandAddress(m, mode), value);
}

void setFlag(SidMachine& m, uint8_t flag, bool on) {
    m.cpu.p = static_cast<uint8_t>(on ? (m.cpu.p | flag) : (m.cpu.p & ~flag));
}

// Hands the value back so that a caller can set the flags and assign the register in one
// expression.
uint8_t setZN(SidMachine& m, uint8_t value) {
    setFlag(m, Z, value == 0);
    setFlag(m, N, value & 0x80);
    return value;
}

// The stack pointer stops at the ends of the page instead of wrapping.
void push(SidMachine& m, uint8_t value) {
    // Write first, then lower s: s names the next free cell, and pop does the two steps in
    // reverse.
    memWrite(m, static_cast<uint16_t>(0x0100 + m.cpu.s), value);
    if (m.cpu.s != 0) --m.cpu.s;
}

uint8_t pop(SidMachine& m) {
    if (m.cpu.s != 0xFF) ++m.cpu.s;
    return memRead(m, static_cast<uint16_t>(0x0100 + m.cpu.s));
}

// Binary addition only: the decimal flag is ignored.
void addWithCarry(SidMachine& m, uint8_t v) {
    // V is set when both inputs share a sign that the result lacks. 0x50 + 0x50 without carry
    // gives 0xA0: V and N set, C clear. A must keep its old value until V is worked out, so it is
    // assigned last.
    uint32_t sum = m.cpu.a + v + (m.cpu.p & C);
    setFlag(m, V, (~(m.cpu.a ^ v) & (m.cpu.a ^ sum)) & 0x80);
    setFlag(m, C, sum & 0x100);
    m.cpu.a = setZN(m, static_cast<uint8_t>(sum));
}

// A subtraction that keeps only the flags; the register and V stay as they were. Comparing 0x10
// with 0x20 clears C and, the difference being 0xF0, sets N.
void compare(SidMachine& m, uint8_t reg, uint8_t v) {
    setFlag(m, C, reg >= v);
    setZN(m, static_cast<uint8_t>(reg - v));
}

void branch(SidMachine& m, bool taken) {
    // Fetched before the test, so that pc is already on the next instruction when the signed
    // offset is added. A branch at 0x1000 with offset 0xFE goes to 0x1002 - 2, back onto itself.
    int8_t offset = static_cast<int8_t>(fetch(m));
    if (taken) m.cpu.pc = static_cast<uint16_t>(m.cpu.pc + offset);
}

void shiftOrRotate(SidMachine& m, Instruction ins, Mode mode) {
    Operand op = getOperand(m, mode);
    uint8_t v = op.value, r = 0;
    // The old carry is taken before setFlag overwrites it. ROR, the default case, on 0x01 with
    // carry set gives 0x80 and leaves carry set.
    bool carryIn = m.cpu.p & C, carryOut = false;
    switch (ins) {
        case ASL: r = static_cast<uint8_t>(v << 1); carryOut = v & 0x80; break;
        case LSR: r = v >> 1; carryOut = v & 1; break;
        case ROL: r = static_cast<uint8_t>(v << 1 | carryIn); carryOut = v & 0x80; break;
        default: r = static_cast<uint8_t>(v >> 1 | carryIn << 7); carryOut = v & 1; break;
    }
    storeResult(m, op, r);
    setFlag(m, C, carryOut);
    setZN(m, r);
}

// On entry pc is just past the opcode, and each case consumes its own operand bytes. Only JSR
// needs opcodeAddress.
void execute(SidMachine& m, Instruction ins, Mode mode, uint16_t opcodeAddress) {
    Cpu6502& cpu = m.cpu;
    switch (ins) {
        // Arithmetic and logic on A.
        case ADC: addWithCarry(m, getOperand(m, mode).value); break;
        // A - v - borrow equals A + ~v + C, so C set means no borrow. 0x05 - 0x03 with C set is
        // 0x05 + 0xFC + 1 = 0x102: A becomes 2 and C stays set.
        case SBC: addWithCarry(m, static_cast<uint8_t>(~getOperand(m, mode).value)); break;
        case AND: cpu.a = setZN(m, cpu.a & getOperand(m, mode).value); break;
        case ORA: cpu.a = setZN(m, cpu.a | getOperand(m, mode).value); break;
        case EOR: cpu.a = setZN(m, cpu.a ^ getOperand(m, mode).value); break;
        case BIT: {
            uint8_t v = getOperand(m, mode).value;
            setFlag(m, Z, (cpu.a & v) == 0);
            // N and V are copied from the operand itself, not from the AND, and A is left alone.
            setFlag(m, N, v & 0x80);
            setFlag(m, V, v & 0x40);
            break;
        }
        case CMP: compare(m, cpu.a, getOperand(m, mode).value); break;
        case CPX: compare(m, cpu.x, getOperand(m, mode).value); break;
        case CPY: compare(m, cpu.y, getOperand(m, mode).value); break;
        // Read-modify-write.
        case ASL:
        case LSR:
        case ROL:
        case ROR: shiftOrRotate(m, ins, mode); break;
        case INC:
        case DEC: {
            Operand op = getOperand(m, mode);
            // Wraps within eight bits, 0xFF + 1 giving 0 with Z set; C and V are not touched.
            uint8_t r = setZN(m, static_cast<uint8_t>(op.value + (ins == INC ? 1 : -1)));
            storeResult(m, op, r);
            break;
        }
        // Registers.
        case INX: cpu.x = setZN(m, static_cast<uint8_t>(cpu.x + 1)); break;
        case INY: cpu.y = setZN(m, static_cast<uint8_t>(cpu.y + 1)); break;
        case DEX: cpu.x = setZN(m, static_cast<uint8_t>(cpu.x - 1)); break;
        case DEY: cpu.y = setZN(m, static_cast<uint8_t>(cpu.y - 1)); break;
        case LDA: cpu.a = setZN(m, getOperand(m, mode).value); break;
        case LDX: cpu.x = setZN(m, getOperand(m, mode).value); break;
        case LDY: cpu.y = setZN(m, getOperand(m, mode).value); break;
        case STA: storeRegister(m, mode, cpu.a); break;
        case STX: storeRegister(m, mode, cpu.x); break;
        case STY: storeRegister(m, mode, cpu.y); break;
        case TAX: cpu.x = setZN(m, cpu.a); break;
        case TAY: cpu.y = setZN(m, cpu.a); break;
        case TXA: cpu.a = setZN(m, cpu.x); break;
        case TYA: cpu.a = setZN(m, cpu.y); break;
        case TSX: cpu.x = setZN(m, cpu.s); break;
        // Unlike TSX above, this sets no flags.
        case TXS: cpu.s = cpu.x; break;
        // Stack: P goes and comes as it is, with no bit forced.
        case PHA: push(m, cpu.a); break;
        case PHP: push(m, cpu.p); break;
        case PLA: cpu.a = setZN(m, pop(m)); break;
        case PLP: cpu.p = pop(m); break;
        // Flags. D and I change nothing else.
        case CLC: setFlag(m, C, false); break;
        case SEC: setFlag(m, C, true); break;
        case CLD: setFlag(m, D, false); break;
        case SED: setFlag(m, D, true); break;
        case CLI: setFlag(m, I, false); break;
        case SEI: setFlag(m, I, true); break;
        case CLV: setFlag(m, V, false); break;
        // Branches always consume their offset.
        case BCC: branch(m, !(cpu.p & C)); break;
        case BCS: branch(m, cpu.p & C); break;
        case BNE: branch(m, !(cpu.p & Z)); break;
        case BEQ: branch(m, cpu.p & Z); break;
        case BPL: branch(m, !(cpu.p & N)); break;
        case BMI: branch(m, cpu.p & N); break;
        case BVC: branch(m, !(cpu.p & V)); break;
        case BVS: branch(m, cpu.p & V); break;
        // Jumps and returns.
        case JMP: {
            uint16_t target = fetchWord(m);
            // The pointer's high byte comes from the next address, across a page end too.
            if (mode == IND)
                target = static_cast<uint16_t>(memRead(m, target) |
                                               memRead(m, static_cast<uint16_t>(target + 1)) << 8);
            cpu.pc = target;
            break;
        }
        case JSR: {
            uint16_t target = fetchWord(m);
            // The address of JSR's own last byte, pushed high byte first. A JSR at 0x1000 pushes
            // 0x10 and 0x02; RTS pulls 0x1002, adds one and goes on at 0x1003.
            uint16_t last = static_cast<uint16_t>(opcodeAddress + 2);
            push(m, static_cast<uint8_t>(last >> 8));
            push(m, static_cast<uint8_t>(last));
            cpu.pc = target;
            break;
        }
        case RTS:
        case RTI: {
            // RTI pulls no status: the tunes' interrupt epilogues end the call like an RTS.
            uint8_t low = pop(m);
            // The low byte was pushed last, so it has to be pulled first, in a statement of its
            // own.
            uint8_t high = pop(m);
            cpu.pc = static_cast<uint16_t>((high << 8 | low) + 1);
            break;
        }
        // BRK ends the routine: no vector, no push.
        case BRK: cpu.pc = 0; break;
        // An unlisted byte also ends up here: it costs one step and one byte, and whatever follows
        // it runs as the next instruction.
        case NOP:
        case NONE: break;
    }
}

}  // namespace

// Reads the array for every address. Since memWrite does not store chip writes there, INC on a
// chip address starts from the array's byte, not from the value last sent to the chip.
uint8_t memRead(const SidMachine& m, uint16_t address) { return m.memory[address]; }

void memWrite(SidMachine& m, uint16_t address, uint8_t value) {
    // Matches 0xD400 to 0xD7FF. The low five bits pick the register, so 0xD420 reaches register 0
    // again; from 0xD419 up, sampleWrite also gets the write, with its full address.
    if ((address & 0xFC00) == 0xD400) {
        sidWrite(m.chip, address & 0x1F, value);
        if (address > 0xD418) sampleWrite(m.chip, address, value);
        return;
    }
    m.memory[address] = value;
}

void cpuReset(SidMachine& m) { m.cpu = Cpu6502{.a = 0, .x = 0, .y = 0, .s = 0xFF, .p = 0}; }

// The opcode's address is saved first because fetch moves pc on.
void cpuStep(SidMachine& m) {
    uint16_t opcodeAddress = m.cpu.pc;
    uint8_t opcode = fetch(m);
    execute(m, OPCODE_INSTRUCTION[opcode], OPCODE_MODE[opcode], opcodeAddress);
}

// Each call starts with fresh registers, whatever the last one left, while memory and chip state
// carry over. Returns the number of instructions run.
uint32_t cpuRun(SidMachine& m, uint16_t address, uint8_t a) {
    m.cpu = Cpu6502{.a = a, .x = 0, .y = 0, .s = 0xFF, .p = 0, .pc = address};
    // The routine returns through $0000: RTS lands on $0001 and ends the loop.
    push(m, 0);
    push(m, 0);
    uint32_t steps = 0;
    // Both ways out end the loop: BRK sets pc to 0, and the final RTS pulls the two zeros and adds
    // one.
    while (m.cpu.pc > 1) {
        // Stops a routine that never returns and leaves pc as a normal return would. A result
        // equal to stepLimit can also come from a routine that ended on its last permitted step.
        if (steps == m.stepLimit) {
            m.cpu.pc = 1;
            break;
        }
        cpuStep(m);
        ++steps;
    }
    return steps;
}

}  // namespace sid
