// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/close_signals.h"

#include <csignal>

namespace platform {
namespace {

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t signals_caught = 0;

void OnCloseSignal(int) { signals_caught = signals_caught + 1; }

}  // namespace

void CatchCloseSignals() {
  struct sigaction action {};
  action.sa_handler = &OnCloseSignal;
  sigemptyset(&action.sa_mask);
  // One handler at a time, so that none of the counts is lost.
  for (int signal : kCloseSignals) sigaddset(&action.sa_mask, signal);
  sigset_t these;
  sigemptyset(&these);
  for (int signal : kCloseSignals) {
    sigaction(signal, &action, nullptr);
    sigaddset(&these, signal);
  }
  sigprocmask(SIG_UNBLOCK, &these, nullptr);
}

unsigned CloseSignalsCaught() { return static_cast<unsigned>(signals_caught); }

}  // namespace platform
