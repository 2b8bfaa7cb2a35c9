#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "app/Engine.h"
#include "app/FileResult.h"
#include "app/Platform.h"

namespace velmora {

class TTempOutput;

// The steps of one file of a run: the reader's check, reading and conversion, the write under a
// temporary name, the rename to the output's name, and the release of the engine's data. The
// platform and the engine are the run's; the stop flag is the one the run raises.
class TFileConversion {
  public:
    TFileConversion(IPlatform& platform, IConversionEngine& engine, const std::atomic<bool>& stop);

    // Converts src into the document target. Never writes a file for a source no reader
    // accepts, never leaves a temporary file, never throws: an exception of the engine costs this
    // file only and becomes its outcome (Internal, with the exception's message). writing is
    // called once the drawing is converted, just before its document is created.
    TFileResult Run(const std::string& src, const std::string& target,
                    const std::function<void()>& writing);

  private:
    // The steps up to the named document; throws what the engine throws.
    void Steps(const std::string& src, TTempOutput& temp, TFileResult& r,
               const std::function<void()>& writing);
    // Runs an engine step, on a worker thread when the platform keeps responsive.
    void Await(const std::function<void()>& step);

    IPlatform& platform_;
    IConversionEngine& engine_;
    const std::atomic<bool>& stop_;
    unsigned tempCounter_ = 0;  // makes the temporary output names of this process unique
};

}  // namespace velmora
