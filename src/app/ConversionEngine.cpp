#include "app/ConversionEngine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "app/FontFiles.h"
#include "gltf/SaveGlb.h"
#include "util/Func2.h"
#include "util/Reason.h"

namespace velmora {

namespace {

// One input kind as the batch run sees it: the reader's check and read, and the attribute and
// conversion steps that differ between kinds.
template <typename TReader>
class TFileKind final : public IFileKind {
  public:
    // freeConverted gives back what the reader holds once converted, or does nothing.
    TFileKind(
        TConversionEngine& engine, TReader& reader, std::function<void()> resetAttributes,
        std::function<void()> convert, std::function<void()> freeConverted = [] {})
        : engine_(engine),
          reader_(reader),
          resetAttributes_(std::move(resetAttributes)),
          convert_(std::move(convert)),
          freeConverted_(std::move(freeConverted)) {}

    TFileCheck FileCheck(const std::string& src) override { return reader_.FileCheck(src); }
    bool FileIn(const std::string& src) override {
        engine_.ConvertFailed = false;
        engine_.SourceName = src;
        damage_ = TDamage{};
        const bool whole = reader_.FileIn(src);
        const TReadError& error = reader_.Error();
        // Memory, not the file, stopped the reading: the file fails for want of memory.
        if (error.Reason == TReason::OutOfMemory) throw std::bad_alloc();
        if (!whole) {
            damage_.Kind = TDamage::TKind::File;
            damage_.Offset = error.Offset;
            damage_.What = error.Words;
            if (damage_.What.empty()) damage_.What = "File I/O Error";
        }
        return whole;
    }
    void ResetAttributes() override { resetAttributes_(); }
    void SetGAttLayer() override { reader_.SetGAttLayer(engine_.gAtt); }
    void Convert() override {
        try {
            convert_();
        } catch (const std::bad_alloc&) {
            engine_.Fig.Fig3DClear();
            engine_.ConvertFailed = true;
        } catch (const TStopped&) {
            // The run abandons this file: nothing of it is written.
            engine_.Fig.Fig3DClear();
            engine_.ConvertFailed = true;
        }
        // A cut file is the first thing to report; a budget only for a whole file.
        if (damage_.Kind == TDamage::TKind::None) {
            if (const TReadError& error = reader_.Error(); error.Reason == TReason::Budget) {
                damage_.Kind = TDamage::TKind::Budget;
                damage_.What = error.Words;
            } else if (const std::string stop = engine_.Conv.BudgetStop(); !stop.empty()) {
                damage_.Kind = engine_.Conv.TextTally().budgetHit ? TDamage::TKind::Glyphs
                                                                  : TDamage::TKind::Dashes;
                damage_.What = stop;
            }
        }
        freeConverted_();
    }
    TDamage Damage() const override { return damage_; }

