// quartet-configpack: turns the readable sources of shipped data into the files the game reads.
//   config       JSON configuration -> record file (the shipped default "Config/data.bin")
//   promo-image  draws the default cross-promotion sprite sheet (PNG bytes, "cp_def_img.bin")

#include <cstdio>
#include <fstream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "backend/game_config.h"
#include "platform/storage/record_file.h"
#include "sprite_sheet.h"

// The chosen subcommand only fills a byte buffer, and one shared step at the end writes it. Any
// failure along the way prints a message to stderr and returns 1 before that step, so a bad input
// leaves an existing output file as it was.
int main(int argc, char** argv) {
    CLI::App app{"Packs shipped data files"};
    // Exactly one subcommand must be given. The branch below relies on it: when config was not
    // parsed, it can only be promo-image.
    app.require_subcommand(1);
    std::string in, out;
    unsigned seed = 0;
    auto* config = app.add_subcommand("config", "pack a JSON configuration into a record file");
    config->add_option("--in", in, "JSON configuration")->required();
    config->add_option("--out", out, "record file to write")->required();
    auto* image = app.add_subcommand("promo-image", "draw a cross-promotion sprite sheet");
    image->add_option("--out", out, "PNG file to write")->required();
    image->add_option("--seed", seed, "colour choice");
    CLI11_PARSE(app, argc, argv);

    std::vector<std::uint8_t> bytes;
    if (config->parsed()) {
        std::ifstream f(in, std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "configpack: cannot read %s\n", in.c_str());
            return 1;
        }
        std::ostringstream text;
        text << f.rdbuf();
        // Parsing and encoding both report bad input by throwing, so they share one handler.
        try {
            bytes = Quorbel::EncodeGameConfigRecord(Quorbel::GameConfigFromJson(text.str()));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "configpack: %s is not a configuration: %s\n", in.c_str(), e.what());
            return 1;
        }
    } else {
        // The arguments after the seed match those of the server's promo/image route, so seed 7
        // here makes the same call as /promo/image/7.png.
        bytes = DevBackend::DrawPromoSheet(seed, 128, 4, 2);
        if (bytes.empty()) {
            std::fprintf(stderr, "configpack: cannot draw the image\n");
            return 1;
        }
    }
    std::string error;
    if (!Engine::RecordFile::WriteAtomic(out, bytes, &error)) {
        std::fprintf(stderr, "configpack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
