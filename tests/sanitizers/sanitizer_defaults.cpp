// Built into every program of a sanitizer build (QV_SANITIZE), the host
// included, so that the tests and the programs they start behave the same
// however they are run. The runtimes read these before main; the
// *_OPTIONS environment variables still override them.
//
// Every finding ends the process with one exit code that no test expects
// from the host, so an end-to-end test sees a finding in the program it
// started even where it expects the host's own exit code 1.

extern "C" {

const char* __asan_default_options() {
  return "exitcode=86:detect_stack_use_after_return=1:check_initialization_order=1:"
         "strict_init_order=1:strict_string_checks=1";
}

const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1:halt_on_error=1"; }

const char* __tsan_default_options() {
  return "exitcode=86:halt_on_error=1:second_deadlock_stack=1";
}

// Libraries stay loaded until the process ends. SDL unloads the GL driver
// (EGL, Mesa, LLVM) when its video closes, and what the driver still held
// was then reported at exit as leaked from an unknown module, which no
// suppression can tell from a leak of ours. Kept loaded, that memory is
// still reachable from the driver at exit and is no leak; nothing is
// suppressed, so every leak that remains is reported, with named frames.
int dlclose(void*) { return 0; }
}
