// Web requests against a real local backend on loopback, and file:// reads.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backend/dev_backend_process.h"
#include "platform/net/web_request.h"

using Engine::WebRequest;
using TestSupport::DevBackendProcess;

namespace {

// Polls like the frame loop does until the request ends; the deadline only guards against a hung test.
void RunToEnd(WebRequest& r, double guardSeconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(guardSeconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < until) {
        Engine::WebRequestPump::Instance().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A fatal assertion in a helper returns only from the helper, so the calling test still runs
    // its own checks after this fails.
    ASSERT_TRUE(r.isDone()) << "request did not end: " << r.url();
}

// Builds the request without sending it, so a test can still change the time-out, the size cap or
// the headers before it calls Send.
std::unique_ptr<WebRequest> ApiPost(const std::string& url, const std::string& token,
                                    const std::string& body) {
    auto r = std::make_unique<WebRequest>(url, "POST");
    r->SetRequestHeader("Quorbel-Token", token);
    r->SetRequestHeader("Content-Type", "application/json");
    r->SetUploadData(std::vector<std::uint8_t>(body.begin(), body.end()));
    r->SetDownloadHandler(std::make_unique<Engine::DownloadHandlerBuffer>());
    r->timeout = 5;
    return r;
}

// The process id and the test name keep parallel runs apart. A second call in the same test gives
// the same directory, and the test removes it itself. Call it only inside a running test, as
// current_test_info() is null elsewhere.
std::filesystem::path TempDir() {
    auto dir = std::filesystem::temp_directory_path() /
               ("quartet_net_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(WebRequest, PostWithTokenGetsTheBackendsAnswerAndWrongTokenIsAnHttpError) {
    DevBackendProcess backend;
    auto ok = ApiPost(backend.baseUrl() + "player/auth", backend.token(),
                      R"({"developerDeviceId":"dev-1","bundleId":"com.test"})");
    ok->Send();
    RunToEnd(*ok);
    EXPECT_EQ(ok->result(), WebRequest::Result::SUCCESS) << ok->error();
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_NE(ok->text().find("\"qbUid\":\"qb"), std::string::npos) << ok->text();

    // A wrong token and an empty one must both be answered with 401. That is an HTTP error, with a
    // real status, unlike a network error, which leaves the code at 0.
    for (std::string token : {std::string("wrong"), std::string("")}) {
        auto bad = ApiPost(backend.baseUrl() + "player/auth", token, "{}");
        bad->Send();
        RunToEnd(*bad);
        EXPECT_TRUE(bad->isHttpError());
        EXPECT_EQ(bad->responseCode(), 401);
    }
}

TEST(WebRequest, ABackendThatNeverAnswersIsAbandonedAtTheTimeout) {
    DevBackendProcess backend({"--fault", "rc/config=hang"});
    auto r = ApiPost(backend.baseUrl() + "rc/config", backend.token(), "{}");
    // Replaces the five seconds ApiPost sets; it has to happen before Send.
    r->timeout = 1;
    auto start = std::chrono::steady_clock::now();
    r->Send();
    RunToEnd(*r);
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->responseCode(), 0);
    // Allows nine seconds of slack for a slow machine, yet stays below the 20-second guard in
    // RunToEnd.
    EXPECT_LT(took, 10.0) << "the one-second time-out was not applied";
}

TEST(WebRequest, ResponseOverTheCapIsANetworkErrorUnlessTheCapAllowsIt) {
    DevBackendProcess backend({"--fault", "rc/config=oversize"});
    // Leaves maxResponseBytes at its default, which the oversize answer must exceed.
    auto capped = ApiPost(backend.baseUrl() + "rc/config", backend.token(), "{}");
    capped->Send();
    RunToEnd(*capped);
    EXPECT_TRUE(capped->isNetworkError());
    EXPECT_NE(capped->error().find("larger than"), std::string::npos) << capped->error();

    auto roomy = ApiPost(backend.baseUrl() + "rc/config", backend.token(), "{}");
    // 16u << 20 is 16,777,216 bytes, enough for the 9,437,184 bytes (9u << 20) the same fault
    // sends.
    roomy->maxResponseBytes = 16u << 20;
    roomy->Send();
    RunToEnd(*roomy);
    EXPECT_EQ(roomy->result(), WebRequest::Result::SUCCESS) << roomy->error();
    EXPECT_EQ(roomy->data().size(), 9u << 20);
}

TEST(WebRequest, HeaderWithLineBreakIsRefusedAndTheRequestFailsWithoutBeingSent) {
    DevBackendProcess backend;
    // Covers the pair CR LF, a bare LF and a bare CR at the very end, as each alone must be enough
    // for a refusal.
    for (std::string value : {"a\r\nX-Evil: 1", "line\nbreak", "cr\r"}) {
        auto r = ApiPost(backend.baseUrl() + "player/auth", backend.token(), "{}");
        EXPECT_FALSE(r->SetRequestHeader("X-Extra", value));
        r->Send();
        // Checked without a single poll: after a refused header, Send itself ends the request, so
        // the caller can't send it by ignoring the false return.
        EXPECT_TRUE(r->isDone());
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_EQ(r->responseCode(), 0);
    }
    // The backend's own dump serves as the witness: an empty device list is taken to mean that
    // none of the three auth requests arrived.
    auto r = ApiPost(backend.baseUrl() + "admin/dump", backend.token(), "{}");
    r->Send();
    RunToEnd(*r);
    EXPECT_NE(r->text().find("\"devices\":[]"), std::string::npos) << "a refused request reached the server";
}

TEST(WebRequest, FileUrlsReadLocalFilesAndAMissingFileIsAnErrorWithEmptyBody) {
    // The space makes the path one that needs escaping in a URL, so FileUrl and the file reader
    // must agree on it.
    auto dir = TempDir() / "with space";
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the request reads it.
    std::ofstream(dir / "a.txt") << "hello file";
    auto r = WebRequest::Get(Engine::FileUrl((dir / "a.txt").string()));
    r->Send();
    RunToEnd(*r);
    EXPECT_EQ(r->result(), WebRequest::Result::SUCCESS) << r->error();
    EXPECT_EQ(r->text(), "hello file");

    auto missing = WebRequest::Get(Engine::FileUrl((dir / "none.txt").string()));
    missing->Send();
    RunToEnd(*missing);
    EXPECT_TRUE(missing->isNetworkError());
    EXPECT_EQ(missing->text(), "");
    // dir is the "with space" child, so its parent is the directory TempDir made.
    std::filesystem::remove_all(dir.parent_path());
}

TEST(WebRequest, RelativePathsBecomeAbsoluteFileUrlsAndOnlyHttpCountsAsAWebLink) {
    auto dir = TempDir();
    std::filesystem::create_directories(dir / "assets" / "Config");
    std::ofstream(dir / "assets" / "Config" / "data.bin") << "shipped";
    std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is switched only around the
    // FileUrl call and restored before the checks and before the directory is deleted.
    std::filesystem::current_path(dir);
    std::string url = Engine::FileUrl("assets/./Config/../Config/data.bin");
    std::filesystem::current_path(before);
    EXPECT_EQ(url, Engine::FileUrl((dir / "assets/Config/data.bin").string()));
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(url.rfind("file:///", 0), 0u) << url;
    auto r = WebRequest::Get(url);
    r->Send();
    RunToEnd(*r);
    EXPECT_EQ(r->text(), "shipped") << r->error();
    std::filesystem::remove_all(dir);

    // The scheme is matched without regard to case.
    for (const char* web : {"http://127.0.0.1/x", "https://a.example/b", "HTTPS://A/b"})
        EXPECT_TRUE(Engine::IsWebUrl(web)) << web;
    // Near misses: http as a host or inside a path, one slash instead of two, nothing after the
    // slashes, leading spaces, another scheme in front, and an empty string.
    for (const char* other : {"file:///etc/passwd", "file://http/", "/tmp/http", "ftp://h/", "http:/x",
                              "http://", "  http://x", "javascript:http://", ""})
        EXPECT_FALSE(Engine::IsWebUrl(other)) << other;
}

TEST(WebRequest, FileHandlerWritesChunksThroughItsBufferAndDeletesAFailedDownload) {
    DevBackendProcess backend({"--fault", "promo/image=fail"});
    DevBackendProcess healthy;
    auto dir = TempDir();

    // Downloads the image into memory first, as the reference for the bytes on disk.
    auto whole = WebRequest::Get(healthy.baseUrl() + "promo/image/4.png");
    whole->Send();
    RunToEnd(*whole);
    ASSERT_EQ(whole->result(), WebRequest::Result::SUCCESS) << whole->error();

    // A buffer far smaller than the image makes the handler flush many times.
    auto toFile = std::make_unique<WebRequest>(healthy.baseUrl() + "promo/image/4.png");
    auto handler = std::make_unique<Engine::DownloadHandlerFile>((dir / "img.bin").string(), 97);
    // Ownership moves to the request below; this pointer stays usable only while toFile lives and
    // keeps the handler.
    auto* h = handler.get();
    toFile->SetDownloadHandler(std::move(handler));
    toFile->Send();
    RunToEnd(*toFile);
    ASSERT_EQ(toFile->result(), WebRequest::Result::SUCCESS) << toFile->error();
    EXPECT_TRUE(h->completed());
    EXPECT_FLOAT_EQ(h->progress(), 1.0f);
    std::ifstream in(dir / "img.bin", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, whole->data());

    auto failing = std::make_unique<WebRequest>(backend.baseUrl() + "promo/image/4.png");
    failing->SetDownloadHandler(std::make_unique<Engine::DownloadHandlerFile>((dir / "bad.bin").string()));
    failing->Send();
    RunToEnd(*failing);
    EXPECT_TRUE(failing->isHttpError());
    // Destroys the request together with its file handler, so the partial file must be gone by the
    // end of their lifetime at the latest.
    failing.reset();
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.bin"));
    std::filesystem::remove_all(dir);
}

TEST(WebRequest, TextureHandlerDecodesTheImageAndRejectsOtherBytes) {
    DevBackendProcess backend;
    auto r = std::make_unique<WebRequest>(backend.baseUrl() + "promo/image/1.png");
    auto handler = std::make_unique<Engine::DownloadHandlerTexture>();
    auto* tex = handler.get();
    r->SetDownloadHandler(std::move(handler));
    r->Send();
    RunToEnd(*r);
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(tex->texture().has_value()) << tex->error();
    EXPECT_EQ(tex->texture()->width, 512);
    EXPECT_EQ(tex->texture()->height, 256);
    // Four bytes per pixel: 512 * 256 * 4 = 524,288.
    EXPECT_EQ(tex->texture()->rgba.size(), 512u * 256u * 4u);

    std::string notImage = "definitely not a picture";
    EXPECT_FALSE(
        Engine::DecodeImage(std::vector<std::uint8_t>(notImage.begin(), notImage.end())).has_value());
}

TEST(WebRequest, DestroyingOrAbortingARunningRequestIsSafe) {
    // A hanging answer guarantees that both requests are still unfinished when they are destroyed
    // or aborted.
    DevBackendProcess backend({"--fault", "rc/config=hang"});
    {
        auto r = ApiPost(backend.baseUrl() + "rc/config", backend.token(), "{}");
        r->Send();
        Engine::WebRequestPump::Instance().Poll();
    }
    // The request was destroyed at the end of the scope above, in mid-flight, and must have left
    // the pump. The pump is shared by the whole process, so a request left running by an earlier
    // test would fail this too.
    EXPECT_EQ(Engine::WebRequestPump::Instance().running(), 0u);
    auto r = ApiPost(backend.baseUrl() + "rc/config", backend.token(), "{}");
    r->Send();
    Engine::WebRequestPump::Instance().Poll();
    r->Abort();
    // Abort ends the request at once, with no poll in between.
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    // One more poll while the aborted request still exists: the pump must cope with having had it.
    Engine::WebRequestPump::Instance().Poll();
}

// A 204 or 304 answer ends at its headers, so bytes a faulty server writes after them belong to no
// answer; the connection they sit on must not carry the next request, which would read them first.
TEST(WebRequest, BodyAfterAnAnswerWithoutContentDoesNotSpoilTheNextRequest) {
    for (int status : {204, 304}) {
        // The fault is fixed when the process starts, so each status gets its own backend, for
        // example with "tracking/impression=status:204".
        DevBackendProcess backend({"--fault", "tracking/impression=status:" + std::to_string(status)});
        for (int round = 0; round < 3; ++round) {
            auto empty = ApiPost(backend.baseUrl() + "tracking/impression", backend.token(), "{}");
            empty->Send();
            RunToEnd(*empty);
            // A 304 counts as a success here, just like a 204.
            EXPECT_EQ(empty->result(), WebRequest::Result::SUCCESS) << status << ": " << empty->error();
            EXPECT_EQ(empty->responseCode(), status);

            // Goes to the same host and port straight after the empty answer, so a kept connection
            // would be picked up again here.
            auto next = ApiPost(backend.baseUrl() + "admin/dump", backend.token(), "{}");
            next->Send();
            RunToEnd(*next);
            EXPECT_EQ(next->result(), WebRequest::Result::SUCCESS) << status << ": " << next->error();
            EXPECT_EQ(next->responseCode(), 200);
            // Looks at the body as well as the status, to show that this answer belongs to this
            // request.
            EXPECT_NE(next->text().find("\"devices\""), std::string::npos) << next->text();
        }
    }
}
