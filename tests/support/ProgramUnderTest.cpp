/*
 * Starts the program on a private Xvfb display in its own process group, with its output in a log
 * file, and watches and drives it from outside. Its own Xlib connection reads window attributes,
 * titles, property events and screen pixels. xdotool, run with DISPLAY naming the same server,
 * finds the window and sends input. The window id that waitForWindow finds is used by every later
 * query and input call, so that call must come first. running() reaps the script once and caches
 * its exit status for waitForExit and the destructor.
 */
#include "ProgramUnderTest.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "FaceFinder.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace e2e {

namespace {
using Clock = std::chrono::steady_clock;

// Xlib's default handler ends the test process, which would leave the program running.
int reportXError(Display*, XErrorEvent* event) {
    // Returning 0 lets Xlib carry on after the error is printed.
    std::fprintf(stderr, "X error %d on request %d\n", event->error_code, event->request_code);
    return 0;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
}  // namespace

// Collects everything the command writes to standard output; its exit status is ignored, and a
// failed popen gives an empty string.
std::string runCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
    return out;
}

int Image::countNonWhite(int x0, int y0, int x1, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = at(x, y);
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++count;
        }
    }
    return count;
}

void Image::savePpm(const std::string& path) const {
    std::ofstream file(path, std::ios::binary);
    // Binary PPM: a P6 header with the size and maximum value 255, then the raw RGB rows as
    // stored.
    file << "P6\n" << width << " " << height << "\n255\n";
    file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

// The name is fixed here because pgrep looks it up inside the group in which run.sh starts it.
ProgramUnderTest::ProgramUnderTest(const std::string& logPath) : logFile(logPath), programName("blobPhysics") {
    connect();
    start({"/bin/bash", std::string(PROJECT_ROOT) + "/run.sh"}, "");
}

ProgramUnderTest::ProgramUnderTest(const std::string& program, const std::string& workingDirectory,
                                   const std::string& logPath)
    : logFile(logPath), programName(program.substr(program.find_last_of('/') + 1)) {
    connect();
    start({program}, workingDirectory);
}

void ProgramUnderTest::connect() {
    // screen is declared first, so the display is already running when this connects to it.
    XSetErrorHandler(reportXError);
    connection = XOpenDisplay(screen.name().c_str());
    if (connection == nullptr) throw std::runtime_error("cannot open the display " + screen.name());
}

std::string ProgramUnderTest::onDisplay(const std::string& command) const {
    return runCommand("DISPLAY=" + screen.name() + " " + command);
}

void ProgramUnderTest::start(const std::vector<std::string>& command, const std::string& workingDirectory) {
    // built before the fork: the child of a threaded process must not allocate
    std::vector<char*> arguments;
    for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    const std::string displayVariable = "DISPLAY=" + screen.name();
    std::vector<char*> environment;
    // The child gets the parent's environment, with every DISPLAY entry replaced by the private
    // one.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0) environment.push_back(*variable);
    }
    environment.push_back(const_cast<char*>(displayVariable.c_str()));
    environment.push_back(nullptr);
    scriptPid = fork();
    if (scriptPid == 0) {
        // Both child and parent set the group, so it exists before the exec and before any later
        // kill(-scriptPid), whichever process runs first.
        setpgid(0, 0);
        const int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        // Exit 126 marks a failed chdir and 127 a failed exec, so the two can be told apart in the
        // exit status.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        // execve searches no PATH, so the first word must be a path to the executable.
        execve(arguments[0], arguments.data(), environment.data());
        _exit(127);
    }
    setpgid(scriptPid, scriptPid);
}

ProgramUnderTest::~ProgramUnderTest() {
    if (running()) {
        // The negative pid signals the whole group, so the program started by the script dies with
        // it.
        kill(-scriptPid, SIGKILL);
        waitpid(scriptPid, nullptr, 0);
    }
    if (connection != nullptr) XCloseDisplay(connection);
}

pid_t ProgramUnderTest::programPid() const {
    // -g limits the search to the script's process group, and -x to exact name matches; stol reads
    // the first pid listed.
    const std::string out = runCommand("pgrep -g " + std::to_string(scriptPid) + " -x " + programName);
    return out.empty() ? -1 : static_cast<pid_t>(std::stol(out));
}

unsigned long ProgramUnderTest::waitForWindow(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        const pid_t pid = programPid();
        if (pid > 0) {
            // xdotool prints one window id per line; stoul below keeps the first.
            const std::string out = onDisplay("xdotool search --pid " + std::to_string(pid) + " 2>/dev/null");
            if (!out.empty()) {
                window = std::stoul(out);
                // input counts only once the first frame is drawn: the ball is in every frame
                while (Clock::now() < end) {
                    if (findFace(screenshot()).found) return window;
                    pause(0.05);
                }
                return 0;
            }
        }
        // A script that has already ended stops the wait early.
        if (!running()) return 0;
        pause(0.1);
    }
    return 0;
}

Image ProgramUnderTest::afterFrames(int frames, double seconds) const {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    Image last = screenshot();
    int seen = 0;
    while (seen < frames) {
        if (Clock::now() >= end) return Image();
        pause(0.002);
        Image shot = screenshot();
        // A changed screenshot counts as one frame. With frames 3, three changes between
        // successive shots are needed, polled every 2 ms. A failed, empty shot is not counted.
        if (shot.width > 0 && shot.rgb != last.rgb) ++seen;
        last = std::move(shot);
    }
    return last;
}

