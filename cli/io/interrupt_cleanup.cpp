#include "cli/io/interrupt_cleanup.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <mutex>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace velmora::cli {
namespace {

constexpr std::size_t kMostPathLength = 4096;

std::filesystem::path::value_type pendingPath[kMostPathLength + 1];
std::atomic<bool> pendingSet{false};
std::atomic<bool> progressShown{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are read in a signal handler");

void Undo() {
  if (progressShown.load()) {
#if defined(_WIN32)
    _write(2, kWipeProgressLine.data(), static_cast<unsigned>(kWipeProgressLine.size()));
#else
    [[maybe_unused]] const ssize_t ignored =
        write(STDERR_FILENO, kWipeProgressLine.data(), kWipeProgressLine.size());
#endif
  }
  if (pendingSet.load()) {
#if defined(_WIN32)
    DeleteFileW(pendingPath);
#else
    unlink(pendingPath);
#endif
  }
}

#if defined(_WIN32)

// Runs in a thread of its own; FALSE passes the event on to the default
// handler, which ends the process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) Undo();
  return FALSE;
}

void Install() {
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

#else

// The handler was reset to the default action on entry (SA_RESETHAND), so
// the signal raised again ends the process as soon as the handler returns.
extern "C" void OnSignal(int number) {
  Undo();
  raise(number);
}

void Install() {
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(number, &action, nullptr);
  }
}

#endif

void InstallOnce() {
  static std::once_flag installed;
  std::call_once(installed, Install);
}

}  // namespace

RemovedOnInterrupt::RemovedOnInterrupt(const std::filesystem::path& file) {
  InstallOnce();
  const auto& text = file.native();
  if (text.size() > kMostPathLength) return;
  pendingSet.store(false);
  std::copy(text.begin(), text.end(), pendingPath);
  pendingPath[text.size()] = 0;
  pendingSet.store(true);
}

RemovedOnInterrupt::~RemovedOnInterrupt() {
  pendingSet.store(false);
}

void SetProgressLineShown(bool shown) {
  if (shown) InstallOnce();
  progressShown.store(shown);
}

}  // namespace velmora::cli
