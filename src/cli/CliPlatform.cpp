/*
 * Serves a batch run from a terminal. Folder queries go to the OS helpers, messages and per-file
 * failures go to the error stream, and log lines go to the output stream. The folder chooser
 * becomes a line read from standard input. Each write flushes, so lines appear as the run makes
 * them.
 */
#include "cli/CliPlatform.h"

#include <filesystem>
#include <iostream>

#include "app/FileResult.h"
#include "app/Messages.h"
#include "util/Func2.h"
#include "util/platform/Os.h"

namespace velmora {

namespace {

// Strips spaces and tabs from both ends, and a carriage return from the end only, as a line typed
// on Windows may carry.
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

}  // namespace

TCliPlatform::TCliPlatform(std::string programFolder, const std::atomic<bool>& interrupted,
                           std::ostream& out, std::ostream& err, TLanguage language)
    : programFolder_(std::move(programFolder)),
      interrupted_(interrupted),
      out_(out),
      err_(err),
      language_(language) {}

std::string TCliPlatform::DesktopFolder() {
    return UserDesktopFolder();
}

std::string TCliPlatform::DocumentsFolder() {
    return UserDocumentsFolder();
}

void TCliPlatform::ShowMessage(const std::string& text) {
    // The message texts end lines with CR LF as a window shows them; a terminal wants LF.
    std::string t;
    for (char c : text) {
        if (c != '\r') t += c;
    }
    err_ << t << '\n' << std::flush;
}

std::optional<std::string> TCliPlatform::BrowseForFolder(const std::string& startFolder,
                                                         const std::string& caption) {
    // With no terminal to read from, the choice fails at once instead of waiting on input.
    if (!InteractiveTerminal()) {
        err_ << "velmora-cli: " << Words(TText::NoTerminalToAsk, language_) << '\n' << std::flush;
        return std::nullopt;
    }
    err_ << caption << "\n[" << startFolder << "]: " << std::flush;
    std::string line;
    // End of input, or a Ctrl-C during the wait, counts as no choice.
    if (!std::getline(std::cin, line) || interrupted_.load()) {
        err_ << '\n' << std::flush;
        return std::nullopt;
    }
    line = Trim(line);
    // An empty answer keeps the offered folder. Any other answer is made absolute against the
    // working folder, and if that fails the text is returned as typed.
    if (line.empty()) return startFolder;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(PathFromUtf8(line), ec);
    if (ec) return line;
    return Utf8FromPath(p);
}

void TCliPlatform::ProcessEvents() {
    // There are no window events to pump here, so this only flushes the log stream.
    out_.flush();
}

void TCliPlatform::AddLog(const std::string& line) {
    out_ << line << '\n' << std::flush;
}

void TCliPlatform::FileDone(const std::string& src, const TFileResult& result) {
    // A skipped file has had its message already, or the run was stopped.
    if (result.Status != TFileStatus::Failed && result.Status != TFileStatus::Partial) return;
    err_ << "velmora-cli: " << src << ": " << ReasonWords(src, result, language_) << '\n'
         << std::flush;
}

void TCliPlatform::FontsMissing(const std::vector<std::string>& files) {
    err_ << "velmora-cli: " << FontsMissingWords(files, language_) << '\n' << std::flush;
}

}  // namespace velmora
