#pragma once

#include <sys/types.h>

#include <string>

namespace e2e {

// A virtual X display (Xvfb) of the test's own, so that no other test's window covers the
// program under test or takes its input.
class PrivateDisplay {
public:
    PrivateDisplay();   // throws when Xvfb cannot be started
    ~PrivateDisplay();  // stops the server
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return displayName; }  // e.g. ":93"

private:
    pid_t serverPid = -1;
    std::string displayName;
};

}  // namespace e2e
