#pragma once

#include <optional>
#include <string>

#include "app/Platform.h"

namespace velmora::test {

// A front end for tests of whole runs: no folders, no keys, no dialogs, no log. It allocates
// nothing of its own, so the allocation sweep can count on it.
class TSilentPlatform : public IPlatform {
  public:
    std::string ProgramFolder() override { return {}; }
    std::string DesktopFolder() override { return {}; }
    std::string DocumentsFolder() override { return {}; }
    bool EscapeDown() override { return false; }
    void ShowMessage(const std::string&) override {}
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ProcessEvents() override {}
    void ClearLog() override {}
    void AddLog(const std::string&) override {}
    void ShowLogPage() override {}
};

}  // namespace velmora::test
