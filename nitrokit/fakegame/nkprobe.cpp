// Looks at the fake game and the trainer from outside, for the end-to-end tests under Wine.
//   nkprobe dump                      game memory as name=value lines: the records the pointers lead to, the
//                                     values, page protections, and a hash of every byte of the game's
//                                     memory section and of the records; wow64=1 for a 32-bit game on 64-bit
//                                     Windows
//   nkprobe set ADDR TYPE VALUE ...   writes into the game; TYPE is i32, f32 or hex (bytes)
//   nkprobe clipboard                 the clipboard's text
//   nkprobe setclipboard TEXT         puts the text on the clipboard
//   nkprobe trainer                   the trainer window's controls: class, text, place, slider value, focus;
//                                     trainer_wow64=1 for a 32-bit trainer
//   nkprobe status                    the trainer's status line, asked for with WM_GETTEXT
//   nkprobe quit                      closes the fake game
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game_layout.h"
#include "probe_dpi_awareness.h"

namespace {

using namespace fakegame;

HWND GameWindow() { return FindWindowA("GameFrame", nullptr); }

HANDLE OpenGame(DWORD access, DWORD* pidOut) {
  HWND window = GameWindow();
  if (!window) return nullptr;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pidOut) *pidOut = pid;
  return OpenProcess(access, FALSE, pid);
}

// 1 for a 32-bit process on 64-bit Windows (or Wine), 0 for a 64-bit one.
int IsWow64(HANDLE process) {
  BOOL wow64 = FALSE;
  return IsWow64Process(process, &wow64) && wow64 ? 1 : 0;
}

void* Ptr(std::uint32_t address) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)); }

bool Read(HANDLE process, std::uint32_t address, void* out, SIZE_T size) {
  SIZE_T done = 0;
  return ReadProcessMemory(process, Ptr(address), out, size, &done) && done == size;
}

void PrintInt(HANDLE process, const char* name, std::uint32_t address) {
  std::int32_t value = 0;
  if (Read(process, address, &value, 4)) std::printf("%s=%ld\n", name, static_cast<long>(value));
}

void PrintBytes(HANDLE process, const char* name, std::uint32_t address, int count) {
  unsigned char bytes[16];
  if (!Read(process, address, bytes, count)) return;
  std::printf("%s=", name);
  for (int i = 0; i < count; ++i) std::printf("%02X", bytes[i]);
  std::printf("\n");
}

void PrintProtection(HANDLE process, const char* name, std::uint32_t address) {
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQueryEx(process, Ptr(address), &info, sizeof info)) {
    std::printf("prot.%s=0x%02lX\n", name, static_cast<unsigned long>(info.Protect));
  }
}

std::uint32_t ReadPointer(HANDLE process, std::uint32_t address) {
  std::uint32_t value = 0;
  Read(process, address, &value, 4);
  return value;
}

// FNV-1a over the bytes of [start, end), read in pages; 0 when a page cannot be read.
std::uint64_t HashMemory(HANDLE process, std::uint32_t start, std::uint32_t end, std::uint64_t hash) {
  unsigned char page[kRecordPage];
  for (std::uint32_t at = start; at < end; at += kRecordPage) {
    if (!Read(process, at, page, kRecordPage)) return 0;
    for (unsigned char byte : page) hash = (hash ^ byte) * 0x100000001B3ull;
  }
  return hash;
}

int Dump() {
  DWORD pid = 0;
  HANDLE process = OpenGame(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, &pid);
  if (!process) {
    std::printf("game=none\n");
    return 2;
  }
  // The records, found as the trainer finds them: C = [[0x89CDA8] + 32] - 48, P = [0x89CCF8].
  const std::uint32_t link = ReadPointer(process, kCarPointer);
  const std::uint32_t car = ReadPointer(process, link + 32) - 48;
  const std::uint32_t nitrous = ReadPointer(process, kNitrousPointer);
  std::printf("pid=%lu\nwow64=%d\ncar_record=0x%08X\nnitrous_record=0x%08X\n", pid, IsWow64(process), car, nitrous);
  PrintInt(process, "nitrous1", nitrous + 0x454);
  PrintInt(process, "nitrous2", nitrous + 0x45C);
  PrintInt(process, "money", kMoney);
  PrintBytes(process, "camera", kCameraCode, 6);
  PrintBytes(process, "engine", kEngineCode, 7);
  PrintBytes(process, "engine_alt", kEngineCodeAlt, 7);
  for (int k = 0; k < 18; ++k) {
    float value = 0;
    if (Read(process, car + kCarOffsets[k], &value, 4)) std::printf("car%d=%.9g\n", kCarOffsets[k], value);
  }
  PrintProtection(process, "camera", kCameraCode);
  PrintProtection(process, "engine", kEngineCode);
  PrintProtection(process, "engine_alt", kEngineCodeAlt);
  PrintProtection(process, "money", kMoney);
  PrintProtection(process, "car", car);
  PrintProtection(process, "nitrous", nitrous);
  // Every byte the game owns at the game's addresses, and the pages of the three records.
  std::uint64_t hash = HashMemory(process, kSectionStart, kSectionEnd, 0xCBF29CE484222325ull);
  for (const std::uint32_t record : {link, car, nitrous}) {
    const std::uint32_t page = record & ~(kRecordPage - 1);
    if (hash) hash = HashMemory(process, page, page + kRecordPage, hash);
  }
  std::printf("memory=%016llX\n", static_cast<unsigned long long>(hash));
  CloseHandle(process);
  return 0;
}