std::string ProgramUnderTest::title() const {
    char* name = nullptr;
    std::string result;
    // XFetchName returns zero when the window has no name, which leaves the result empty; the
    // string it returns is freed with XFree.
    if (XFetchName(connection, window, &name) && name != nullptr) {
        result = name;
        XFree(name);
    }
    return result;
}

int ProgramUnderTest::titleSetsWithin(double seconds) { return countTitleSets(seconds, std::numeric_limits<int>::max()); }

bool ProgramUnderTest::waitForTitleSets(int sets, double seconds) { return countTitleSets(seconds, sets) >= sets; }

int ProgramUnderTest::countTitleSets(double seconds, int enough) {
    // Only property changes are selected while counting, and the selection is removed afterwards.
    XSelectInput(connection, window, PropertyChangeMask);
    int sets = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end && sets < enough) {
        while (XPending(connection) > 0) {
            XEvent event;
            XNextEvent(connection, &event);
            if (event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == XA_WM_NAME) {
                ++sets;
            }
        }
        pause(0.01);
    }
    XSelectInput(connection, window, NoEventMask);
    XSync(connection, True);  // drops what arrived in between
    return sets;
}

bool ProgramUnderTest::windowShown() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(connection, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool ProgramUnderTest::waitForTitlePrefix(const std::string& prefix, double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // rfind at position 0 tests for a prefix only; an empty prefix matches any title.
        if (title().rfind(prefix, 0) == 0) return true;
        pause(0.1);
    }
    return false;
}

void ProgramUnderTest::windowSize(int& width, int& height) const {
    XWindowAttributes attributes{};  // stays zero when the window is gone
    XGetWindowAttributes(connection, window, &attributes);
    width = attributes.width;
    height = attributes.height;
}

Image ProgramUnderTest::screenshot() const {
    Image image;
    windowSize(image.width, image.height);
    // read from the root window: a GL window's own contents cannot always be fetched
    Window child;
    int left = 0, top = 0;
    const Window root = DefaultRootWindow(connection);
    // The window's top-left corner in root coordinates is where the screen grab starts.
    XTranslateCoordinates(connection, window, root, 0, 0, &left, &top, &child);
    XImage* x = XGetImage(connection, root, left, top, static_cast<unsigned>(image.width),
                          static_cast<unsigned>(image.height), AllPlanes, ZPixmap);
    if (x == nullptr) {
        image.width = image.height = 0;
        return image;
    }
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int px = 0; px < image.width; ++px) {
            // The fixed shifts take red, green and blue from bits 16, 8 and 0 of each pixel, eight
            // bits each.
            const unsigned long pixel = XGetPixel(x, px, y);
            unsigned char* out = &image.rgb[(static_cast<std::size_t>(y) * image.width + px) * 3];
            out[0] = static_cast<unsigned char>((pixel & x->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & x->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & x->blue_mask);
        }
    }
    XDestroyImage(x);
    return image;
}

// --window makes x and y relative to the program's window.
void ProgramUnderTest::moveMouse(int x, int y) const {
    onDisplay("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
               std::to_string(y));
}

void ProgramUnderTest::pressButton(int button) const { onDisplay("xdotool mousedown " + std::to_string(button)); }

void ProgramUnderTest::releaseButton(int button) const { onDisplay("xdotool mouseup " + std::to_string(button)); }

void ProgramUnderTest::dragAndRelease(const std::vector<std::pair<int, int>>& points, double secondsPerStep,
                                      int button) const {
    // Example: points (10,10) and (20,10) at 0.05 s give one command, a mousemove to each point
    // followed by sleep 0.050000, then mouseup. The button must already be down from pressButton.
    std::string command = "xdotool";
    for (const auto& [x, y] : points) {
        command += " mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " + std::to_string(y) +
                   " sleep " + std::to_string(secondsPerStep);
    }
    onDisplay(command + " mouseup " + std::to_string(button));
}

// Keys go to the focused window; without a window manager nothing focuses the program's.
void ProgramUnderTest::key(const std::string& keyName) const {
    // --sync waits until the window has focus before the key is sent.
    onDisplay("xdotool windowfocus --sync " + std::to_string(window) + " key " + keyName);
}

bool ProgramUnderTest::running() {
    if (exited) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the script runs, and any result other than reaping it
    // counts as running. Once the script is reaped its status is cached, because a second waitpid
    // would no longer find it.
    if (waitpid(scriptPid, &status, WNOHANG) != scriptPid) return true;
    exited = true;
    // A script ended by a signal records -1.
    exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

int ProgramUnderTest::waitForExit(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (!running()) return exitStatus;
        pause(0.05);
    }
    return -1;
}

long ProgramUnderTest::residentKiB() const {
    const pid_t pid = programPid();
    if (pid <= 0) return -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Example: "VmRSS:    12345 kB" gives 12345, since stol skips the spaces and stops at the
        // unit.
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

std::string ProgramUnderTest::log() const {
    std::ifstream file(logFile);
    std::stringstream content;
    // The whole file is read at once; a missing log gives an empty string.
    content << file.rdbuf();
    return content.str();
}

}  // namespace e2e
