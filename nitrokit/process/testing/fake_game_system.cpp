/*
 * Simulates the game process and the Windows calls that reach it, for tests. Memory is kept per
 * process id as a map of page bases to pages, each with a protection and zeroed bytes, and process
 * handles map to process ids. Each GameSystem call is appended to the log before its checks run,
 * so failed calls are logged too. StartGame has to come before Map and FailReadsAt, because both
 * act on the running process. The Poke and Peek helpers treat process id 0 as the running game.
 * After ExitGame, old handles still resolve, but every call that compares their id with running_
 * fails.
 */
#include "process/testing/fake_game_system.h"

#include <cstring>
#include <stdexcept>

namespace nitrokit::testing {

namespace {
// Fields that are not passed stay zero and the byte copy stays empty, so log entries compare
// cleanly in tests.
SystemCall MakeCall(CallKind kind, ProcessHandleValue handle = 0, std::uint32_t processId = 0, GameAddress address = 0,
                    std::size_t size = 0, std::uint32_t protection = 0) {
  SystemCall call;
  call.kind = kind;
  call.handle = handle;
  call.processId = processId;
  call.address = address;
  call.size = size;
  call.protection = protection;
  return call;
}

// Any nonzero protection except kPageNoAccess is readable, so read-only and execute-read pages
// serve reads.
bool Readable(std::uint32_t protection) { return protection != kPageNoAccess && protection != 0; }
// Only the listed values allow writes, so kPageReadOnly and kPageExecuteRead pages refuse them.
bool Writable(std::uint32_t protection) {
  return protection == kPageReadWrite || protection == kPageExecuteReadWrite || protection == 0x08 ||
         protection == 0x80;
}
}  // namespace

void FakeGameSystem::StartGame(std::uint32_t processId, WindowHandle window, const std::string& className) {
  running_ = processId;
  window_ = window;
  className_ = className;
  // Indexing the map creates an empty page map only when the id is new, so restarting under an id
  // that was used before keeps that memory and its failing reads.
  memory_[processId];
}

// Memory, handles and the class name are kept, so tests can still inspect the game after it exits.
void FakeGameSystem::ExitGame() {
  running_ = 0;
  window_ = 0;
}

void FakeGameSystem::Map(GameAddress address, std::size_t size, std::uint32_t protection) {
  if (running_ == 0) throw std::logic_error("no game running");
  // The start is rounded down to its page and every page the range touches is mapped.
  // Map(0x401800, 0x1000) maps 0x401000 and 0x402000. With size 0, an unaligned address still maps
  // its own page. The 64-bit counter keeps address + size from wrapping. Remapping a page changes
  // only its protection and leaves its bytes.
  const GameAddress first = address & ~(kPageSize - 1);
  for (std::uint64_t page = first; page < std::uint64_t{address} + size; page += kPageSize) {
    memory_[running_][static_cast<GameAddress>(page)].protection = protection;
  }
}

// Returns null when the process has no memory or the page holding the address is not mapped.
const FakeGameSystem::Page* FakeGameSystem::FindPage(std::uint32_t processId, GameAddress address) const {
  const auto process = memory_.find(processId);
  if (process == memory_.end()) return nullptr;
  const auto page = process->second.find(address & ~(kPageSize - 1));
  return page == process->second.end() ? nullptr : &page->second;
}

FakeGameSystem::Page* FakeGameSystem::FindPage(std::uint32_t processId, GameAddress address) {
  // The page lives in the non-const memory_, so writing through the pointer returned by the const
  // lookup is allowed.
  return const_cast<Page*>(static_cast<const FakeGameSystem*>(this)->FindPage(processId, address));
}

// Each byte is looked up on its own, so a poke may cross pages and ignores protection. An unmapped
// byte throws, and the bytes before it stay written.
void FakeGameSystem::PokeBytes(GameAddress address, const std::vector<std::uint8_t>& bytes, std::uint32_t processId) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Page* page = FindPage(Pid(processId), static_cast<GameAddress>(address + i));
    if (!page) throw std::logic_error("poke outside mapped memory");
    // The low bits of the address give the offset inside the page.
    page->bytes[(address + i) & (kPageSize - 1)] = bytes[i];
  }
}

