// A stand-in for the game, for the trainer's end-to-end tests under Wine: a window of class "GameFrame"
// and, at the game's own addresses, a pointer chain to a car record, a pointer to a nitrous record, money
// and code bytes. Linked at image base 0x400000 without relocations, with one zero-filled section spanning
// the game's addresses, so that each of them lies at its own number in this process (checked at start).
//
//   fakegame.exe [--latency FILE] [--camera-code HEX] [--engine-code-2]
// With --latency, every Insert press is timed from the key event to the moment the nitrous counter
// changes, and the milliseconds are appended to FILE; releasing Insert clears the counters again.
// With --camera-code, the camera routine starts with these three bytes (6 hexadecimal digits) instead of
// 55 8B EC, as in a build of the game the trainer does not know.
// With --engine-code-2, the engine code is laid out as in the other known build (0x83 at the engine site).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "game_layout.h"

// The section: uninitialised ("b"), writable ("w"), so the program file stays small. The symbol's name is
// given as it stands in the assembly: 32-bit Windows compilers prefix C names with an underscore.
asm(".section .gamemem,\"bw\"\n"
    ".globl fakegame_memory\n"
    "fakegame_memory:\n"
    ".space 0x459000\n"
    ".text\n");
extern "C" unsigned char fakegame_memory[] asm("fakegame_memory");

namespace {

using namespace fakegame;

unsigned char* At(std::uint32_t address) {
  return reinterpret_cast<unsigned char*>(static_cast<std::uintptr_t>(address));
}
void PutInt32(std::uint32_t address, std::int32_t value) { std::memcpy(At(address), &value, 4); }
void PutFloat(std::uint32_t address, float value) { std::memcpy(At(address), &value, 4); }
void PutBytes(std::uint32_t address, const char* bytes, int count) { std::memcpy(At(address), bytes, count); }
std::int32_t GetInt32(std::uint32_t address) {
  std::int32_t value;
  std::memcpy(&value, At(address), 4);
  return value;
}

// The first bytes of the camera routine, as in the builds the trainer knows unless --camera-code says otherwise.
unsigned char g_cameraCode[3] = {0x55, 0x8B, 0xEC};
bool g_engineCode2 = false;

struct Records {
  std::uint32_t chainLink = 0, car = 0, nitrous = 0;
};
Records g_records;

// One page for each record (see game_layout.h): on the heap in a 32-bit process, else in the section.
bool PlaceRecords() {
  std::uintptr_t base = kSectionRecords;
#if !defined(_WIN64)
  base = reinterpret_cast<std::uintptr_t>(
      VirtualAlloc(nullptr, 3 * kRecordPage, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!base) return false;
#endif
  g_records.chainLink = static_cast<std::uint32_t>(base) + kChainLinkAt;
  g_records.car = static_cast<std::uint32_t>(base) + kRecordPage;
  g_records.nitrous = static_cast<std::uint32_t>(base) + 2 * kRecordPage;
  return true;
}

void LayOutGame() {
  PutInt32(kCarPointer, static_cast<std::int32_t>(g_records.chainLink));
  PutInt32(g_records.chainLink + 32, static_cast<std::int32_t>(g_records.car + 48));
  PutInt32(kNitrousPointer, static_cast<std::int32_t>(g_records.nitrous));
  PutInt32(g_records.nitrous + 0x454, 12);
  PutInt32(g_records.nitrous + 0x45C, 34);
  PutInt32(kMoney, 5000);
  PutBytes(kCameraCode, "\x55\x8B\xEC\x83\xE4\xF8", 6);
  std::memcpy(At(kCameraCode), g_cameraCode, 3);
  PutBytes(kEngineCode, g_engineCode2 ? kEngineCode2 : kEngineCode1, 7);
  PutBytes(kEngineCodeAlt, kEngineCodeAltBytes, 7);
  for (int k = 0; k < 18; ++k) PutFloat(g_records.car + kCarOffsets[k], kCarState[k]);
  // Code pages are executable and read-only, as in the real game.
  DWORD old;
  VirtualProtect(At(kCameraCode & ~0xFFFu), 0x1000, PAGE_EXECUTE_READ, &old);
  VirtualProtect(At(kEngineCode & ~0xFFFu), 0x2000, PAGE_EXECUTE_READ, &old);
  // Money lies on a read-only page, so a write shows whether the trainer made its target writable.
  VirtualProtect(At(kMoney & ~0xFFFu), 0x1000, PAGE_READONLY, &old);
}

// --- key-to-memory latency ---------------------------------------------------------------------
const wchar_t* g_latencyFile = nullptr;
volatile LONG g_armed = 0;
volatile DWORD g_keyTime = 0;      // time of the key event (GetMessageTime)
volatile DWORD g_handledTime = 0;  // time the game handled the key message

DWORD WINAPI WatchNitrous(LPVOID) {
  for (;;) {
    if (g_armed && GetInt32(g_records.nitrous + 0x454) != 0) {
      const DWORD now = GetTickCount();
      g_armed = 0;
      if (FILE* f = _wfopen(g_latencyFile, L"a")) {
        std::fprintf(f, "%ld %ld\n", static_cast<long>(now - g_keyTime), static_cast<long>(now - g_handledTime));
        std::fclose(f);
      }
    }
    Sleep(1);
  }
}

LRESULT CALLBACK GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (g_latencyFile && wParam == VK_INSERT && !(lParam & (1 << 30))) {
        g_keyTime = static_cast<DWORD>(GetMessageTime());
        g_handledTime = GetTickCount();
        g_armed = 1;
      }
      return 0;
    case WM_KEYUP:
      if (g_latencyFile && wParam == VK_INSERT) {
        g_armed = 0;
        PutInt32(g_records.nitrous + 0x454, 0);
        PutInt32(g_records.nitrous + 0x45C, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      wchar_t text[64];
      wsprintfW(text, L"Fake game, process %lu", GetCurrentProcessId());
      TextOutW(dc, 8, 8, text, static_cast<int>(wcslen(text)));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i < argc; ++i) {
    const wchar_t* value = i + 1 < argc ? argv[i + 1] : L"";
    if (wcscmp(argv[i], L"--engine-code-2") == 0) g_engineCode2 = true;
    if (wcscmp(argv[i], L"--latency") == 0 && *value) g_latencyFile = value;
    if (wcscmp(argv[i], L"--camera-code") == 0 && wcslen(value) == 6) {
      for (int b = 0; b < 3; ++b) {
        const wchar_t pair[3] = {value[2 * b], value[2 * b + 1], 0};
        g_cameraCode[b] = static_cast<unsigned char>(wcstoul(pair, nullptr, 16));
      }
    }
  }
  // Each of the game's addresses at its own number, or no game at all.
  if (fakegame_memory != At(kSectionStart) || !PlaceRecords()) return 2;
  LayOutGame();
  if (g_latencyFile) {
    PutInt32(g_records.nitrous + 0x454, 0);
    PutInt32(g_records.nitrous + 0x45C, 0);
    CreateThread(nullptr, 0, WatchNitrous, nullptr, 0, nullptr);
  }

  WNDCLASSW wc{};
  wc.lpfnWndProc = GameWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"GameFrame";
  if (!RegisterClassW(&wc)) return 1;
  HWND window = CreateWindowExW(0, L"GameFrame", kWindowTitle, WS_OVERLAPPEDWINDOW, 400, 100, 320, 200, nullptr,
                                nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
