#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collada/SaveDae.h"
#include "geometry/ConvertSettings.h"
#include "util/Reason.h"

namespace velmora {

// Why a drawing was converted only in part: its reading stopped early, the explosion of its
// blocks hit a budget, its texts the glyph budget, or its line types the dash budget (the rest
// of the lines drawn continuous). Kind None for a clean file.
struct TDamage {
    enum class TKind { None, File, Budget, Glyphs, Dashes };
    TKind Kind = TKind::None;
    size_t Offset = 0;  // File: the byte where reading stopped
    std::string What;   // short English text: what stopped the reading, or which budget
};

// The kinds of input the program reads, one reader each, by their lower-cased extensions.
// Conversion and --info find a file's reader through this one table.
enum class TKindId : uint8_t { Jww, Jws, Jwc, Jwk };
inline constexpr std::array<std::string_view, 4> kKindExtensions = {".jww", ".jws", ".jwc", ".jwk"};
// The kind of a lower-cased extension with its "."; none when no reader takes it.
inline std::optional<TKindId> KindOfExtension(std::string_view extLower) {
    for (size_t i = 0; i < kKindExtensions.size(); ++i)
        if (kKindExtensions[i] == extLower) return static_cast<TKindId>(i);
    return std::nullopt;
}

// One input kind (".jww", ".jws", ".jwc", ".jwk"): its reader together with the attribute
// and conversion steps the batch run calls, in this order, for a file that passed FileCheck.
class IFileKind {
  public:
    virtual ~IFileKind() = default;

    // Whether the file is one this reader accepts (magic, version), and why not when it is not.
    // Never throws.
    virtual TFileCheck FileCheck(const std::string& src) = 0;
    // Reads the file into the reader. The result is not consulted: conversion goes on with
    // whatever was read.
    virtual bool FileIn(const std::string& src) = 0;
    // Puts the attribute table's pens, widths, point radii and line types back to their
    // defaults, then installs the drawing's own (a Windows drawing) or the defaults for the
    // current background (the other kinds).
    virtual void ResetAttributes() = 0;
    // Installs the layer states, scales and names into the attribute table.
    virtual void SetGAttLayer() = 0;
    // Empties the primitive list and converts the loaded drawing into it.
    virtual void Convert() = 0;
    // What cut the last FileIn and Convert short, if anything.
    virtual TDamage Damage() const { return {}; }
};

// Everything a run converts with: the readers, the attribute table, the primitive list and
// the writer. Owned by the front end for the life of the program; one run at a time.
class IConversionEngine {
  public:
    virtual ~IConversionEngine() = default;

    // The kind for a lower-cased extension with its "."; nullptr when there is no reader.
    // The object stays owned by the engine.
    virtual IFileKind* Kind(const std::string& extLower) = 0;
    // The settings captured (and clamped) at the start of a run.
    virtual void SetSettings(const TConvertSettings& settings) = 0;
    // The font files (by file name) that the last settings need for their texts and that could
    // not be loaded; the texts of those faces give no geometry. Empty when texts are off.
    virtual std::vector<std::string> FontsMissing() const { return {}; }
    // Writes the primitive list to dst in the format of the settings (COLLADA or glTF). When not
    // Written, reason says why (OutputNotCreatable, WriteFailed, OutOfMemory, Stopped) and
    // error holds the writer's own sentence naming dst, or for a write that failed once the
    // file was made the system's words alone (the outcome names the file). When Written,
    // reason is NothingToConvert if the list held nothing the document could take (the
    // document then has a scene without geometry), else it is left as it was.
    virtual TSaveResult Save(const std::string& dst, TReason& reason, std::string& error) = 0;
    // Every reader releases the data of the last file (a Windows drawing also deletes the
    // pictures it extracted into the working folder).
    virtual void FreeAll() = 0;
    // Empties the primitive list and releases its storage; called at the end of a run.
    virtual void Fig3DClear() = 0;
};

}  // namespace velmora
