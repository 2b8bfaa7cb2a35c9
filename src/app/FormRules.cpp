/*
 * Turns the form state into the open dialog's request and stores the user's choice back into it.
 * It also decides when an intake shows the unsupported note and whether a window frame saved at
 * the last close can be used again. Each function reads only its arguments.
 */
#include "app/FormRules.h"

#include <algorithm>

#include "util/Func2.h"

namespace velmora {

TOpenDialogRequest OpenDialogRequest(const TFormState& state) {
    TOpenDialogRequest request;
    request.Title = "変換元ファイルを指定";
    request.InitialFolder = state.Label1;
    request.Filters = {
        {"Jw_cad ファイル(*.jw?)", {"*.jww", "*.jwc", "*.jws", "*.jwk"}},
        {"Jw_cad 図面ファイル", {"*.jww", "*.jwc"}},
        {"Jw_cad 図面ファイル(win)", {"*.jww"}},
        {"Jw_cad 図面ファイル(dos)", {"*.jwc"}},
        {"Jw_cad 図形ファイル", {"*.jws", "*.jwk"}},
        {"Jw_cad 図形ファイル(win)", {"*.jws"}},
        {"Jw_cad 図形ファイル(dos)", {"*.jwk"}},
        {"全てのファイル(*.*)", {"*"}},
    };
    request.FilterIndex = state.Fidx;
    return request;
}

void AcceptOpenDialog(const TOpenDialogResult& chosen, TFormState& state) {
    // A result with no files keeps the previous folder, but the filter index below is stored
    // either way.
    if (!chosen.Files.empty()) {
        state.Label1 = AddPathDelimiter(ExtractFilePath(chosen.Files.front()));
    }
    state.Fidx = chosen.FilterIndex;
}

bool SaysUnsupported(const std::vector<std::string>& names, const TRunReport& report) {
    // Only an intake that handed over names and never started shows the note; an empty intake
    // never does.
    return report.End == TRunEnd::NotStarted && !names.empty();
}

bool FrameOnSomeScreen(const TScreenRect& frame, const std::vector<TScreenRect>& screens) {
    const int w = std::max(frame.Width, 1);
    const int h = std::max(frame.Height, 1);
    return std::any_of(screens.begin(), screens.end(), [&](const TScreenRect& s) {
        // Half-open overlap on both axes: with a screen at Left 0 and Width 1920, a frame at Left
        // 1920 gives 1920 < 1920, false, so touching edges do not count.
        return frame.Left < s.Left + s.Width && s.Left < frame.Left + w &&
               frame.Top < s.Top + s.Height && s.Top < frame.Top + h;
    });
}

bool StoredFrameUsable(const TScreenRect& frame, const std::vector<TScreenRect>& screens,
                       int minWidth, int minHeight) {
    // The size test runs first, so a frame that is too small is rejected without the screen scan.
    return frame.Width >= minWidth && frame.Height >= minHeight &&
           FrameOnSomeScreen(frame, screens);
}

}  // namespace velmora
