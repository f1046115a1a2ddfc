#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "PrivateDisplay.h"

typedef struct _XDisplay Display;

// Runs the program as a user does (through run.sh, or the built program in a working
// directory of the test's choosing) on a display of its own, and looks at it and drives
// it with real X input.
namespace e2e {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top down, 3 bytes per pixel

    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // Number of pixels in the rectangle [x0, x1) x [y0, y1) that differ from white.
    int countNonWhite(int x0, int y0, int x1, int y1) const;
    void savePpm(const std::string& path) const;
};

class ProgramUnderTest {
public:
    // Starts "<project>/run.sh" in a process group of its own; its output goes to logPath.
    explicit ProgramUnderTest(const std::string& logPath);
    // Starts the program itself in workingDirectory; its output goes to logPath.
    ProgramUnderTest(const std::string& program, const std::string& workingDirectory, const std::string& logPath);
    ~ProgramUnderTest();  // kills what is still running

    // Waits for the program's window and for its first frame on screen; 0 when they did not
    // come in time.
    unsigned long waitForWindow(double seconds);
    // Waits until the program has drawn at least `frames` frames since the call, seen as
    // screenshots that differ from the one before (the ball takes a new colour in every
    // frame); the last screenshot, or an empty one when the frames did not come in time.
    Image afterFrames(int frames, double seconds = 60.0) const;
    // Waits for the window's title to start with the prefix; false on time-out.
    bool waitForTitlePrefix(const std::string& prefix, double seconds);
    std::string title() const;
    // How often the program set its window's title within the next `seconds` (also to the
    // same text).
    int titleSetsWithin(double seconds);
    // Waits until the program has set its window's title `sets` times from now on (it does
    // on every new movie frame); false on time-out.
    bool waitForTitleSets(int sets, double seconds);
    // The window still exists and is mapped.
    bool windowShown() const;
    void windowSize(int& width, int& height) const;
    Image screenshot() const;

    // Real input through the XTEST extension (xdotool), in window coordinates.
    void moveMouse(int x, int y) const;
    void pressButton(int button) const;
    void releaseButton(int button) const;
    // Moves the mouse through the points, one every `secondsPerStep`, and then releases the
    // button: in one run of xdotool, so that the steps keep their pace however long a new
    // process takes to start.
    void dragAndRelease(const std::vector<std::pair<int, int>>& points, double secondsPerStep, int button) const;
    void key(const std::string& keyName) const;

    // Waits for the program to end; its exit status, or -1 on time-out or a signal.
    int waitForExit(double seconds);
    bool running();
    // Resident memory of the program itself (not the script around it), in KiB.
    long residentKiB() const;
    std::string log() const;

private:
    void connect();
    // Title sets within the seconds, stopping early once there are `enough`.
    int countTitleSets(double seconds, int enough);
    // Runs a shell command with DISPLAY naming the program's display.
    std::string onDisplay(const std::string& command) const;
    // Runs the command in a process group of its own.
    void start(const std::vector<std::string>& command, const std::string& workingDirectory);
    pid_t programPid() const;

    PrivateDisplay screen;  // first: it outlives the program and the connection
    Display* connection = nullptr;
    pid_t scriptPid = -1;
    bool exited = false;
    int exitStatus = -1;
    unsigned long window = 0;
    std::string logFile;
    std::string programName;
};

// Runs a shell command and returns its standard output.
std::string runCommand(const std::string& command);

}  // namespace e2e
