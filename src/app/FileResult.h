#pragma once

#include <cstdint>
#include <string>

#include "app/Engine.h"
#include "util/Reason.h"

namespace velmora {

// What became of one file of a run.
enum class TFileStatus : uint8_t {
    Converted,  // the whole drawing was written
    Partial,    // written, but only what could be read or what the budgets allowed
    Failed,     // nothing written; the log says "変換失敗"
    Skipped,    // not converted because the run was stopped before it
};

// The outcome of one file, as data: front ends make their words from it through the message
// catalogue and never read the log to learn it.
struct TFileResult {
    TFileStatus Status = TFileStatus::Failed;
    // None or NothingToConvert when Converted; Damaged or Budget when Partial; Stopped when
    // Skipped.
    TReason Reason = TReason::None;
    std::string Target;  // the name the document was to take ("→" of the log); empty if none
    std::string Output;  // the document actually written (Target once written); empty if none
    // Internal: the exception's message. OutOfMemory, WriteFailed and OutputNotCreatable: the
    // writer's or the system's own English words (a sentence that names the file, or the
    // system's text of the error); empty if none.
    std::string Detail;
    int32_t Version = 0;  // UnsupportedVersion: the version the file declares
    TDamage Damage;       // Partial: where reading stopped, or which budget
};

}  // namespace velmora
