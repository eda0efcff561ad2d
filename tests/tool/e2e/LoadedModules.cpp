/*
 * Scans a process's memory map for OpenGL driver libraries, matching each mapped path against
 * folder and file-name patterns and returning the distinct paths in sorted order.
 */
#include "LoadedModules.h"

#include <fstream>
#include <set>

namespace {

bool IsOpenGLDriver(const std::string& path)
{
    // With no slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as the
    // name.
    const std::string name = path.substr(path.rfind('/') + 1);
    auto starts = [&](const char* head) { return name.rfind(head, 0) == 0; };
    auto holds = [&](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
    return holds(path, "/xcbglintegrations/") || holds(path, "/dri/") || holds(name, "_dri.so") || starts("libGLX_") ||
           starts("libEGL") || starts("libgallium") || starts("libglapi") || starts("libLLVM") ||
           starts("libnvidia-gl");
}

} // namespace

std::vector<std::string> OpenGLDriversMapped(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    if (!maps) {
        return {"(cannot read /proc/" + std::to_string(pid) + "/maps)"};
    }
    std::set<std::string> found;
    std::string line;
    while (std::getline(maps, line)) {
        // A maps line names its file from the first slash on; anonymous mappings have none and are
        // skipped.
        const size_t slash = line.find('/');
        if (slash != std::string::npos && IsOpenGLDriver(line.substr(slash))) {
            found.insert(line.substr(slash));
        }
    }
    return {found.begin(), found.end()};
}