void FakeGameSystem::PokeInt32(GameAddress address, std::int32_t value) {
  std::vector<std::uint8_t> bytes(4);
  // The value is copied in the host's byte order.
  std::memcpy(bytes.data(), &value, 4);
  PokeBytes(address, bytes);
}

void FakeGameSystem::PokeFloat(GameAddress address, float value) {
  std::vector<std::uint8_t> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  PokeBytes(address, bytes);
}

// Like PokeBytes, this ignores protection and failing reads and throws at the first unmapped byte.
std::vector<std::uint8_t> FakeGameSystem::PeekBytes(GameAddress address, std::size_t size,
                                                    std::uint32_t processId) const {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    const Page* page = FindPage(Pid(processId), static_cast<GameAddress>(address + i));
    if (!page) throw std::logic_error("peek outside mapped memory");
    bytes[i] = page->bytes[(address + i) & (kPageSize - 1)];
  }
  return bytes;
}

std::int32_t FakeGameSystem::PeekInt32(GameAddress address, std::uint32_t processId) const {
  std::int32_t value;
  std::memcpy(&value, PeekBytes(address, 4, processId).data(), 4);
  return value;
}

float FakeGameSystem::PeekFloat(GameAddress address) const {
  float value;
  std::memcpy(&value, PeekBytes(address, 4).data(), 4);
  return value;
}

std::uint32_t FakeGameSystem::ProtectionAt(GameAddress address, std::uint32_t processId) const {
  const Page* page = FindPage(Pid(processId), address);
  // An unmapped page reports 0.
  return page ? page->protection : 0;
}

std::vector<SystemCall> FakeGameSystem::Writes() const {
  std::vector<SystemCall> writes;
  for (const SystemCall& call : calls_) {
    if (call.kind == CallKind::Write) writes.push_back(call);
  }
  return writes;
}

int FakeGameSystem::Count(CallKind kind) const {
  int n = 0;
  // Each matching call adds true, counted as 1.
  for (const SystemCall& call : calls_) n += call.kind == kind;
  return n;
}

std::uint32_t FakeGameSystem::ProcessOf(ProcessHandleValue handle) const {
  const auto it = handles_.find(handle);
  // Unknown and closed handles give 0, which every system call treats as no process.
  return it == handles_.end() ? 0 : it->second;
}

WindowHandle FakeGameSystem::FindWindowA(const char* className, const char* windowName) {
  calls_.push_back(MakeCall(CallKind::FindWindow));
  // Matches only while a window exists, its class equals the one asked for, and no window name is
  // given.
  if (window_ != 0 && className && className_ == className && windowName == nullptr) return window_;
  return 0;
}

std::uint32_t FakeGameSystem::GetWindowThreadProcessId(WindowHandle window, std::uint32_t* processId) {
  calls_.push_back(MakeCall(CallKind::GetProcessId));
  if (window == 0 || window != window_) return 0;  // an invalid window leaves *processId alone
  *processId = running_;
  // Any nonzero value stands for the thread id on success.
  return 0x777;
}

ProcessHandleValue FakeGameSystem::OpenProcess(std::uint32_t access, bool inheritHandle, std::uint32_t processId) {
  SystemCall call = MakeCall(CallKind::OpenProcess);
  call.processId = processId;
  // The log has no fields for these, so the rights go into protection and the inherit flag into
  // size as 1 or 0.
  call.protection = access;  // the rights asked for
  call.size = inheritHandle ? 1 : 0;
  calls_.push_back(call);
  // A denied or wrong id returns handle 0, but the attempt stays logged.
  if (denyOpen_ || processId == 0 || processId != running_) return 0;
  const ProcessHandleValue handle = nextHandle_;
  // Handles start at 0x100 and grow by 4, and they are never reused after CloseHandle.
  nextHandle_ += 4;
  handles_[handle] = processId;
  // Only a successful open gets its handle written into the logged entry.
  calls_.back().handle = handle;
  return handle;
}

