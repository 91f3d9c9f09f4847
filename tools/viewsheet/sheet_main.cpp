// quartet-sheet: lays PNG pictures out on one contact sheet, row by row, each shrunk (by averaging) to a
// cell of the given size with a thin gap between cells. scripts/screens_sheet.sh uses it for the screens
// in every language.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/image.h"

namespace {

using Engine::Gfx::Image;

// Averages each of the four 8-bit channels on its own over the half-open area x0..x1, y0..y1,
// which must lie inside the image. An empty area gives 0.
uint32_t Average(const Image& img, int x0, int y0, int x1, int y1) {
    uint64_t sum[4] = {0, 0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n)
            for (int c = 0; c < 4; ++c) sum[c] += (img.row(y)[x] >> (8 * c)) & 0xFF;
    if (n == 0) return 0;
    uint32_t out = 0;
    // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives 3, not 2.
    for (int c = 0; c < 4; ++c) out |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (8 * c);
    return out;
}

// Scales each axis on its own, so a picture with other proportions than the cell is stretched to
// fill it. The w x h cell at x0, y0 must lie inside the sheet.
void Blit(Image& sheet, const Image& frame, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y) {
        // Source rows for this output row: 1280 rows into 320 makes y = 1 cover rows 4 to 7. A
        // frame smaller than the cell could give an empty span, so at least one row is taken and
        // pixels repeat.
        const int sy0 = y * frame.height() / h, sy1 = std::max(sy0 + 1, (y + 1) * frame.height() / h);
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * frame.width() / w, sx1 = std::max(sx0 + 1, (x + 1) * frame.width() / w);
            sheet.row(y0 + y)[x0 + x] = Average(frame, sx0, sy0, sx1, sy1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Lays pictures out on one contact sheet"};
    std::string out;
    int columns = 4, cellW = 180, cellH = 320, gap = 6;
    std::vector<std::string> inputs;
    app.add_option("--out", out, "The sheet to write (PNG)")->required();
    app.add_option("--columns", columns, "Pictures per row")->check(CLI::Range(1, 64));
    app.add_option("--cell", cellW, "Cell width in pixels")->check(CLI::Range(8, 4096));
    app.add_option("--cell-height", cellH, "Cell height in pixels")->check(CLI::Range(8, 4096));
    app.add_option("pictures", inputs, "PNG files, row by row")->required();
    CLI11_PARSE(app, argc, argv);

    // Rounds up so a part-filled last row counts: 9 pictures in 4 columns need 3 rows.
    const int rows = (static_cast<int>(inputs.size()) + columns - 1) / columns;
    Image sheet(gap + columns * (cellW + gap), gap + rows * (cellH + gap));
    // The fill stays visible in the gaps and in unused cells of the last row.
    for (int y = 0; y < sheet.height(); ++y)
        std::fill(sheet.row(y), sheet.row(y) + sheet.width(), 0xFF302830u);
    // A picture that fails to load ends the run before the sheet is written.
    for (size_t i = 0; i < inputs.size(); ++i) {
        Image frame;
        std::string error;
        if (!Engine::Gfx::LoadImageFile(inputs[i], frame, &error)) {
            std::fprintf(stderr, "%s: %s\n", inputs[i].c_str(), error.c_str());
            return 1;
        }
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        Blit(sheet, frame, gap + col * (cellW + gap), gap + row * (cellH + gap), cellW, cellH);
    }
    std::string error;
    if (!Engine::Gfx::SavePng(sheet, out, &error)) {
        std::fprintf(stderr, "%s: %s\n", out.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %zu pictures\n", out.c_str(), sheet.width(), sheet.height(), inputs.size());
    return 0;
}
