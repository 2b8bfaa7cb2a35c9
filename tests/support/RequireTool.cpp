/*
 * Turns a missing outside tool into a skip or a fatal failure of the running test, depending on
 * one environment variable. The shell variants decide per platform before falling back on that
 * rule.
 */
#include "support/RequireTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestFiles.h"

namespace velmora::test {

bool ToolsRequired() {
    const char* v = std::getenv("VELMORA_REQUIRE_TOOLS");
    // Only the exact text "1" counts; "true" or "01" leave tools optional.
    return v != nullptr && std::string_view(v) == "1";
}

bool RequireTool(std::string_view what, bool found) {
    if (found) return true;
    // FAIL and GTEST_SKIP return from the function they are written in: a lambda each.
    if (ToolsRequired()) {
        [what] { FAIL() << "missing under VELMORA_REQUIRE_TOOLS=1: " << what; }();
    } else {
        [what] { GTEST_SKIP() << "missing: " << what; }();
    }
    return false;
}

bool RequireShellProgram(std::string_view what, bool found) {
#ifdef _WIN32
    (void)found;
    // found is ignored here, so a Windows build always skips.
    [what] { GTEST_SKIP() << what << ": started through the POSIX shell, not on Windows"; }();
    return false;
#else
    return RequireTool(what, found);
#endif
}

bool RequireShellCommand(std::string_view name) {
#ifdef _WIN32
    return RequireShellProgram(name, false);
#else
    // Presence is checked by running `command -v` through the shell.
    return RequireTool(name, HaveCommand(name));
#endif
}

}  // namespace velmora::test
