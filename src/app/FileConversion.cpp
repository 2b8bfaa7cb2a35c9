#include "app/FileConversion.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <new>

#include "app/TempOutput.h"
#include "util/Func2.h"

namespace velmora {

namespace {

void Fail(TFileResult& r, TReason reason, std::string detail = {}) {
    r.Status = TFileStatus::Failed;
    r.Reason = reason;
    r.Detail = std::move(detail);
    r.Output.clear();
    r.Damage = TDamage{};
}

}  // namespace

TFileConversion::TFileConversion(IPlatform& platform, IConversionEngine& engine,
                                 const std::atomic<bool>& stop)
    : platform_(platform), engine_(engine), stop_(stop) {}

void TFileConversion::Await(const std::function<void()>& step) {
    if (!platform_.KeepsResponsive()) {
        step();
        return;
    }
    // The engine is touched by the worker only; the platform only by this thread.
    std::future<void> done = std::async(std::launch::async, step);
    while (done.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        platform_.ProcessEvents();
    done.get();
}

void TFileConversion::Steps(const std::string& src, TTempOutput& temp, TFileResult& r,
                            const std::function<void()>& writing) {
    IFileKind* kind = engine_.Kind(GetFileExtLower(src));
    // Without a reader that accepts the file nothing is written: the primitive list may still
    // hold another file's drawing.
    if (kind == nullptr) return Fail(r, TReason::NoReader);
    TFileCheck check;
    Await([&] { check = kind->FileCheck(src); });
    if (!check.Accepted) {
        Fail(r, check.Reason == TReason::None ? TReason::NotThisKind : check.Reason);
        r.Version = check.Version;
        return;
    }
    // A stop asked for meanwhile abandons the file between its steps.
    Await([&] {
        kind->FileIn(src);
        if (stop_) return;
        kind->ResetAttributes();
        kind->SetGAttLayer();
        kind->Convert();
    });
    if (stop_) return Fail(r, TReason::Stopped);
    r.Damage = kind->Damage();

    writing();
    int err = 0;
    // The system's words for why: the catalogue has none of its own for every errno.
    if (!temp.Create(r.Target, tempCounter_, err))
        return Fail(r, TReason::OutputNotCreatable, std::strerror(err));
    platform_.OutputPending(temp.Path());
    TSaveResult saved = TSaveResult::Failed;
    TReason reason = TReason::None;
    std::string error;
    Await([&] { saved = engine_.Save(temp.Path(), reason, error); });
    // The user knows the file by its own name.
    for (size_t at = error.find(temp.Path()); at != std::string::npos;
         at = error.find(temp.Path(), at + r.Target.size()))
        error.replace(at, temp.Path().size(), r.Target);
    if (saved == TSaveResult::CannotCreate) return Fail(r, TReason::OutputNotCreatable, error);
    if (saved != TSaveResult::Written)
        return Fail(r, reason == TReason::None ? TReason::WriteFailed : reason, error);
    if (stop_) return Fail(r, TReason::Stopped);
    if (!temp.Commit(r.Target, err)) {
        if (err == EEXIST) return Fail(r, TReason::NameTakenWhileWriting);
        return Fail(r, TReason::WriteFailed, std::strerror(err));
    }
    r.Output = r.Target;
    switch (r.Damage.Kind) {
        case TDamage::TKind::None:
            r.Status = TFileStatus::Converted;
            if (reason == TReason::NothingToConvert) r.Reason = reason;
            break;
        case TDamage::TKind::File:
            r.Status = TFileStatus::Partial;
            r.Reason = TReason::Damaged;
            break;
        case TDamage::TKind::Budget:
        case TDamage::TKind::Glyphs:
        case TDamage::TKind::Dashes:
            r.Status = TFileStatus::Partial;
            r.Reason = TReason::Budget;
            break;
    }
}

TFileResult TFileConversion::Run(const std::string& src, const std::string& target,
                                 const std::function<void()>& writing) {
    TFileResult r;
    r.Target = target;
    bool pending = false;
    {
        // Removed at the end of this block unless it became the document.
        TTempOutput temp;
        try {
            Steps(src, temp, r, writing);
        } catch (const std::bad_alloc&) {
            Fail(r, TReason::OutOfMemory);
        } catch (const std::exception& e) {
            // An engine failure costs this file only.
            Fail(r, TReason::Internal, e.what());
        }
        pending = !temp.Path().empty();
    }
    if (pending) platform_.OutputPending("");
    try {
        Await([&] { engine_.FreeAll(); });
    } catch (const std::exception& e) {
        // The engine that failed to let go of this file also made its document: the file is
        // not counted converted, and no front end may offer what it wrote. The next file starts
        // from a reader that reads afresh, so the run goes on.
        if (!r.Output.empty()) EraseFile(r.Output);
        Fail(r, TReason::Internal, e.what());
    }
    if (!r.Output.empty() && !FileThere(r.Output)) Fail(r, TReason::WriteFailed);
    return r;
}

}  // namespace velmora
