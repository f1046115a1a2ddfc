// Cost of movie frames through the player, on the generated movie (scripts/prepare-data.sh
// makes it). The player decodes a frame only when the movie's clock reaches it, so the
// benchmark waits for each frame and times only the poll that delivers it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

#include "ofVideoPlayer.h"

#ifndef PROJECT_ROOT
#error "PROJECT_ROOT must name the project's folder"
#endif

namespace {

using Clock = std::chrono::steady_clock;
const std::string moviePath = std::string(PROJECT_ROOT) + "/data/city02BIG.mov";

bool loadMovie(ofVideoPlayer& player, benchmark::State& state) {
    if (player.loadMovie(moviePath)) return true;
    state.SkipWithError("no movie: run scripts/prepare-data.sh");
    return false;
}

// A due frame: decoding it and turning it into RGB.
void deliverFrame(benchmark::State& state) {
    ofVideoPlayer player;
    if (!loadMovie(player, state)) return;
    player.play();
    for (auto _ : state) {
        for (;;) {
            const Clock::time_point start = Clock::now();
            player.idleMovie();
            if (player.isFrameNew()) {
                state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        benchmark::DoNotOptimize(player.getPixels());
    }
    state.SetBytesProcessed(state.iterations() * player.getWidth() * player.getHeight() * 3);
}
BENCHMARK(deliverFrame)->UseManualTime()->Iterations(250)->Unit(benchmark::kMillisecond);

// A poll between frames, as in most cycles of the main loop.
void pollBetweenFrames(benchmark::State& state) {
    ofVideoPlayer player;
    if (!loadMovie(player, state)) return;
    player.play();
    for (auto _ : state) {
        player.idleMovie();
        benchmark::DoNotOptimize(player.isFrameNew());
    }
}
BENCHMARK(pollBetweenFrames);

// Opening the movie and decoding its first frame: the cost of loading, and of every
// loop back to the start.
void openAndDecodeFirstFrame(benchmark::State& state) {
    ofVideoPlayer player;
    for (auto _ : state) {
        if (!loadMovie(player, state)) return;
        benchmark::DoNotOptimize(player.getPixels());
    }
}
BENCHMARK(openAndDecodeFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
