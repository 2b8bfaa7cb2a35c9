#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Why a file was not converted, or was converted only in part, or what a converted file's
// document lacks. This code is what travels from
// the readers and the writers through the batch run to every front end; the words a person
// reads for it come from the message catalogue of the application, never from here.
enum class TReason : uint8_t {
    None,
    Missing,                // the file does not exist (or vanished before it was read)
    InUse,                  // another program holds it open without sharing
    Denied,                 // the system refuses to let this user read it
    Unreadable,             // any other failure of the system while opening or reading
    Empty,                  // the file has no bytes
    NotThisKind,            // the magic or the layout of its kind is absent
    UnsupportedVersion,     // the magic is right, the version is one no reader takes
    NoReader,               // no reader for its extension
    OutOfMemory,            // memory was refused while reading, converting or writing
    Damaged,                // reading stopped early at a byte (converted in part)
    Budget,                 // the explosion of its blocks hit a budget (converted in part)
    BranchesTaken,          // every branch number of the output name is taken
    OutputNotCreatable,     // the output folder does not let the document be created
    NameTakenWhileWriting,  // the output name appeared while the document was written
    WriteFailed,            // the document could not be written completely
    Stopped,                // a stop asked for during the file abandoned it
    Internal,               // an unexpected exception; its message travels beside the code
    NothingToConvert,       // converted, but nothing of it (or nothing the filters let through)
                            // gives geometry: the document holds an empty scene
};

// Why a reader's last read (or the explosion of a drawing's blocks) ended short, the same for
// every reader. Reason is None after a whole read; Damaged when the bytes ended or broke
// off at Offset (what came before stays read); OutOfMemory when memory was refused, which is
// no fault of the file, so the batch run reports memory and writes nothing of it; Budget when
// the blocks were cut at a budget (a whole read that converts in part). Words are the reader's
// own short English text, for diagnostics only: no decision is taken on them.
struct TReadError {
    TReason Reason = TReason::None;
    size_t Offset = 0;
    std::string Words;
};

// The record of a read that memory cut short; its words fit a string without allocating, as
// memory has just been refused.
inline TReadError MemoryRefusedAt(size_t offset) {
    return {TReason::OutOfMemory, offset, "memory refused"};
}

// A reader's answer to whether it takes a file, read from the file's first bytes only.
struct TFileCheck {
    bool Accepted = false;
    int32_t Version = 0;             // the version field when the magic was found; 0 otherwise
    TReason Reason = TReason::None;  // None when Accepted
};

}  // namespace velmora
