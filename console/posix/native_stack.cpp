#include "console/posix/native_stack.h"

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>

namespace {

struct MainCall {
  int argc;
  char** argv;
  char** envp;
  sigset_t signal_mask;  // the process's, for the thread that runs main()
  int result;
};

bool own_stack_suffices() {
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0) return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kNativeStackBytes;
}

void* run_main(void* argument) {
  MainCall& call = *static_cast<MainCall*>(argument);
  pthread_sigmask(SIG_SETMASK, &call.signal_mask, nullptr);
  call.result = __real_main(call.argc, call.argv, call.envp);
  return nullptr;
}

// Runs main() on a thread with a stack of kNativeStackBytes and waits for it.
// Every signal is blocked in the waiting thread, so that the thread that
// runs the program takes them all, as a single-threaded process would.
bool run_on_stack_of_its_own(MainCall& call) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attributes, kNativeStackBytes) == 0;
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &call.signal_mask);
  started = started && pthread_create(&thread, &attributes, run_main, &call) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    pthread_sigmask(SIG_SETMASK, &call.signal_mask, nullptr);
    return false;
  }
  pthread_join(thread, nullptr);
  return true;
}

}  // namespace

int __wrap_main(int argc, char** argv, char** envp) {
  MainCall call{argc, argv, envp, {}, 0};
  // Without a thread the program still runs, as far as the limit lets it.
  if (own_stack_suffices() || !run_on_stack_of_its_own(call)) {
    return __real_main(argc, argv, envp);
  }
  return call.result;
}
