#pragma once

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace playertest {

// A folder of this process's own, ending in '/', for the files a case writes
// and reads back: cases and whole check runs side by side would otherwise
// share one name in the test folder. Removed when the process ends.
inline const std::string& ScratchDir()
{
    static const std::string* dir = [] {
        std::string pattern = ::testing::TempDir() + "player-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            return new std::string(::testing::TempDir());
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            nftw(
                dir->c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 8,
                FTW_DEPTH | FTW_PHYS);
        });
        return made;
    }();
    return *dir;
}

} // namespace playertest
