/*
 * Loads font bundles from the source tree and from inline manifests, and checks lookup by name,
 * ownership, error messages and fallback between fonts. A bundle comes from a file or a string and
 * then hands out shared fonts and materials; failures come back as a null pointer with the reason
 * in an error string. The ownership test depends on who still holds a shared pointer when the
 * bundle is unloaded, so the lifetime of its temporaries matters. The last test links two fonts
 * into a loop and follows the search through it.
 */
#include "platform/text/font_bundle.h"

#include <gtest/gtest.h>

#include <string>

namespace Engine::Text {
namespace {

// Built from the source folder set at compile time, so the tests don't depend on the working
// directory. The closing slash is needed because file names are appended directly.
const std::string FONTS_DIR = std::string(QUARTET_SOURCE_DIR) + "/assets/StreamingAssets/Fonts/";

// The two spellings must give the same pointer, not just equal fonts: a repeated lookup shares the
// font object made before.
TEST(FontBundle, LoadsFontsAndMaterialsByNameInAnyCase) {
    std::string error;
    auto bundle = FontBundle::LoadFromFile(FONTS_DIR + "ar.json", &error);
    ASSERT_TRUE(bundle) << error;
    auto font = bundle->LoadFont("notosansarabic-bold", &error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font, bundle->LoadFont("NotoSansArabic-Bold")) << "one font object per bundle entry";
    EXPECT_TRUE(font->HasGlyph(0xFEFC)) << "lam-alef presentation form";
    ASSERT_TRUE(font->material);
    // The font's own material has no outline, while the separately named one below does; mixing
    // the two up would fail one of the checks.
    EXPECT_EQ(font->material->outlineWidth, 0.0f);
    auto outline = bundle->LoadMaterial("NOTOSANSARABIC-BOLD OUTLINE");
    ASSERT_TRUE(outline);
    EXPECT_GT(outline->outlineWidth, 0.0f);
    EXPECT_EQ(bundle->LoadFont("no such font"), nullptr);
    EXPECT_EQ(bundle->LoadMaterial("no such material"), nullptr);
}

// The bundle keeps its own reference to a font it has loaded, and Unload drops it. What happens to
// the font then depends on whether anyone else holds one.
TEST(FontBundle, UnloadKeepsWhatIsInUseAndReleasesTheRest) {
    std::string error;
    auto bundle = FontBundle::LoadFromFile(FONTS_DIR + "ja.json", &error);
    ASSERT_TRUE(bundle) << error;
    // The returned shared pointer is a temporary that dies with this statement. The font is still
    // alive on the next line only because the bundle holds it.
    std::weak_ptr<FontAsset> unused = bundle->LoadFont("WenQuanYiMicroHei-JA");
    ASSERT_FALSE(unused.expired());

    // The bundle itself is a temporary here, so from the next line on the font has to live without
    // it.
    auto inUse = FontBundle::LoadFromFile(FONTS_DIR + "ko.json", &error)->LoadFont("WenQuanYiMicroHei-KO");
    ASSERT_TRUE(inUse);
    bundle->Unload();
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_TRUE(unused.expired()) << "nothing else held the Japanese font, so unloading closed it";
    EXPECT_EQ(bundle->LoadFont("WenQuanYiMicroHei-JA"), nullptr);
    EXPECT_TRUE(inUse->HasGlyph(U'한')) << "a font handed out earlier stays usable";
}

// Each row pairs a manifest with a fragment of the reason it must give, so the rest of the wording
// is free to change. The material rows list a font file that other tests load successfully,
// leaving the material as the only fault.
TEST(FontBundle, RejectsBadManifestsWithAClearMessage) {
    struct Case {
        const char* manifest;
        const char* messagePart;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {"{}", "'fonts'"},
        {R"({"fonts": []})", "'fonts'"},
        {R"({"fonts": [{"name": "a"}]})", "needs a name and a file"},
        {R"({"fonts": [{"name": "a", "file": "/etc/passwd"}]})", "must be relative"},
        {R"({"fonts": [{"name": "a", "file": "../../etc/passwd"}]})", "must be relative"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/NoSuchFont.ttf"}]})", "is not installed"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf", "index": -1}]})", "'index'"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf", "material": "m"}]})", "is not listed"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf"}], "materials": [{"faceColor": "#FFF"}]})",
         "needs a name"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf"}],
             "materials": [{"name": "m", "faceColor": "white"}]})",
         "colour"},
        {R"({"fonts": [{"name": "a", "file": "dejavu/DejaVuSans.ttf"}],
             "materials": [{"name": "m", "outlineWidth": 3}]})",
         "0..0.5"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(FontBundle::LoadFromString(c.manifest, &error), nullptr) << c.manifest;
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << c.manifest << " gave: " << error;
    }
    // A missing file takes the same route as a bad manifest, null plus a reason, and the reason
    // has to name the file.
    std::string error;
    EXPECT_EQ(FontBundle::LoadFromFile(FONTS_DIR + "missing.json", &error), nullptr);
    EXPECT_NE(error.find("missing.json"), std::string::npos);
}

TEST(FontBundle, ShippedBundlesAllLoad) {
    for (const char* name : {"latin", "ar", "ja", "ko", "ru", "zh"}) {
        // Declared inside the loop so a message belongs to its own bundle. The check below doesn't
        // stop the test, so one broken bundle doesn't hide the others.
        std::string error;
        auto bundle = FontBundle::LoadFromFile(FONTS_DIR + name + ".json", &error);
        EXPECT_TRUE(bundle) << name << ": " << error;
    }
}

// A font is asked first for itself and then for its fallbacks: latin answers for 'A' although cjk
// is in its list, and passes the Chinese character on to cjk.
TEST(Font, FallbackChainFindsTheFirstFontWithTheGlyph) {
    std::string error;
    auto latin = FontBundle::LoadFromFile(FONTS_DIR + "latin.json", &error)->LoadFont("DejaVuSans-Bold");
    auto cjk = FontBundle::LoadFromFile(FONTS_DIR + "zh.json", &error)->LoadFont("WenQuanYiMicroHei-ZH");
    ASSERT_TRUE(latin && cjk) << error;
    latin->fallbackFonts = {cjk};
    cjk->fallbackFonts = {latin};  // a loop must not hang the search
    EXPECT_EQ(latin->FontFor(U'A'), latin.get());
    EXPECT_EQ(latin->FontFor(U'关'), cjk.get());
    EXPECT_EQ(cjk->FontFor(U'关'), cjk.get());
    // With no match anywhere the search would go from latin to cjk and back without end unless it
    // noticed fonts it had already visited.
    EXPECT_EQ(latin->FontFor(0xE000), nullptr) << "a private-use code point no font maps";
    // Emptying one of the two lists is enough to break the loop.
    latin->fallbackFonts.clear();
}

}  // namespace
}  // namespace Engine::Text
