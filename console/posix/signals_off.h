// Keeps every signal off for the lifetime of a SignalsOff, so that a signal's
// handler sees what is done meanwhile whole or not at all: a write and the
// count of the bytes it took, say. Signals that come meanwhile wait and are
// handled at its end. Async-signal-safe.
#pragma once

#include <pthread.h>

#include <csignal>

class SignalsOff {
 public:
  SignalsOff() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before_);
  }
  ~SignalsOff() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsOff(const SignalsOff&) = delete;
  SignalsOff& operator=(const SignalsOff&) = delete;

 private:
  sigset_t before_;
};
