#pragma once

#include <string_view>

namespace velmora::test {

// Whether the environment says VELMORA_REQUIRE_TOOLS=1. Continuous integration installs every
// outside tool the tests use, so there a missing one is a fault of the set-up: a test that
// skipped for it would pass a broken writer unchecked.
bool ToolsRequired();

// The one rule for a test that needs something from outside the build (a program, the node
// modules, the shared corpus or schema). Returns found. When not found, the running test is
// skipped, or gets a fatal failure when ToolsRequired(); either way the caller returns at once.
bool RequireTool(std::string_view what, bool found);

// RequireTool for a program that the tests start through the POSIX shell (xmllint, assimp,
// node, velmora-cli given as a path). A Windows build skips these by design, tools required or
// not: its shell is cmd, which knows neither the quoting nor `command -v`, and the Windows
// program's documents are held to the native ones byte for byte instead.
bool RequireShellProgram(std::string_view what, bool found);
bool RequireShellCommand(std::string_view name);

}  // namespace velmora::test
