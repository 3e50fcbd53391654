// Small PSID tunes for the player's and the tool's tests, built by the tools' PSID builder.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/psid_file.h"

namespace sid_test {

struct PsidSpec {
    uint16_t headerLoad = 0;  // the header's load address, which the player ignores
    uint16_t init = 0;
    uint16_t play = 0;
    uint16_t load = 0;        // the data's first two bytes
    std::vector<uint8_t> data;
};

// A version 2 image of one song: the header, then the load address (low, high) and the data.
inline std::vector<uint8_t> psidImage(const PsidSpec& s) {
    tools::PsidHeader header;
    header.load = s.headerLoad;
    header.init = s.init;
    header.play = s.play;
    std::vector<uint8_t> data(2 + s.data.size());
    data[0] = static_cast<uint8_t>(s.load);
    data[1] = static_cast<uint8_t>(s.load >> 8);
    std::copy(s.data.begin(), s.data.end(), data.begin() + 2);
    return tools::psidImage(header, data);
}

// A tune at $1000: init counts its runs at $0400, keeps A at $0401 and installs the play routine
// ($1020) in the vector at $0314; play counts its calls at $0402 and sets voice 1 to a DC tone at
// volume 15. The header's play address is 0, so the player must find it in the vector.
inline PsidSpec vectorTune() {
    PsidSpec s{.headerLoad = 0x2000, .init = 0x1000, .play = 0, .load = 0x1000, .data = {}};
    const uint8_t init[] = {
        0xEE, 0x00, 0x04,  // INC $0400
        0x8D, 0x01, 0x04,  // STA $0401
        0xA9, 0x20,        // LDA #$20
        0x8D, 0x14, 0x03,  // STA $0314
        0xA9, 0x10,        // LDA #$10
        0x8D, 0x15, 0x03,  // STA $0315
        0x60,              // RTS
    };
    const uint8_t play[] = {
        0xEE, 0x02, 0x04,  // INC $0402
        0xA9, 0x0F,        // LDA #$0F
        0x8D, 0x18, 0xD4,  // STA $D418
        0xA9, 0xF0,        // LDA #$F0
        0x8D, 0x06, 0xD4,  // STA $D406
        0xA9, 0x01,        // LDA #$01
        0x8D, 0x04, 0xD4,  // STA $D404
        0x60,              // RTS
    };
    s.data.assign(0x20, 0xEA);
    for (size_t i = 0; i < sizeof init; ++i) s.data[i] = init[i];
    s.data.insert(s.data.end(), play, play + sizeof play);
    return s;
}

// A tune whose ticks can be told apart in its output: init sets voice 1 to a DC tone at sustain
// 15 (476 per unit of volume); play counts its calls at $0400 and sets the volume to the count's
// low nibble, so tick t sounds at 476 x (t AND 15) once the first tick's attack is over.
inline PsidSpec tickTune() {
    PsidSpec s{.headerLoad = 0, .init = 0x1000, .play = 0x1020, .load = 0x1000, .data = {}};
    const uint8_t init[] = {
        0xA9, 0xF0, 0x8D, 0x06, 0xD4,  // LDA #$F0; STA $D406
        0xA9, 0x01, 0x8D, 0x04, 0xD4,  // LDA #$01; STA $D404
        0x60,                          // RTS
    };
    const uint8_t play[] = {
        0xEE, 0x00, 0x04,  // INC $0400
        0xAD, 0x00, 0x04,  // LDA $0400
        0x29, 0x0F,        // AND #$0F
        0x8D, 0x18, 0xD4,  // STA $D418
        0x60,              // RTS
    };
    s.data.assign(0x20, 0xEA);
    for (size_t i = 0; i < sizeof init; ++i) s.data[i] = init[i];
    s.data.insert(s.data.end(), play, play + sizeof play);
    return s;
}

// A tune whose play routine never returns: each call counts itself at $0402, sets voice 1 to a DC
// tone at volume 15 and then jumps to itself. With initHangs, init (at $1000) jumps to itself too,
// after counting its run at $0400.
inline PsidSpec hangingTune(bool initHangs) {
    PsidSpec s{.headerLoad = 0, .init = 0x1000, .play = 0x1020, .load = 0x1000, .data = {}};
    const uint8_t init[] = {
        0xEE, 0x00, 0x04,  // INC $0400
        0x4C, 0x03, 0x10,  // JMP $1003
    };
    const uint8_t play[] = {
        0xEE, 0x02, 0x04,  // INC $0402
        0xA9, 0x0F,        // LDA #$0F
        0x8D, 0x18, 0xD4,  // STA $D418
        0xA9, 0xF0,        // LDA #$F0
        0x8D, 0x06, 0xD4,  // STA $D406
        0xA9, 0x01,        // LDA #$01
        0x8D, 0x04, 0xD4,  // STA $D404
        0x4C, 0x32, 0x10,  // JMP $1032
    };
    s.data.assign(0x20, 0xEA);
    for (size_t i = 0; i < sizeof init; ++i) s.data[i] = init[i];
    if (!initHangs) s.data[3] = 0x60;  // RTS
    s.data.insert(s.data.end(), play, play + sizeof play);
    return s;
}

}  // namespace sid_test