  private:
    TConversionEngine& engine_;
    TReader& reader_;
    std::function<void()> resetAttributes_;
    std::function<void()> convert_;
    std::function<void()> freeConverted_;
    TDamage damage_;
};

// Whether the writer that just ran found no segment, triangle or quadrilateral: it counted the
// written entries per key.
bool NothingWritten(const TFigList& fig) {
    return std::all_of(fig.FigCol.begin(), fig.FigCol.end(), [](int n) { return n == 0; });
}

}  // namespace

TConversionEngine::TConversionEngine(const std::string& tempFolder,
                                     const std::string& programFolder)
    : Conv(Fig, gAtt), programFolder_(programFolder) {
    PrepareAttributesAtStartup(gAtt);
    // Drawings extract their embedded pictures while loading; symbols have none.
    JWW.BindImageExp = true;
    JWW.BindImageExr = true;
    JWW.BindImageFolder = tempFolder;
    JWS.BindImageFolder = tempFolder;
    JWS.BindImageExp = false;
    JWS.BindImageExr = false;

    const auto otherReset = [this] { ResetAttributesForOtherFile(gAtt); };
    // Windows readers hold arrays of a drawing's size; once converted they are given back, so
    // that the document is written with the memory of the list alone. DOS drawings are small.
    kinds_[static_cast<size_t>(TKindId::Jww)] = std::make_unique<TFileKind<TJwwData>>(
        *this, JWW,
        [this] {
            ResetAttributesForJwwFile(gAtt);
            JWW.FileColorSet(gAtt);
            JWW.FileLtypeSet(gAtt);
        },
        [this] { Conv.DataTransJWW(JWW); }, [this] { JWW.EntitiesFree(); });
    kinds_[static_cast<size_t>(TKindId::Jws)] = std::make_unique<TFileKind<TJwsData>>(
        *this, JWS, otherReset, [this] { Conv.DataTransJWS(JWS); }, [this] { JWS.EntitiesFree(); });
    kinds_[static_cast<size_t>(TKindId::Jwc)] = std::make_unique<TFileKind<TJwcData>>(
        *this, JWC, otherReset, [this] { Conv.DataTransJWC(JWC); });
    kinds_[static_cast<size_t>(TKindId::Jwk)] = std::make_unique<TFileKind<TJwkData>>(
        *this, JWK, otherReset, [this] { Conv.DataTransJWK(JWK); });
}

TConversionEngine::~TConversionEngine() {
    FreeAll();
}

IFileKind* TConversionEngine::Kind(const std::string& extLower) {
    const std::optional<TKindId> id = KindOfExtension(extLower);
    return id ? kinds_[static_cast<size_t>(*id)].get() : nullptr;
}

void TConversionEngine::SetSettings(const TConvertSettings& settings) {
    Conv.Settings = settings;
    Fig.Stop = settings.Stop;
    JWW.Stop = settings.Stop;
    JWS.Stop = settings.Stop;
    fontsMissing_.clear();
    if (settings.Texts) LoadFonts();
    // The converters of Windows and DOS drawings draw texts with these glyphs.
    Conv.SetGlyphs(settings.Texts ? glyphs_.get() : nullptr);
}

std::vector<std::string> TConversionEngine::FontsMissing() const {
    return fontsMissing_;
}

void TConversionEngine::LoadFonts() {
    bool arrived = false;
    for (const TFace face : {TFace::Gothic, TFace::Mincho}) {
        std::unique_ptr<TFont>& font = fonts_[static_cast<size_t>(face)];
        if (font) continue;
        try {
            if (std::optional<std::vector<uint8_t>> bytes = ReadFontFile(face, programFolder_)) {
                auto read = std::make_unique<TFont>(std::move(*bytes));
                if (read->Valid()) {
                    font = std::move(read);
                    arrived = true;
                    continue;
                }
            }
        } catch (const std::bad_alloc&) {
            // Converted without this face, as when its file is missing.
        }
        fontsMissing_.push_back(FontFileName(face));
    }
    // The cache borrows the fonts as they were when it was made.
    if (arrived || !glyphs_)
        glyphs_ = std::make_unique<TGlyphCache>(fonts_[0].get(), fonts_[1].get());
}

TSaveResult TConversionEngine::Save(const std::string& dst, TReason& reason, std::string& error) {
    if (ConvertFailed) {
        reason = TReason::OutOfMemory;
        error = "out of memory while converting";
        return TSaveResult::Failed;
    }
    const TSaveResult saved = Write(dst, error);
    if (saved == TSaveResult::Written && NothingWritten(Fig)) reason = TReason::NothingToConvert;
    if (saved == TSaveResult::CannotCreate) reason = TReason::OutputNotCreatable;
    if (saved == TSaveResult::Failed) {
        const bool stopped = Conv.Settings.Stop != nullptr && Conv.Settings.Stop->load();
        reason = stopped ? TReason::Stopped : TReason::WriteFailed;
    }
    return saved;
}

TSaveResult TConversionEngine::Write(const std::string& dst, std::string& error) {
    const TSceneInfo scene = SceneInfo();
    switch (Conv.Settings.Format) {
        case TOutputFormat::DaeCompact:
            return SaveDaeFile(dst, Fig, Conv.Settings.SaveScale, scene, error, {},
                               TDaeStyle::Compact, Conv.Settings.Stop);
        case TOutputFormat::Glb:
            return SaveGlbFile(dst, Fig, scene, error);
        case TOutputFormat::Dae:
            break;
    }
    return SaveDaeFile(dst, Fig, Conv.Settings.SaveScale, scene, error, {}, TDaeStyle::Plain,
                       Conv.Settings.Stop);
}

TSceneInfo TConversionEngine::SceneInfo() const {
    TSceneInfo scene;
    const std::string file = ExtractFileName(SourceName);
    const size_t dot = file.rfind('.');
    scene.Drawing = dot == std::string::npos ? file : file.substr(0, dot);
    // The attribute table keeps "[g] " and "(l) " before the drawing's own names.
    const auto own = [](const std::string& shown) {
        return shown.size() > 4 ? shown.substr(4) : std::string();
    };
    for (int L = 0; L < kFigLayerCount; ++L) {
        if (L % 16 == 0) scene.Groups[static_cast<size_t>(L / 16)] = own(gAtt.GetAttrLayerGName(L));
        TSceneLayer& layer = scene.Layers[static_cast<size_t>(L)];
        layer.Name = own(gAtt.GetAttrLayerName(L));
        layer.Hidden = gAtt.GetAttrLayerState(L) == 3;
    }
    return scene;
}

void TConversionEngine::FreeAll() {
    JWC.DataFree();
    JWK.DataFree();
    JWW.BindImageDeleteGzFile();
    JWW.BindImageDeleteNonGzFile();
    JWW.DataFree();
    JWW.BindImageInit();
    JWS.DataFree();
}

void TConversionEngine::Fig3DClear() {
    Fig.Fig3DClear();
}

std::unique_ptr<IConversionEngine> MakeConversionEngine(const std::string& tempFolder,
                                                        const std::string& programFolder) {
    return std::make_unique<TConversionEngine>(tempFolder, programFolder);
}

}  // namespace velmora
