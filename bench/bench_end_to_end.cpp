// End-to-end cost of converting drawings of 100 k, 1 M and 5 M entities with velmora-cli,
// against writing the same number of output bytes with `head -c N /dev/zero > f`, which is the
// least any converter has to spend on its document. Each size runs the converter and the
// baseline in turn; the table gives the medians, the peak memory of the converter and its
// output rate. A third run in each turn keeps the converter on one processor, so that the last
// column shows what the second one gains (1-core time / time).
//
// A second table converts one plan of which a quarter of the lines and curves are dashed or
// chained, with line types and pen-wide bands off and then on, and compares the time per
// primitive written (segments and triangles) of the two, each also against the plain write of
// its own output.
//
// Usage: bench_end_to_end [--runs=N] [--sizes=100000,1000000,5000000] [--styled=1000000]
//                         [--cli=PATH] [--keep] [DIR]
// --styled=0 leaves the second table out.
// DIR (default: the temporary folder) holds the drawings and documents while they are measured;
// --keep leaves the drawings there for a profiler.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "BenchCommon.h"
#include "support/PlanDrawing.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora;
using bench::Median;

struct TChild {
    double seconds = 0;
    long peakKiB = 0;
    int status = -1;
};

// Runs argv to its end, on the first processor it may use when oneCore is set; the peak
// resident set is the child's own. The documents of earlier runs are on disk first, so that no
// run pays for writing back another's bytes.
TChild Spawn(const std::vector<std::string>& argv, bool oneCore = false) {
    sync();
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    TChild c;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, STDOUT_FILENO);
        if (oneCore) bench::StayOnOneProcessor();
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    if (pid < 0 || wait4(pid, &status, 0, &ru) < 0) return c;
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    c.peakKiB = ru.ru_maxrss;
    c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// Segments and triangles a COLLADA document holds, from the counts of its elements.
uint64_t PrimitivesOf(const fs::path& dae) {
    std::ifstream in(dae, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint64_t n = 0;
    for (const char* tag : {"<lines count=\"", "<triangles count=\""}) {
        const size_t len = std::strlen(tag);
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + len))
            n += std::strtoull(text.c_str() + at + len, nullptr, 10);
    }
    return n;
}

void DropOutputs(const fs::path& dir) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".dae" || entry.path().extension() == ".bin")
            fs::remove(entry.path(), ec);
}

// One conversion into an empty folder, its document's size in outBytes; a failure is told and
// gives a status other than 0.
TChild ConvertOnce(const std::vector<std::string>& convert, const fs::path& dir,
                   const fs::path& dae, uintmax_t& outBytes) {
    DropOutputs(dir);
    TChild c = Spawn(convert);
    std::error_code ec;
    outBytes = fs::file_size(dae, ec);
    if (c.status != 0 || ec) {
        std::fprintf(stderr, "conversion of %s failed (status %d)\n", convert.back().c_str(),
                     c.status);
        if (c.status == 0) c.status = -1;
    }
    return c;
}

// Seconds to write as many bytes with head -c, the least a converter spends on its document.
double WriteBaseline(const fs::path& dir, uintmax_t bytes) {
    DropOutputs(dir);
    const std::string cmd = "head -c " + std::to_string(bytes) + " /dev/zero > '" +
                            (dir / "baseline.bin").string() + "'";
    return Spawn({"/bin/sh", "-c", cmd}).seconds;
}

