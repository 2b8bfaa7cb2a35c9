#pragma once

#include <string>

namespace velmora {

// The file a document is written to before it is complete. It lives in the folder of its output,
// so that giving it the output's name is a rename, and an interrupted write never leaves a
// truncated file under an output name. Removed on destruction unless it was given its name.
class TTempOutput {
  public:
    TTempOutput() = default;
    ~TTempOutput();
    TTempOutput(const TTempOutput&) = delete;
    TTempOutput& operator=(const TTempOutput&) = delete;

    // Creates a new empty temporary file beside target, drawing names from counter (which it
    // advances). False when the folder lets none be created, with err the errno value of why.
    bool Create(const std::string& target, unsigned& counter, int& err);
    // Gives the file the name target unless a file of that name exists (also one that
    // appeared meanwhile). False when it could not, with err EEXIST when the name was taken and
    // the errno value of the system's reason otherwise; the temporary file stays until
    // destruction.
    bool Commit(const std::string& target, int& err);
    // The temporary name; empty before Create succeeded.
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    bool committed_ = false;
};

// The name a document is written under before it is complete: in the folder of dst, never an
// output name (it ends in neither ".dae" nor ".glb") and unique to this process (pid and
// counter).
std::string TempOutputName(const std::string& dst, unsigned counter);
// Renames from to to unless to exists (also one that appeared meanwhile); false otherwise, with
// err EEXIST for a name taken and the system's reason else.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err);

}  // namespace velmora
