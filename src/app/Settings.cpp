/*
 * Reads and writes the settings file as a fixed sequence of numbered lines, where line i belongs
 * to the form-table row whose Line is i. OpenDatFile resets the state, reads LineCount lines and
 * hands each one to ApplySettingLine for its row. SaveDatFile builds the whole text first, using
 * SettingLine for each row and ending every line with CR LF, then writes it in one go.
 */
#include "app/Settings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/FormTable.h"
#include "util/Func2.h"

namespace velmora {

namespace {

// The number of lines a file of this version writes: one per setting of the form table.
int LineCount() {
    // This takes the highest Line of any row, not the number of rows, so a line number that no row
    // uses is still read and written.
    int count = 0;
    for (const TFormControl& row : FormControls())
        count = std::max(count, row.Line);
    return count;
}

// Linear search that returns the first row with this line number, or nullptr for a line number no
// row uses.
const TFormControl* RowOfLine(int line) {
    for (const TFormControl& row : FormControls()) {
        if (row.Line == line) return &row;
    }
    return nullptr;
}

// A text line may not break the fixed line structure: line breaks inside it are dropped.
std::string OneLine(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

}  // namespace

bool OpenDatFile(const std::string& fn, const std::string& ExeFolder, TFormState& state) {
    // Resetting first means that a missing file, or a short one, leaves every setting it lacks at
    // its default.
    state = TFormState{};
    state.LabelPreFolder = ExeFolder;
    if (!FileThere(fn)) return true;
    try {
        std::ifstream in(PathFromUtf8(fn), std::ios::binary);
        if (!in) return false;
        bool ok = true;
        const int count = LineCount();
        for (int index = 1; index <= count; ++index) {
            std::string line;
            // At end of file ok stays true and this and each later line is applied as empty text;
            // any other read failure makes the next check return false, with earlier lines kept.
            if (ok && !std::getline(in, line)) {
                ok = in.eof();
                line.clear();
            }
            // The file is opened in binary mode, so the CR of CR LF arrives with the line; a file
            // with LF only reads the same.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!ok) return false;
            if (const TFormControl* row = RowOfLine(index)) ApplySettingLine(*row, state, line);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SaveDatFile(const std::string& fn, const TFormState& state) {
    if (fn.empty()) return false;
    std::string text;
    const int count = LineCount();
    for (int index = 1; index <= count; ++index) {
        const TFormControl* row = RowOfLine(index);
        // A line number without a row still gets its CR LF, so every later setting keeps its line
        // number.
        if (row != nullptr) text += OneLine(SettingLine(*row, state));
        text += "\r\n";
    }
    bool ok = false;
    {
        std::ofstream out(PathFromUtf8(fn), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // The check comes after close, so an error while flushing the buffered text also counts as
        // failure.
        ok = !out.fail();
    }
    if (!ok) EraseFile(fn);
    return ok;
}

}  // namespace velmora