bool FakeGameSystem::ReadProcessMemory(ProcessHandleValue process, GameAddress address, void* buffer, std::size_t size,
                                       std::size_t* bytesRead) {
  SystemCall call = MakeCall(CallKind::Read, process, ProcessOf(process), address, size);
  calls_.push_back(call);
  *bytesRead = 0;
  const std::uint32_t pid = ProcessOf(process);
  // A handle to a process that has exited fails here even though ProcessOf still knows it.
  if (pid == 0 || pid != running_) return false;
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < size; ++i) {
    const GameAddress a = static_cast<GameAddress>(address + i);
    const Page* page = FindPage(pid, a);
    // A failing-read address makes any read covering that byte fail. Reading 4 bytes at 0x401FFE
    // with 0x402000 unmapped copies 2 bytes, sets *bytesRead to 2 and returns false.
    if (!page || !Readable(page->protection) || failingReads_[pid].count(a)) {
      return false;  // like the system: a partial copy may already lie in the buffer
    }
    out[i] = page->bytes[a & (kPageSize - 1)];
    *bytesRead = i + 1;
  }
  return true;
}

bool FakeGameSystem::VirtualProtectEx(ProcessHandleValue process, GameAddress address, std::size_t size,
                                      std::uint32_t newProtection, std::uint32_t* oldProtection) {
  calls_.push_back(MakeCall(CallKind::Protect, process, ProcessOf(process), address, size, newProtection));
  const std::uint32_t pid = ProcessOf(process);
  if (pid == 0 || pid != running_) return false;
  // A first pass checks that every page is mapped before any change, so a failed call leaves all
  // protections as they were.
  const GameAddress first = address & ~(kPageSize - 1);
  for (std::uint64_t a = first; a < std::uint64_t{address} + size; a += kPageSize) {
    if (!FindPage(pid, static_cast<GameAddress>(a))) return false;
  }
  *oldProtection = FindPage(pid, first)->protection;
  for (std::uint64_t a = first; a < std::uint64_t{address} + size; a += kPageSize) {
    FindPage(pid, static_cast<GameAddress>(a))->protection = newProtection;
  }
  return true;
}

bool FakeGameSystem::WriteProcessMemory(ProcessHandleValue process, GameAddress address, const void* buffer,
                                        std::size_t size, std::size_t* bytesWritten) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  SystemCall call = MakeCall(CallKind::Write, process, ProcessOf(process), address, size);
  // The bytes are logged before the checks, so Writes() shows what a refused write carried.
  call.bytes.assign(in, in + size);
  calls_.push_back(call);
  *bytesWritten = 0;
  const std::uint32_t pid = ProcessOf(process);
  if (pid == 0 || pid != running_) return false;
  // Unlike reads, writes are all or nothing: every byte is checked first, and on failure nothing
  // is copied and *bytesWritten stays 0.
  for (std::size_t i = 0; i < size; ++i) {
    const Page* page = FindPage(pid, static_cast<GameAddress>(address + i));
    if (!page || !Writable(page->protection)) return false;
  }
  for (std::size_t i = 0; i < size; ++i) {
    const GameAddress a = static_cast<GameAddress>(address + i);
    FindPage(pid, a)->bytes[a & (kPageSize - 1)] = in[i];
  }
  *bytesWritten = size;
  return true;
}

bool FakeGameSystem::FlushInstructionCache(ProcessHandleValue process, GameAddress address, std::size_t size) {
  calls_.push_back(MakeCall(CallKind::Flush, process, ProcessOf(process), address, size));
  // Succeeds for any open handle, even after the game has exited, because running_ is not checked.
  return ProcessOf(process) != 0;
}

bool FakeGameSystem::CloseHandle(ProcessHandleValue handle) {
  calls_.push_back(MakeCall(CallKind::Close, handle, ProcessOf(handle)));
  // False for an unknown or already closed handle. Such a call is logged with process id 0.
  return handles_.erase(handle) == 1;
}

}  // namespace nitrokit::testing