// The second table: the same plan, a quarter of it dashed, converted plainly and with line
// types and pen-wide bands.
int Styled(const fs::path& cli, const fs::path& dir, int n, int runs, bool keep) {
    const fs::path drawing = dir / ("bench_styled_" + std::to_string(n) + ".jww");
    {
        const std::string bytes = test::PlanDrawingBytes(n, 25);
        std::ofstream(drawing, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const fs::path dae = dir / ("bench_styled_" + std::to_string(n) + ".dae");
    std::printf("\n%d entities, 25 %% of the lines and curves dashed\n", n);
    std::printf("%-24s %11s %10s %9s %9s %7s %12s %10s\n", "settings", "primitives", "output MB",
                "velmora s", "write s", "ratio", "ns/primitive", "per prim.");
    double plainPerPrimitive = 0;
    for (const bool styled : {false, true}) {
        std::vector<std::string> convert = {cli.string(), "--solids=on", "-o", dir.string()};
        if (styled) {
            convert.push_back("--line-types=on");
            convert.push_back("--line-width=pen");
        }
        convert.push_back(drawing.string());
        std::vector<double> conv, base;
        uintmax_t outBytes = 0;
        uint64_t primitives = 0;
        for (int r = 0; r < runs; ++r) {
            const TChild c = ConvertOnce(convert, dir, dae, outBytes);
            if (c.status != 0) return 1;
            conv.push_back(c.seconds);
            if (r == 0) primitives = PrimitivesOf(dae);
            base.push_back(WriteBaseline(dir, outBytes));
        }
        DropOutputs(dir);
        const double v = Median(conv), b = Median(base);
        const double perPrimitive = v / static_cast<double>(primitives) * 1e9;
        if (!styled) plainPerPrimitive = perPrimitive;
        std::printf("%-24s %11llu %10.1f %9.2f %9.2f %6.2fx %12.1f %9.2fx\n",
                    styled ? "line types, pen bands" : "plain",
                    static_cast<unsigned long long>(primitives),
                    static_cast<double>(outBytes) / 1e6, v, b, v / b, perPrimitive,
                    perPrimitive / plainPerPrimitive);
        std::fflush(stdout);
    }
    if (!keep) fs::remove(drawing);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    bool keep = false;
    std::vector<int> sizes = {100000, 1000000, 5000000};
    int styledSize = 1000000;
    fs::path cli = fs::path(argv[0]).parent_path() / "velmora-cli";
    fs::path dir = fs::temp_directory_path() / "velmora_bench_e2e";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) {
            runs = std::max(1, std::atoi(a.c_str() + 7));
        } else if (a.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            for (size_t p = 8; p < a.size();) {
                sizes.push_back(std::atoi(a.c_str() + p));
                const size_t comma = a.find(',', p);
                p = comma == std::string::npos ? a.size() : comma + 1;
            }
        } else if (a.rfind("--styled=", 0) == 0) {
            styledSize = std::atoi(a.c_str() + 9);
        } else if (a == "--keep") {
            keep = true;
        } else if (a.rfind("--cli=", 0) == 0) {
            cli = a.substr(6);
        } else {
            dir = a;
        }
    }
    fs::create_directories(dir);
    cli = fs::absolute(cli);

    std::printf("%-9s %9s %10s %9s %9s %7s %10s %9s %9s %7s\n", "entities", "input MB", "output MB",
                "velmora s", "write s", "ratio", "peak MiB", "out MB/s", "1-core s", "gain");
    for (const int n : sizes) {
        const fs::path drawing = dir / ("bench_" + std::to_string(n) + ".jww");
        {
            const std::string bytes = test::PlanDrawingBytes(n);
            std::ofstream(drawing, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::vector<double> conv, base, single;
        long peak = 0;
        uintmax_t outBytes = 0;
        const std::vector<std::string> convert = {cli.string(), "--solids=on", "-o", dir.string(),
                                                  drawing.string()};
        for (int r = 0; r < runs; ++r) {
            const TChild c =
                ConvertOnce(convert, dir, dir / ("bench_" + std::to_string(n) + ".dae"), outBytes);
            if (c.status != 0) return 1;
            conv.push_back(c.seconds);
            peak = std::max(peak, c.peakKiB);
            base.push_back(WriteBaseline(dir, outBytes));
            DropOutputs(dir);
            const TChild one = Spawn(convert, true);
            if (one.status != 0) {
                std::fprintf(stderr, "conversion of %s on one processor failed (status %d)\n",
                             drawing.string().c_str(), one.status);
                return 1;
            }
            single.push_back(one.seconds);
        }
        DropOutputs(dir);
        const double inMB = static_cast<double>(fs::file_size(drawing)) / 1e6;
        if (!keep) fs::remove(drawing);
        const double outMB = static_cast<double>(outBytes) / 1e6;
        const double v = Median(conv), b = Median(base), one = Median(single);
        std::printf("%-9d %9.1f %10.1f %9.2f %9.2f %6.2fx %10.0f %9.0f %9.2f %6.2fx\n", n, inMB,
                    outMB, v, b, v / b, static_cast<double>(peak) / 1024, outMB / v, one, one / v);
        std::fflush(stdout);
    }
    if (styledSize > 0) return Styled(cli, dir, styledSize, runs, keep);
    return 0;
}
