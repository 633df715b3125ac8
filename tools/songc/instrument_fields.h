#pragma once
// The register lines of an instrument block: an operator line (op1, op2 or op) into the five
// register bytes of one operator, and the channel line into the feedback/connection byte and
// the finetune. The fields and their bits are listed in song_source.h.

#include "tools/songc/source_words.h"

#include <cstdint>
#include <span>
#include <string>

struct OperatorRegisters {
    uint8_t ampVibEgKsrMulti = 0;  // 0x20
    uint8_t kslLevel = 0;          // 0x40
    uint8_t attackDecay = 0;       // 0x60
    uint8_t sustainRelease = 0;    // 0x80
    uint8_t waveform = 0;          // 0xE0
};

struct ChannelRegisters {
    uint8_t feedbackAlg = 0;  // 0xC0
    uint8_t finetune = 0;     // the signed finetune byte as stored
};

// `fields` are the words after the line's keyword: name and value pairs. An empty result means
// success; otherwise it says what is wrong.
std::string parseOperatorFields(std::span<const SourceWord> fields, OperatorRegisters& registers);
std::string parseChannelFields(std::span<const SourceWord> fields, ChannelRegisters& registers);
