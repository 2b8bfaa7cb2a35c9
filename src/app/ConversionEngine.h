#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "geometry/Glyphs.h"
#include "geometry/SceneInfo.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"

namespace velmora {

// The engine of the program: the four readers, the attribute table, the primitive list, the
// converter and the writer, created once by a front end and reused for every file.
class TConversionEngine final : public IConversionEngine {
  public:
    // tempFolder: the working folder (with trailing delimiter) that drawings extract their
    // embedded pictures into while they are loaded. programFolder: the program's folder (with
    // trailing delimiter), whose "fonts" folder is the first place the fonts of texts are
    // looked for; empty to look only where an installed program keeps them.
    explicit TConversionEngine(const std::string& tempFolder,
                               const std::string& programFolder = std::string());
    ~TConversionEngine() override;

    IFileKind* Kind(const std::string& extLower) override;
    // Loads the fonts the first time settings with texts on arrive (a font that could not be
    // loaded is looked for again by the next such settings) and hands the glyph cache to the
    // converters.
    void SetSettings(const TConvertSettings& settings) override;
    std::vector<std::string> FontsMissing() const override;
    TSaveResult Save(const std::string& dst, TReason& reason, std::string& error) override;
    void FreeAll() override;
    void Fig3DClear() override;

    TFigList Fig;
    TgraAttribute gAtt;
    TConverter Conv;
    TJwwData JWW;
    TJwsData JWS;
    TJwcData JWC;
    TJwkData JWK;

    // Set by a kind whose conversion ran out of memory: the file then gets no output rather
    // than a document holding part of it.
    bool ConvertFailed = false;
    // The file last read, whose name the scene's root takes.
    std::string SourceName;

    // The drawing's name, its own group and layer names and which layers are hidden, as the
    // attribute table holds them after the reader's SetGAttLayer.
    TSceneInfo SceneInfo() const;

  private:
    // The writer of the settings' format; Save without the reason.
    TSaveResult Write(const std::string& dst, std::string& error);

    // Loads each face's font not loaded yet and, when one arrived, makes a new glyph cache
    // over both; fontsMissing_ names those still lacking.
    void LoadFonts();

    std::array<std::unique_ptr<IFileKind>, kKindExtensions.size()> kinds_;  // by TKindId
    std::string programFolder_;
    // Kept for the program's life: the fonts of the two faces (by TFace) and the glyphs made
    // from them, so a font file is read once however many runs draw texts.
    std::array<std::unique_ptr<TFont>, 2> fonts_;
    std::unique_ptr<TGlyphCache> glyphs_;
    std::vector<std::string> fontsMissing_;
};

// The engine every front end converts with (see TConversionEngine for the folders).
std::unique_ptr<IConversionEngine> MakeConversionEngine(const std::string& tempFolder,
                                                        const std::string& programFolder);

}  // namespace velmora
