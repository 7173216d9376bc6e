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

// The memory section: [kSectionStart, kSectionEnd), zero-filled at load, at these very addresses (the image
// is linked at 0x400000 without relocations).
constexpr std::uint32_t kSectionStart = 0x447000;
constexpr std::uint32_t kSectionEnd = 0x8A0000;

// The records the static pointers lead to: the chain's link (a: read at kCarPointer; a + 32 holds b = car +
// 48), the car record C, and the nitrous record P (counters at P + 0x454 and P + 0x45C), one page each.
// The 32-bit fake game allocates them on its heap, wherever the system puts them, as the game does; a
// 64-bit process's heap may lie beyond what a 32-bit pointer holds, so the 64-bit one keeps them here, at
// the end of its memory section. The probe finds them by following the pointers.
constexpr std::uint32_t kSectionRecords = 0x89D000;
constexpr std::uint32_t kRecordPage = 0x1000;
constexpr std::uint32_t kChainLinkAt = 0x800;  // the link's offset in its page

constexpr float kCarState[18] = {
    10.0f, 20.0f, 30.0f,  // position
    0.6f,  0.8f,  0.0f,   // orientation row 1 (forward)
    -0.8f, 0.6f,  0.0f,   // row 2
    0.0f,  0.0f,  1.0f,   // row 3
    1.5f,  -2.0f, 3.25f,  // velocity
    0.1f,  0.2f,  0.3f,   // angular velocity
};
constexpr int kCarOffsets[18] = {80, 84, 88, 96, 100, 104, 112, 116, 120, 128, 132, 136, 160, 164, 168, 176, 180, 184};

// Made-up code at the engine sites, for the two builds the trainer knows apart by the first byte at
// kEngineCode: any byte but 0x83 there (the engine patch goes to kEngineCode), or 0x83 (it goes to
// kEngineCodeAlt).
constexpr char kEngineCode1[] = "\x0F\x85\x10\x02\x00\x00\x8B";
constexpr char kEngineCode2[] = "\x83\x7D\x08\x00\x0F\x84\x8B";
constexpr char kEngineCodeAltBytes[] = "\x0F\x84\x20\x01\x00\x00\x8B";

constexpr wchar_t kWindowTitle[] = L"Fake Game";

}  // namespace fakegame
