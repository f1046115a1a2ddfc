// Runs the application on the generated movie through the toolkit window's main-loop steps,
// with the frame-rate cap in force, and reports the frame rate that the window's title shows
// (read back from X twice a second) beside the rate the cycles really came at, and the time
// of update and draw per cycle, split into cycles with and without a new movie frame.
//   frame_rate_harness [seconds]    (30 by default; set LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe)
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ofMain.h"
#include "testApp.h"

#ifndef RUN_FOLDER
#error "RUN_FOLDER must name a folder from which ../../../data/ holds the movie"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The application itself, with its update and draw timed.
class TimedApp : public testApp {
public:
    void update() override {
        updateStart = Clock::now();
        testApp::update();
        updateMs = millisecondsSince(updateStart);
        newFrame = movie.isFrameNew();
    }

    void draw() override {
        const Clock::time_point start = Clock::now();
        testApp::draw();
        drawMs = millisecondsSince(start);
    }

    Clock::time_point updateStart;  // right after the idle step's wait: where a cycle begins
    double updateMs = 0.0;
    double drawMs = 0.0;
    bool newFrame = false;
};

struct Cycle {
    bool newFrame;
    double updateMs;
    double drawMs;
    double displayMs;  // the whole display step: clear, draw, swap
    double workMs;     // update and display step: what has to fit into the cap's period
    double periodMs;   // from this cycle's start to the next one's
};

// The title as the window system holds it, through a connection of its own.
class TitleReader {
public:
    explicit TitleReader(Window w) : display(XOpenDisplay(nullptr)), window(w) {}
    ~TitleReader() {
        if (display != nullptr) XCloseDisplay(display);
    }
    TitleReader(const TitleReader&) = delete;
    TitleReader& operator=(const TitleReader&) = delete;

    std::string title() const {
        char* name = nullptr;
        std::string result;
        if (display != nullptr && XFetchName(display, window, &name) && name != nullptr) {
            result = name;
            XFree(name);
        }
        return result;
    }

private:
    Display* display;
    Window window;
};

struct Summary {
    std::size_t count = 0;
    double median = 0.0;
    double slowestPercent = 0.0;  // the 99th percentile
    double worst = 0.0;
};

Summary summarise(std::vector<double> values) {
    Summary s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    s.median = values[values.size() / 2];
    s.slowestPercent = values[values.size() * 99 / 100];
    s.worst = values.back();
    return s;
}

void printRow(const char* what, const std::vector<Cycle>& cycles, bool withNewFrame, double Cycle::*field) {
    std::vector<double> values;
    for (const Cycle& c : cycles) {
        if (c.newFrame == withNewFrame) values.push_back(c.*field);
    }
    const Summary s = summarise(values);
    std::printf("  %-34s %6zu cycles   median %6.2f ms   99%% %6.2f ms   worst %6.2f ms\n", what, s.count, s.median,
                s.slowestPercent, s.worst);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    if (chdir(RUN_FOLDER) != 0) {
        std::perror(RUN_FOLDER);
        return 1;
    }

    ofAppGlutWindow window;
    ofSetupOpenGL(&window, 720, 616, OF_WINDOW);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    const TitleReader titles(glXGetCurrentDrawable());

    auto* app = new TimedApp;
    ofSeedRandom();
    ofResetElapsedTimeCounter();
    window.startApp(app);
    if (app->movie.getWidth() == 0) {
        std::fprintf(stderr, "no movie: run scripts/prepare-data.sh <build folder>\n");
        delete static_cast<ofBaseApp*>(app);
        return 1;
    }

    // the first seconds are left out of the title's figures: the smoothing starts from the
    // first frame and the background model starts from an empty picture
    constexpr double settleSeconds = 3.0;
    std::vector<Cycle> cycles;
    std::vector<double> titleRates;
    const Clock::time_point start = Clock::now();
    Clock::time_point nextTitleRead = start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(settleSeconds));
    Clock::time_point cycleStart = start;
    Clock::time_point firstRead, lastRead;
    std::size_t cyclesAtFirstRead = 0, cyclesAtLastRead = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        window.idleStep();
        const Clock::time_point displayStart = Clock::now();
        window.displayStep();
        const double displayMs = millisecondsSince(displayStart);
        if (!cycles.empty()) {
            cycles.back().periodMs = std::chrono::duration<double, std::milli>(app->updateStart - cycleStart).count();
        }
        cycleStart = app->updateStart;
        cycles.push_back({app->newFrame, app->updateMs, app->drawMs, displayMs, app->updateMs + displayMs, 0.0});

        const Clock::time_point now = Clock::now();
        if (now >= nextTitleRead) {
            if (titleRates.empty()) {
                firstRead = now;
                cyclesAtFirstRead = cycles.size();
            }
            lastRead = now;
            cyclesAtLastRead = cycles.size();
            float rate = 0.0f;
            const std::string title = titles.title();
            if (std::sscanf(title.c_str(), "FPS: %f", &rate) == 1) titleRates.push_back(rate);
            nextTitleRead += std::chrono::milliseconds(500);
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const std::size_t ran = cycles.size();
    cycles.pop_back();  // its period was not measured
    // the first draw uploads the first picture and has the renderer build its programs
    const Cycle first = cycles.front();
    cycles.erase(cycles.begin());

    std::printf("%zu cycles in %.1f s: %.1f cycles per second\n", ran, elapsed, static_cast<double>(ran) / elapsed);
    std::sort(titleRates.begin(), titleRates.end());
    if (titleRates.empty()) {
        std::printf("the title never showed a frame rate\n");
    } else {
        std::printf("title's FPS, read twice a second after %.0f s: %zu readings, median %.1f, lowest %.1f, highest %.1f\n",
                    settleSeconds, titleRates.size(), titleRates[titleRates.size() / 2], titleRates.front(),
                    titleRates.back());
        const double readingSeconds = std::chrono::duration<double>(lastRead - firstRead).count();
        if (readingSeconds > 0.0) {
            std::printf("cycles per second while the title was read: %.2f\n",
                        static_cast<double>(cyclesAtLastRead - cyclesAtFirstRead) / readingSeconds);
        }
    }
    std::printf("last title: \"%s\"\n", titles.title().c_str());
    const double capMs = 1000.0 / 60.0;
    const auto late = std::count_if(cycles.begin(), cycles.end(), [&](const Cycle& c) { return c.periodMs > 1.25 * capMs; });
    std::printf("cycles longer than 1.25 x %.1f ms: %ld\n", capMs, static_cast<long>(late));
    std::printf("first cycle, shown apart: update %.2f ms, draw %.2f ms, display step %.2f ms\n", first.updateMs,
                first.drawMs, first.displayMs);
    for (const bool withNewFrame : {true, false}) {
        std::printf("cycles %s a new movie frame:\n", withNewFrame ? "with" : "without");
        printRow("update", cycles, withNewFrame, &Cycle::updateMs);
        printRow("draw", cycles, withNewFrame, &Cycle::drawMs);
        printRow("display step (clear, draw, swap)", cycles, withNewFrame, &Cycle::displayMs);
        printRow("update + display step", cycles, withNewFrame, &Cycle::workMs);
        printRow("cycle period", cycles, withNewFrame, &Cycle::periodMs);
    }

    ofBaseApp* base = app;
    delete base;
    return 0;
}
