#pragma once
// The kinds of output file, chosen by the name's extension (in either case).

#include <cstdint>
#include <string>

namespace render {

enum class OutputFormat : uint8_t {
    Wav,          // .wav   16-bit PCM, mono
    Flac,         // .flac  16-bit, mono
    Ogg,          // .ogg   Ogg Vorbis, mono
    RegisterLog,  // .oplog the chip's bus writes, register log format version 2
    Vgm,          // .vgm   VGM 1.51 for the YM3812
};

// False when the name has none of the extensions above.
bool formatFromName(const std::string& name, OutputFormat& format);
bool isAudioFormat(OutputFormat format);

// Sample rates of the audio formats: the chip's own (WAV only) or one of the usual two.
inline constexpr uint32_t NativeRate = 0;
inline constexpr uint32_t DefaultRateHz = 44'100;
// The chip's rate as a WAV header holds it, a whole number of samples per second.
inline constexpr uint32_t NativeRateHeaderHz = 49'716;

}  // namespace render
