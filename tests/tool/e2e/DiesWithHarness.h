#pragma once

#include <string>
#include <vector>

// The command line that runs argv so that it is killed when the harness dies
// first (an abort in a sanitizer build would otherwise leave an X server or
// a program running in the sandbox, holding it open).
inline std::vector<std::string> DiesWithHarness(std::vector<std::string> argv)
{
    argv.insert(argv.begin(), {"setpriv", "--pdeathsig", "KILL", "--"});
    return argv;
}
