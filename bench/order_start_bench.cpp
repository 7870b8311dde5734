// Starting the real order program until the X server maps its window. No Qt
// in this process: only the program's own start is measured.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// This process's environment, with the regional settings the tests use.
std::vector<char*> childEnvironment() {
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.push_back(*e);
    }
    env.push_back(const_cast<char*>("LC_ALL=C"));
    env.push_back(nullptr);
    return env;
}

// Waits for a top-level window to be mapped; false after the timeout.
bool waitForMap(xcb_connection_t* c, int timeoutMs) {
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool mapped =
                (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        // A child's end may interrupt the wait (Qt handles SIGCHLD).
        if (poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) {
            return false;
        }
    }
}

// One connection for every repetition, told of each window mapped on the
// screen. Connecting anew per repetition now and then failed under Xvfb.
xcb_connection_t* rootWatcher() {
    static xcb_connection_t* const watcher = [] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c) != 0) {
            xcb_disconnect(c);
            return static_cast<xcb_connection_t*>(nullptr);
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return c;
    }();
    return watcher;
}

// From starting the real program to the X server mapping its window.
void BM_StartToWindowShown(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display (run under Xvfb)");
        return;
    }
    xcb_connection_t* c = rootWatcher();
    if (c == nullptr) {
        state.SkipWithError("cannot connect to the X display");
        return;
    }
    std::vector<char*> env = childEnvironment();
    char* argv[] = {const_cast<char*>(ORDER_BINARY), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, ORDER_BINARY, &quiet, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("cannot start the order program");
            break;
        }
        const bool shown = waitForMap(c, 10000);
        state.PauseTiming();
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (!shown) {
            state.ResumeTiming();
            state.SkipWithError("the window did not appear within 10 s");
            break;
        }
        // Forget the unmapping of this run's windows.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            std::free(event);
        }
        state.ResumeTiming();
    }
    posix_spawn_file_actions_destroy(&quiet);
}
BENCHMARK(BM_StartToWindowShown)->UseRealTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
