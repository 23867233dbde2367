// Start-up time: from process start to the X server's MapNotify of the
// program's top-level window, for Skyvane and for a small Qt window with tabs,
// combo boxes and a text pane (bench_startup_window), started in turn on a
// private Xvfb server: the wall-clock time, and the processor time the
// program had used when the MapNotify came. Prints the median times and
// their ratio, and the ratio of the two runs of each round: a round runs
// both programs one after the other, so its ratio is spared the machine's
// slower swings in speed, which on a shared machine move both medians.
// Asserts nothing.
//
//   bench_startup [rounds [skyvane]]   default 21 rounds after one warm-up
//                                      round, the skyvane of this build

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_startup: %s\n", what);
    std::exit(1);
}

// A private Xvfb; it tells its display number through a pipe.
struct Xvfb {
    pid_t pid = -1;
    std::string display;

    void start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            fail("pipe failed");
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buffer[32] = {};
        ssize_t length = 0;
        for (;;) {
            const ssize_t got = read(fds[0], buffer + length, sizeof buffer - 1 - size_t(length));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            length += got;
            if (std::memchr(buffer, '\n', size_t(length)))
                break;
        }
        close(fds[0]);
        if (length <= 0)
            fail("Xvfb did not start (install the xvfb package)");
        display = ":" + std::string(buffer, size_t(length) - (buffer[length - 1] == '\n' ? 1 : 0));
    }

    ~Xvfb()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Watches the root window for the first top-level window being mapped.
class MapWatch {
public:
    explicit MapWatch(const std::string &display)
    {
        m_connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail("cannot connect to Xvfb");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(m_connection,
                          xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
    }
    ~MapWatch() { xcb_disconnect(m_connection); }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The time of the next MapNotify of a top-level window, or a negative
    // number after `timeoutMs`.
    double waitForMap(double timeoutMs)
    {
        const double end = now() + timeoutMs;
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                const bool topLevel = mapped && map->event == m_root && !map->override_redirect;
                std::free(event);
                if (topLevel)
                    return now();
            }
            const double left = end - now();
            if (left <= 0)
                return -1;
            pollfd pfd {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&pfd, 1, int(left) + 1);
        }
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

struct Start {
    double wall; // process start to MapNotify
    double cpu;  // the program's processor time (all its threads) at MapNotify
};

// The processor time a process has used so far, all its threads together.
double processCpuMs(pid_t pid)
{
    clockid_t clock = 0;
    timespec used {};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0)
        fail("cannot read a program's processor time");
    return double(used.tv_sec) * 1000.0 + double(used.tv_nsec) / 1e6;
}

// Starts a program, times it to its first mapped window, then ends it at
// once. Its processor time, read the moment the MapNotify comes (the
// program stopped just before, so that its work after the map, such as
// painting, is not counted), is the steadier figure on a busy machine.
Start timeStart(MapWatch &watch, const char *program, const std::string &display, const std::string &home)
{
    watch.drain();
    const double start = now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    const double mapped = watch.waitForMap(20000);
    kill(pid, SIGSTOP);
    const double cpu = mapped < 0 ? 0 : processCpuMs(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (mapped < 0)
        fail("a program did not map a window within 20 s");
    return {mapped - start, cpu};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    char homeTemplate[] = "/tmp/bench_startup.XXXXXX";
    if (!mkdtemp(homeTemplate))
        fail("cannot make a temporary home");
    const std::string home = homeTemplate;

    Xvfb xvfb;
    xvfb.start();
    MapWatch watch(xvfb.display);

    const char *programs[2] = {argc > 2 ? argv[2] : SKYVANE_PROGRAM, BARE_WINDOW_PROGRAM};
    std::vector<double> times[2];
    std::vector<double> cpu[2];
    for (int round = 0; round <= rounds; ++round) {
        // Alternate which program goes first, so neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;
            const Start run = timeStart(watch, programs[which], xvfb.display, home);
            if (round > 0) { // round 0 warms the caches
                times[which].push_back(run.wall);
                cpu[which].push_back(run.cpu);
            }
        }
    }
    const pid_t rm = fork();
    if (rm == 0) {
        execlp("rm", "rm", "-rf", "--", home.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    waitpid(rm, nullptr, 0);

    std::vector<double> paired, pairedCpu;
    for (size_t i = 0; i < times[0].size(); ++i) {
        paired.push_back(times[0][i] / times[1][i]);
        pairedCpu.push_back(cpu[0][i] / cpu[1][i]);
    }
    const auto low = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    const auto high = [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); };
    std::printf("start to MapNotify, %d interleaved rounds under Xvfb: median (min..max)\n", rounds);
    std::printf("  %-22s %-26s %s\n", "", "wall ms", "CPU ms to the map");
    const char *names[2] = {"skyvane", "bare window"};
    for (int k = 0; k < 2; ++k)
        std::printf("  %-22s %6.1f (%5.1f..%6.1f)      %6.1f (%5.1f..%6.1f)\n", names[k], median(times[k]),
                    low(times[k]), high(times[k]), median(cpu[k]), low(cpu[k]), high(cpu[k]));
    std::printf("  %-22s %6.3f                     %6.3f\n", "ratio of the medians", median(times[0]) / median(times[1]),
                median(cpu[0]) / median(cpu[1]));
    std::printf("  %-22s %6.3f (%5.3f..%5.3f)      %6.3f (%5.3f..%5.3f)   target 1.05\n", "ratio round by round",
                median(paired), low(paired), high(paired), median(pairedCpu), low(pairedCpu), high(pairedCpu));
    return 0;
}
