// Where the fake game keeps what the trainer looks for. Shared by the fake game and the probe.
#pragma once

#include <cstdint>

namespace fakegame {

// The game's own fixed places.
constexpr std::uint32_t kCarPointer = 0x89CDA8;
constexpr std::uint32_t kNitrousPointer = 0x89CCF8;
constexpr std::uint32_t kMoney = 0x861E74;
constexpr std::uint32_t kCameraCode = 0x447270;
constexpr std::uint32_t kEngineCode = 0x5A0F1A;
constexpr std::uint32_t kEngineCodeAlt = 0x5A119A;

// Records placed by the fake game, at the end of its memory section.
constexpr std::uint32_t kChainLink = 0x89D800;  // a: read at kCarPointer; a + 32 holds b = car + 48
constexpr std::uint32_t kCar = 0x89E000;        // C, base of the car record
constexpr std::uint32_t kNitrous = 0x89F000;    // P: counters at P + 0x454 and P + 0x45C

// The memory section: [kSectionStart, kSectionEnd), zero-filled at load.
constexpr std::uint32_t kSectionStart = 0x447000;
constexpr std::uint32_t kSectionEnd = 0x8A0000;

constexpr float kCarState[18] = {
    10.0f, 20.0f, 30.0f,  // position
    0.6f,  0.8f,  0.0f,   // orientation row 1 (forward)
    -0.8f, 0.6f,  0.0f,   // row 2
    0.0f,  0.0f,  1.0f,   // row 3
    1.5f,  -2.0f, 3.25f,  // velocity
    0.1f,  0.2f,  0.3f,   // angular velocity
};
constexpr int kCarOffsets[18] = {80, 84, 88, 96, 100, 104, 112, 116, 120, 128, 132, 136, 160, 164, 168, 176, 180, 184};

constexpr wchar_t kWindowTitle[] = L"Fake Game";

}  // namespace fakegame
