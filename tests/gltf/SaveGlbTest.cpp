#include "gltf/SaveGlb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/TestFiles.h"

namespace velmora {
namespace {

uint32_t U32At(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A layer past 65,535 vertices takes 32-bit indices; a layer of one kind of primitive only has
// nothing to copy for the other (which must not reach memcpy as an empty vector's null data).
TEST(SaveGlb, ALayerPastSixteenBitIndicesWithOnlyOneKindIsWrittenWhole) {
    for (const int32_t typ : {kFigTypTri, kFigTypLine}) {
        SCOPED_TRACE(typ);
        TFigList fig;
        fig.FigColKeyAdd(0x0000FF);
        const int count = 70'000 / FigCornerCount(typ) + 1;
        for (int i = 0; i < count; ++i) {
            const double x = i;
            const T2Dpoint corners[3] = {{x, 0}, {x, 1}, {x + 0.5, 2}};
            fig.Fig3DAdd(0, 1, typ, corners, FigCornerCount(typ));
        }
        test::TScopedTempDir dir;
        const std::string dst = dir.File("big.glb");
        std::string error;
        ASSERT_EQ(SaveGlbFile(dst, fig, TSceneInfo{}, error), TSaveResult::Written) << error;
        const std::string bytes = test::ReadBytes(dst);
        ASSERT_GE(bytes.size(), 20u);
        EXPECT_EQ(bytes.substr(0, 4), "glTF");
        EXPECT_EQ(U32At(bytes, 8), bytes.size());
        const std::string json = bytes.substr(20, U32At(bytes, 12));
        EXPECT_NE(json.find("\"componentType\":5125"), std::string::npos);  // UNSIGNED_INT
        EXPECT_NE(json.find(typ == kFigTypTri ? "\"mode\":4" : "\"mode\":1"), std::string::npos);
    }
}

}  // namespace
}  // namespace velmora
