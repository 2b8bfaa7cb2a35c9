#pragma once

namespace velmora {

// How writing a document ended, the same for each writer, so that the steps of a file judge
// every format alike.
enum class TSaveResult {
    Written,       // the whole document is on disk
    Failed,        // a write failed after the file was created; the partial file is deleted
    CannotCreate,  // the file could not be created, or an existing one could not be read
};

}  // namespace velmora