int Set(int argc, char** argv) {
  HANDLE process = OpenGame(PROCESS_VM_WRITE | PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, nullptr);
  if (!process) return 2;
  int failures = 0;
  for (int i = 0; i + 2 < argc; i += 3) {
    const std::uint32_t address = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 0));
    unsigned char bytes[32];
    SIZE_T size = 0;
    if (std::strcmp(argv[i + 1], "i32") == 0) {
      const std::int32_t v = static_cast<std::int32_t>(std::strtol(argv[i + 2], nullptr, 0));
      std::memcpy(bytes, &v, 4);
      size = 4;
    } else if (std::strcmp(argv[i + 1], "f32") == 0) {
      const float v = std::strtof(argv[i + 2], nullptr);
      std::memcpy(bytes, &v, 4);
      size = 4;
    } else {
      const char* hex = argv[i + 2];
      for (; hex[0] && hex[1] && size < sizeof bytes; hex += 2) {
        const char pair[3] = {hex[0], hex[1], 0};
        bytes[size++] = static_cast<unsigned char>(std::strtoul(pair, nullptr, 16));
      }
    }
    // Keep the page's protection as the game has it: lift it for the write, then put it back.
    DWORD old = 0, ignored = 0;
    const BOOL lifted = VirtualProtectEx(process, Ptr(address), size, PAGE_EXECUTE_READWRITE, &old);
    SIZE_T done = 0;
    if (!WriteProcessMemory(process, Ptr(address), bytes, size, &done) || done != size) ++failures;
    if (lifted) VirtualProtectEx(process, Ptr(address), size, old, &ignored);
  }
  CloseHandle(process);
  std::printf("set=%s\n", failures ? "failed" : "ok");
  return failures ? 1 : 0;
}

int Clipboard() {
  if (!OpenClipboard(nullptr)) return 2;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  std::printf("clipboard=");
  if (text) {
    for (; *text; ++text) std::printf("%c", static_cast<char>(*text));
    GlobalUnlock(data);
  }
  std::printf("\n");
  CloseClipboard();
  return 0;
}

int SetClipboard(const char* text) {
  // An owner window: a clipboard opened without one cannot be given data.
  HWND owner = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  const std::size_t length = std::strlen(text);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (length + 1) * sizeof(wchar_t));
  if (!owner || !memory || !OpenClipboard(owner)) return 2;
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  for (std::size_t i = 0; i <= length; ++i) chars[i] = static_cast<unsigned char>(text[i]);
  GlobalUnlock(memory);
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  DestroyWindow(owner);
  std::printf("setclipboard=%s\n", ok ? "ok" : "failed");
  return ok ? 0 : 1;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM focus) {
  char className[64] = {}, text[256] = {};
  GetClassNameA(child, className, sizeof className);
  GetWindowTextA(child, text, sizeof text);
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  std::printf("control=%s|%s|%ld,%ld,%ld,%ld|style=0x%08lX%s", className, text, r.left, r.top, r.right - r.left,
              r.bottom - r.top, static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)),
              reinterpret_cast<HWND>(focus) == child ? "|focus" : "");
  if (_stricmp(className, "ScrollBar") == 0) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(child, SB_CTL, &info);
    std::printf("|pos=%d|min=%d|max=%d", info.nPos, info.nMin, info.nMax);
  }
  std::printf("\n");
  return TRUE;
}

int Trainer() {
  HWND window = FindWindowW(nullptr, L"Nitrokit");
  if (!window) {
    std::printf("trainer=none\n");
    return 2;
  }
  RECT client{};
  GetClientRect(window, &client);
  DWORD pid = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &pid);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(thread, &gui);
  std::printf("trainer_pid=%lu\nclient=%ld,%ld\nstyle=0x%08lX\n", pid, client.right, client.bottom,
              static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
  if (HANDLE trainer = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid)) {
    std::printf("trainer_wow64=%d\n", IsWow64(trainer));
    CloseHandle(trainer);
  }
  EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(gui.hwndFocus));
  return 0;
}

// The status line as another program sees it: its text, asked for with WM_GETTEXT.
int Status() {
  constexpr int kStatusLineId = 100;  // the trainer's id for its status line
  HWND window = FindWindowW(nullptr, L"Nitrokit");
  HWND line = window ? GetDlgItem(window, kStatusLineId) : nullptr;
  wchar_t text[256] = {};
  DWORD_PTR copied = 0;
  if (!line ||
      !SendMessageTimeoutW(line, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied)) {
    std::printf("status=none\n");
    return 2;
  }
  std::printf("status=");
  for (const wchar_t* c = text; *c; ++c) std::printf("%c", static_cast<char>(*c));
  std::printf("\n");
  return 0;
}

int Quit() {
  HWND window = GameWindow();
  if (!window) return 2;
  PostMessageW(window, WM_CLOSE, 0, 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SeeWindowsInDevicePixels();
  if (argc >= 2 && std::strcmp(argv[1], "dump") == 0) return Dump();
  if (argc >= 2 && std::strcmp(argv[1], "set") == 0) return Set(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "clipboard") == 0) return Clipboard();
  if (argc >= 3 && std::strcmp(argv[1], "setclipboard") == 0) return SetClipboard(argv[2]);
  if (argc >= 2 && std::strcmp(argv[1], "trainer") == 0) return Trainer();
  if (argc >= 2 && std::strcmp(argv[1], "status") == 0) return Status();
  if (argc >= 2 && std::strcmp(argv[1], "quit") == 0) return Quit();
  std::fprintf(
      stderr,
      "usage: nkprobe dump | set ADDR TYPE VALUE ... | clipboard | setclipboard TEXT | trainer | status | quit\n");
  return 64;
}
