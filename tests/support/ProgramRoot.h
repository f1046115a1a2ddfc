#pragma once

#include <filesystem>
#include <string>

namespace e2e {

// A temporary project root for the built program: a data folder for the test's movie, and
// a working directory three levels below the root, where the program looks for
// "../../../data". Removed with everything in it when the object goes.
class ProgramRoot {
public:
    // The name tells the roots of different tests apart; the process id, different runs.
    explicit ProgramRoot(const std::string& name);
    ~ProgramRoot();
    ProgramRoot(const ProgramRoot&) = delete;
    ProgramRoot& operator=(const ProgramRoot&) = delete;

    // Where the program finds its movie.
    std::filesystem::path movie() const { return root / "data" / "city02BIG.mov"; }
    std::string workingDirectory() const { return (root / "build" / "app" / "run").string(); }

private:
    std::filesystem::path root;
};

}  // namespace e2e
