#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/Messages.h"
#include "app/Platform.h"

namespace velmora {

// The platform of the command line: log lines go to standard output as they are made,
// messages to standard error; Escape is an interrupt (Ctrl-C) seen through a flag that the
// signal handler sets; the folder chooser is a prompt on the terminal.
class TCliPlatform final : public IPlatform {
  public:
    // language: of the messages on standard error (the log is Japanese).
    TCliPlatform(std::string programFolder, const std::atomic<bool>& interrupted, std::ostream& out,
                 std::ostream& err, TLanguage language);

    std::string ProgramFolder() override { return programFolder_; }
    std::string DesktopFolder() override;
    std::string DocumentsFolder() override;
    bool EscapeDown() override { return interrupted_.load(); }
    TStopKey StopKey() override { return TStopKey::CtrlC; }
    void ShowMessage(const std::string& text) override;
    std::optional<std::string> BrowseForFolder(const std::string& startFolder,
                                               const std::string& caption) override;
    void ProcessEvents() override;
    void ClearLog() override {}
    void AddLog(const std::string& line) override;
    void ShowLogPage() override {}
    void FileDone(const std::string& src, const TFileResult& result) override;
    void FontsMissing(const std::vector<std::string>& files) override;
    void OutputPending(const std::string& tempPath) override {
        if (OnOutputPending) OnOutputPending(tempPath);
    }

    // Told the temporary file of the document being written (empty when there is none).
    std::function<void(const std::string&)> OnOutputPending;

  private:
    std::string programFolder_;
    const std::atomic<bool>& interrupted_;
    std::ostream& out_;
    std::ostream& err_;
    TLanguage language_;
};

}  // namespace velmora
