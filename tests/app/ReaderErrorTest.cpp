#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "jwc/JwcData.h"
#include "jwc/JwkData.h"
#include "jww/JwsData.h"
#include "jww/JwwData.h"
#include "support/JwcEncoder.h"
#include "support/JwsEncoder.h"
#include "support/JwwEncoder.h"

namespace velmora {
namespace {

std::vector<std::byte> Bytes(const std::string& s) {
    const auto* p = reinterpret_cast<const std::byte*>(s.data());
    return {p, p + s.size()};
}

test::TJwwWriter TwoLines() {
    test::TJwwWriter w;
    w.AddLine({{}, 0, 0, 10, 0});
    w.AddLine({{}, 0, 0, 0, 10});
    return w;
}

std::vector<std::byte> DosDrawing(size_t& secondLine) {
    test::TJwcFile f;
    f.lines = {{0, 0, 10, 0}, {0, 0, 0, 10}};
    test::TJwcLayout layout;
    std::vector<std::byte> bytes = test::EncodeJwc(f, &layout);
    secondLine = layout.lines + kJwcLineSize;
    return bytes;
}

std::vector<std::byte> DosSymbol() {
    test::TJwkFile f;
    f.lines = {{0, 0, 10, 0}, {0, 0, 0, 10}};
    return test::EncodeJwk(f);
}

// The second line's record of a DOS drawing or symbol starts there; cut inside it, a file
// reads as damaged (the tables behind the records may end short).
constexpr size_t kJwkSecondLine = 2 * kJwcHeaderBlockSize + kJwcLineSize;

// Every reader keeps the same record of its last read: nothing after a whole file, Damaged at
// a byte inside the file for one cut short, Damaged for one that cannot be opened; and a new
// read forgets the last one's.
template <typename TReader>
void ExpectOneRecord(const char* kind, const std::vector<std::byte>& whole, size_t cutAt) {
    SCOPED_TRACE(kind);
    TReader r;
    ASSERT_TRUE(r.FileInBytes(whole)) << r.Error().Words;
    EXPECT_EQ(r.Error().Reason, TReason::None);
    EXPECT_EQ(r.Error().Offset, 0u);
    EXPECT_TRUE(r.Error().Words.empty());

    const std::span<const std::byte> cut(whole.data(), cutAt);
    EXPECT_FALSE(r.FileInBytes(cut));
    EXPECT_EQ(r.Error().Reason, TReason::Damaged);
    EXPECT_GT(r.Error().Offset, 0u);
    EXPECT_LE(r.Error().Offset, cut.size());
    EXPECT_FALSE(r.Error().Words.empty());

    ASSERT_TRUE(r.FileInBytes(whole));
    EXPECT_EQ(r.Error().Reason, TReason::None);

    EXPECT_FALSE(r.FileIn("/nonexistent/velmora/drawing"));
    EXPECT_EQ(r.Error().Reason, TReason::Damaged);
    EXPECT_EQ(r.Error().Words.rfind("File I/O Error", 0), 0u) << r.Error().Words;
}

TEST(ReaderError, EveryReaderKeepsOneRecordOfItsLastRead) {
    test::TJwwWriter jwsObjects = TwoLines();
    jwsObjects.WriteImageSection = false;
    // The Windows files lose the end of their last line's record (behind it only counts
    // remain, and the image count of a drawing).
    const std::vector<std::byte> jww = Bytes(TwoLines().Bytes());
    const std::vector<std::byte> jws = Bytes(test::JwsBytes(jwsObjects));
    ExpectOneRecord<TJwwData>("jww", jww, jww.size() - 12);
    ExpectOneRecord<TJwsData>("jws", jws, jws.size() - 8);
    size_t secondLine = 0;
    const std::vector<std::byte> jwc = DosDrawing(secondLine);
    ExpectOneRecord<TJwcData>("jwc", jwc, secondLine + 10);
    ExpectOneRecord<TJwkData>("jwk", DosSymbol(), kJwkSecondLine + 10);
}

TEST(ReaderError, KindsAreFoundByLowerCasedExtensionOnly) {
    const struct {
        const char* ext;
        std::optional<TKindId> kind;
    } cases[] = {
        {".jww", TKindId::Jww}, {".jws", TKindId::Jws}, {".jwc", TKindId::Jwc},
        {".jwk", TKindId::Jwk}, {".JWW", std::nullopt}, {"jww", std::nullopt},
        {".dxf", std::nullopt}, {"", std::nullopt},     {".jw", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindOfExtension(c.ext), c.kind) << c.ext;
}

}  // namespace
}  // namespace velmora
