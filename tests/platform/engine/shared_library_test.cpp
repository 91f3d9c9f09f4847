// Libraries opened at run time: the first name that loads is taken, functions bind by name, and what is
// missing says so instead of failing later.
#include "platform/engine/shared_library.h"

#include <gtest/gtest.h>

#include "platform/net/curl_library.h"

using Engine::SharedLibrary;

TEST(SharedLibrary, OpensTheFirstNameThatLoadsAndBindsByName) {
    SharedLibrary math({"libquartet-no-such-library.so.9", "libm.so.6"});
    ASSERT_TRUE(math.loaded()) << math.error();
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(math.Bind(cosine, "cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);

    int (*missing)() = nullptr;
    EXPECT_FALSE(math.Bind(missing, "quartet_no_such_function"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(math.error().find("quartet_no_such_function"), std::string::npos);

    SharedLibrary none({"libquartet-no-such-library.so.9"});
    EXPECT_FALSE(none.loaded());
    EXPECT_NE(none.error().find("libquartet-no-such-library.so.9"), std::string::npos);
    EXPECT_FALSE(none.Bind(cosine, "cos"));
}

TEST(SharedLibrary, TheWebLibraryLoadsWhole) {
    std::string why;
    const Engine::CurlLibrary* curl = Engine::Curl(&why);
    ASSERT_NE(curl, nullptr) << why;
    CURL* easy = curl->easy_init();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(curl->easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
    curl->easy_cleanup(easy);
    EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
}
