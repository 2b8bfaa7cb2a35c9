// The page's front end over the batch run. The page writes the dropped files into the
// in-memory file system, calls velmora_run with the settings and the names, and reads the
// outputs back from the one output folder, so every rule of a run (log lines, branch numbers,
// the damaged-file note) is the run's own. Each file's outcome and output name reach the page
// as data (onFile); the log lines are only shown.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/BatchRun.h"
#include "app/ConversionEngine.h"
#include "app/FormState.h"
#include "app/FormTable.h"
#include "app/Messages.h"
#include "util/CodePage.h"
#include "util/Func2.h"
#include "web/Cp932Table.h"

EM_JS(void, PostLog, (const char* line), { Module.onLog(UTF8ToString(line)); });
EM_JS(void, PostProgress, (const char* text), { Module.onProgress(UTF8ToString(text)); });
EM_JS(void, PostMessage, (const char* text), { Module.onMessage(UTF8ToString(text)); });
// One file's outcome: status is "converted", "partial", "failed" or "skipped"; output the
// document written, empty when none; why the reason's words in the page's language.
EM_JS(void, PostFile,
      (const char* input, const char* status, int reason, const char* why, const char* output), {
          Module.onFile({
              input : UTF8ToString(input),
              status : UTF8ToString(status),
              reason,
              why : UTF8ToString(why),
              output : UTF8ToString(output),
          });
      });
// The values of the number fields the run used, after its limits ("Edit2=3600" lines).
EM_JS(void, PostUsed, (const char* lines), { Module.onUsed(UTF8ToString(lines)); });
// The run was stopped: the page says so in its own words, not the desktop's key.
EM_JS(void, PostStopped, (), { Module.onStopped(); });
// The page's stop button, seen between files: a shared flag when the page is cross-origin
// isolated (the worker is busy in the run and takes no message until it ends).
EM_JS(bool, StopAsked, (), { return !!Module.stopFlag && Atomics.load(Module.stopFlag, 0) != 0; });

namespace {

class TWebPlatform final : public velmora::IPlatform {
  public:
    velmora::TLanguage Language = velmora::TLanguage::Japanese;

    // Called as a run starts.
    void Reset() { stopped_ = false; }

    std::string ProgramFolder() override { return "/"; }
    std::string DesktopFolder() override { return {}; }
    std::string DocumentsFolder() override { return {}; }
    bool EscapeDown() override {
        if (StopAsked()) stopped_ = true;
        return stopped_;
    }
    void ShowMessage(const std::string& text) override { PostMessage(text.c_str()); }
    std::optional<std::string> BrowseForFolder(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void ProcessEvents() override {}
    void FormTextsChanged(const velmora::TFormState& f) override {
        std::string lines;
        for (const velmora::TFormControl& row : velmora::FormControls()) {
            if (row.Type != velmora::TSettingType::Number) continue;
            if (!lines.empty()) lines += '\n';
            lines += row.Name;
            lines += '=';
            lines += velmora::SettingValue(row, f);
        }
        PostUsed(lines.c_str());
    }
    void ClearLog() override {}
    // Once the stop was seen, the run's one remaining line is the desktop's note of the Esc key.
    void AddLog(const std::string& line) override {
        if (stopped_) {
            PostStopped();
            return;
        }
        PostLog(line.c_str());
    }
    void ShowLogPage() override {}
    void Progress(const std::string& text) override { PostProgress(text.c_str()); }
    void FileDone(const std::string& src, const velmora::TFileResult& result) override {
        using velmora::TFileStatus;
        const char* status = "failed";
        if (result.Status == TFileStatus::Converted) status = "converted";
        if (result.Status == TFileStatus::Partial) status = "partial";
        if (result.Status == TFileStatus::Skipped) status = "skipped";
        const std::string why = velmora::ReasonWords(src, result, Language);
        PostFile(src.c_str(), status, static_cast<int>(result.Reason), why.c_str(),
                 result.Output.c_str());
    }

  private:
    bool stopped_ = false;
};

// "key=value" lines into the form state, each key a setting of the form table the page shows;
// unknown keys are ignored, missing ones keep the defaults of a first start. The page keeps its
// arc-division buttons as one value, "RadioButton" (the number of the checked one), and
// "Language" (ja or en) picks the words of the reasons.
void ApplySettings(const std::string& text, velmora::TFormState& f, velmora::TLanguage& language) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        const velmora::TFormControl* row = velmora::FindFormControl(key);
        if (row != nullptr && row->Page) {
            velmora::SetSettingValue(*row, f, value);
        } else if (key == "RadioButton") {
            f.SetRadioButton(velmora::TextToInt(value), true);
        } else if (key == "Language") {
            language = value == "en" ? velmora::TLanguage::English : velmora::TLanguage::Japanese;
        }
    }
}

struct TWebApp {
    TWebPlatform platform;
    std::unique_ptr<velmora::IConversionEngine> engine{
        velmora::MakeConversionEngine("/tmp/velmora/", "/")};
};

}  // namespace

extern "C" {

// Converts the files (one name per line) into the folder with the settings (key=value lines).
// Returns the number of files that failed; the log and the outputs reach the page as they
// come. The page's 3D view asks for a glTF of a COLLADA output only when it shows it, by a
// second run of the one file.
EMSCRIPTEN_KEEPALIVE int velmora_run(const char* settings, const char* files, const char* folder) {
    static TWebApp app;  // one engine for the page's life, as the window keeps one
    std::error_code ec;
    std::filesystem::create_directories("/tmp/velmora", ec);
    std::filesystem::create_directories(folder, ec);
    velmora::TFormState state;
    ApplySettings(settings, state, app.platform.Language);
    app.platform.Reset();
    state.SetRadioButtonFl(4, true);
    state.EditFl1 = folder;
    std::vector<std::string> names;
    std::istringstream in(files);
    std::string name;
    while (std::getline(in, name))
        if (!name.empty()) names.push_back(name);
    velmora::TBatchRun run(app.platform, *app.engine, state, "");
    const velmora::TRunReport report = run.Intake(names);
    return report.Failed;
}

// Writes the decode table of code page 932 (Cp932Table.h) to /cp932.txt, for the comparison with
// the native route; returns 0 when written.
EMSCRIPTEN_KEEPALIVE int velmora_cp932_table() {
    std::ofstream out("/cp932.txt", std::ios::binary);
    out << velmora::Cp932DecodeTable(
        [](std::string_view bytes) { return velmora::Cp932ToUtf8(bytes); });
    return out.good() ? 0 : 1;
}
}
