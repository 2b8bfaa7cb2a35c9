// libFuzzer harness of the DOS drawing reader: any bytes must read without a crash, a hang or
// unbounded memory, and whatever was read must install its layers and convert.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSettings.h"
#include "attr/GraAttribute.h"
#include "geometry/Converter.h"
#include "geometry/FigList.h"
#include "jwc/JwcData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = std::as_bytes(std::span(data, size));
    velmora::TJwcData jwc;
    (void)velmora::TJwcData::FileCheckBytes(bytes);
    (void)jwc.FileInBytes(bytes);
    velmora::TgraAttribute att;
    jwc.SetGAttLayer(att);
    velmora::TFigList fig;
    velmora::TConverter conv(fig, att);
    // The input's last bytes pick the settings, so that both sides of every filter and each
    // kind of text, line type, band and colour are reached.
    velmora::fuzz::PickSettings(conv.Settings, data, size);
    velmora::fuzz::LowerBudgets(conv);
    conv.SetGlyphs(conv.Settings.Texts ? velmora::fuzz::InstalledGlyphs() : nullptr);
    conv.DataTransJWC(jwc);
    jwc.DataFree();
    return 0;
}
