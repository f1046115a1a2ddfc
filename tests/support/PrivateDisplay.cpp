#include "PrivateDisplay.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace e2e {

PrivateDisplay::PrivateDisplay() {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("cannot make a pipe for Xvfb");
    const std::string fd = std::to_string(ready[1]);
    serverPid = fork();
    if (serverPid == 0) {
        close(ready[0]);
        // Xvfb picks a free display itself and writes its number to the pipe once it is up. It
        // must not reset when its last client leaves: whoever connects meanwhile is dropped.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd watch{ready[0], POLLIN, 0};
    while (poll(&watch, 1, 30000) > 0) {
        char c;
        if (read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(ready[0]);
    if (number.empty()) {
        kill(serverPid, SIGKILL);
        waitpid(serverPid, nullptr, 0);
        throw std::runtime_error("Xvfb did not start");
    }
    displayName = ":" + number;
}

PrivateDisplay::~PrivateDisplay() {
    kill(serverPid, SIGTERM);
    waitpid(serverPid, nullptr, 0);
}

}  // namespace e2e
