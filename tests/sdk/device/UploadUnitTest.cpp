// The upload's read callback, file names and process-wide uploader, without
// any transfer.
#include "FirmwareFile.h"
#include "FirmwareUploader.h"
#include "StallWatch.h"
#include "UploadCursor.h"
#include "WidePath.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <set>
#include <thread>
#include <vector>

namespace {

// A temporary file holding bytes, removed with the object.
class TempFile {
public:
    explicit TempFile(const std::string& bytes)
    {
        char pattern[] = "/tmp/upload-unit-XXXXXX";
        const int fd = mkstemp(pattern);
        path = pattern;
        if (fd >= 0) {
            EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
            close(fd);
        }
    }
    ~TempFile() { std::remove(path.c_str()); }
    std::wstring Wide() const { return std::wstring(path.begin(), path.end()); }
    std::string path;
};

TEST(UploadCursor, HandsOutTheFileInPiecesThenEnds)
{
    std::string bytes(1000000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    TempFile temp(bytes);
    FirmwareFile file;
    ASSERT_TRUE(file.Open(temp.Wide()));
    ASSERT_EQ(file.length(), 1000000);
    UploadCursor cursor;
    cursor.file = file.handle();
    cursor.left = file.length();

    std::string sent;
    std::vector<size_t> pieces;
    char buffer[16384];
    for (;;) {
        size_t n = UploadReadCallback(buffer, 1, sizeof buffer, &cursor);
        pieces.push_back(n);
        if (n == 0)
            break;
        sent.append(buffer, n);
    }
    ASSERT_EQ(pieces.size(), 63u);
    for (size_t i = 0; i < 61; ++i)
        EXPECT_EQ(pieces[i], 16384u);
    EXPECT_EQ(pieces[61], 576u);
    EXPECT_EQ(pieces[62], 0u);
    EXPECT_EQ(sent, bytes);
    EXPECT_EQ(cursor.left, 0);
    // Asked again after the end, and asked for nothing: still 0.
    EXPECT_EQ(UploadReadCallback(buffer, 1, sizeof buffer, &cursor), 0u);
}

TEST(UploadCursor, EmptyRequestAndAFileThatShrank)
{
    TempFile temp("abc");
    FirmwareFile file;
    ASSERT_TRUE(file.Open(temp.Wide()));
    char buffer[8];
    UploadCursor cursor;
    cursor.file = file.handle();
    cursor.left = 3;
    EXPECT_EQ(UploadReadCallback(buffer, 0, 8, &cursor), 0u);
    EXPECT_EQ(UploadReadCallback(buffer, 4, 2, &cursor), 3u); // size x count bytes wanted
    EXPECT_EQ(cursor.left, 0);

    // The file is shorter than the length that goes out: the transfer is
    // aborted rather than sent short.
    std::rewind(file.handle());
    cursor.left = 5;
    EXPECT_EQ(UploadReadCallback(buffer, 1, sizeof buffer, &cursor), static_cast<size_t>(CURL_READFUNC_ABORT));
}

TEST(FirmwareFile, OnlyARegularFileWithBytesOpens)
{
    TempFile empty(""), one("x");
    FirmwareFile file;
    EXPECT_FALSE(file.Open(empty.Wide()));
    EXPECT_FALSE(file.Open(L"/nonexistent/fw.bin"));
    EXPECT_FALSE(file.Open(L"/tmp"));
    EXPECT_FALSE(file.Open(L"/dev/zero"));
    EXPECT_EQ(file.handle(), nullptr);
    ASSERT_TRUE(file.Open(one.Wide()));
    EXPECT_EQ(file.length(), 1);
}

TEST(FirmwareUploader, UploadDelayIsBoundedByTheTransferTimeOut)
{
    struct Case {
        int64_t asked, waited;
    };
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{300, 300}, Case{299999, 299999}, Case{300000, 300000},
                   Case{300001, 300000}, Case{100000LL * 1000, 300000}, Case{INT64_MAX, 300000}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(FirmwareUploader::UploadDelayMs(c.asked), c.waited);
    }
}

TEST(WidePath, Utf8FileNames)
{
    std::string name;
    ASSERT_TRUE(orv::upload::WidePathToUtf8(L"/tmp/fw.bin", &name));
    EXPECT_EQ(name, "/tmp/fw.bin");
    ASSERT_TRUE(orv::upload::WidePathToUtf8(L"/tmp/\u00e9\u6f22\U0001F4F7.bin", &name));
    EXPECT_EQ(name, "/tmp/\xc3\xa9\xe6\xbc\xa2\xf0\x9f\x93\xb7.bin");
    std::wstring surrogate = L"/tmp/x";
    surrogate += static_cast<wchar_t>(0xD800);
    EXPECT_FALSE(orv::upload::WidePathToUtf8(surrogate, &name));
    std::wstring tooLarge = L"/tmp/";
    tooLarge += static_cast<wchar_t>(0x110000);
    EXPECT_FALSE(orv::upload::WidePathToUtf8(tooLarge, &name));
}

TEST(FirmwareUploader, OneInstanceWhateverTheThreads)
{
    std::vector<FirmwareUploader*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = FirmwareUploader::GetInstance(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(std::set<FirmwareUploader*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_NE(seen[0], nullptr);
}

TEST(FirmwareUploader, UnreadableFileFailsQuietlyBeforeAnyTransfer)
{
    // Nothing is sent for these: the URL is never used.
    testing::internal::CaptureStderr();
    EXPECT_EQ(FirmwareUploader::GetInstance()->UploadFirmwareFile("http://192.0.2.250/up", L"/nonexistent/fw.bin"),
              FirmwareUploader::kUploadNoFile);
    std::wstring bad = L"/tmp/";
    bad += static_cast<wchar_t>(0xDFFF);
    EXPECT_EQ(FirmwareUploader::GetInstance()->UploadFirmwareFile("http://192.0.2.250/up", bad),
              FirmwareUploader::kUploadNoFile);
    EXPECT_EQ(FirmwareUploader::GetInstance()->UploadFirmwareFile("http://192.0.2.250/up", L"/tmp"),
              FirmwareUploader::kUploadNoFile); // a directory cannot be read
    TempFile empty("");
    EXPECT_EQ(FirmwareUploader::GetInstance()->UploadFirmwareFile("http://192.0.2.250/up", empty.Wide()),
              FirmwareUploader::kUploadNoFile); // nothing to send is no success
    FirmwareFile unopened;
    EXPECT_EQ(FirmwareUploader::GetInstance()->UploadFirmwareFile("http://192.0.2.250/up", unopened),
              FirmwareUploader::kUploadNoFile);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The stall rule by what the connection shows: bytes handed over or
// acknowledged move the image; every byte handed over and acknowledged ends
// the transfer, after which nothing stalls. The socket is read only when what
// was handed over says nothing new, and a few times a second at most, so a
// fast upload costs no system calls.
TEST(StallWatch, MovesWhileHandedOverOrAcknowledgedAndEndsWhenAllIsAcknowledged)
{
    using namespace std::chrono_literals;
    const StallWatch::Clock::time_point t0{};
    const auto limit = 30s;
    StallWatch watch(t0);
    const int64_t image = 1000;

    watch.Handed(400, image, t0 + 1s);
    EXPECT_FALSE(watch.WantsSocket(t0 + 1s)) << "bytes went out: nothing to ask";
    watch.Handed(400, image, t0 + 2s);
    ASSERT_TRUE(watch.WantsSocket(t0 + 2s));
    SocketIntake intake{300, 100};
    watch.Socket(&intake, t0 + 2s);
    watch.Handed(400, image, t0 + 2s + 50ms);
    EXPECT_FALSE(watch.WantsSocket(t0 + 2s + 50ms)) << "read again within " << StallWatch::kSocketReadInterval.count();

    // Acknowledged bytes move it on though nothing more is handed over.
    intake.acked = 350;
    watch.Socket(&intake, t0 + 20s);
    EXPECT_FALSE(watch.Stalled(t0 + 20s + limit - 1ms, limit));
    EXPECT_TRUE(watch.Stalled(t0 + 20s + limit, limit));

    // All handed over, but not all acknowledged: it may still stall.
    watch.Handed(image, image, t0 + 60s);
    EXPECT_TRUE(watch.WantsSocket(t0 + 60s)) << "the end is known only from the socket";
    intake = {900, 200};
    watch.Socket(&intake, t0 + 60s);
    EXPECT_FALSE(watch.AllTaken());
    EXPECT_TRUE(watch.Stalled(t0 + 60s + limit, limit));

    // Every byte acknowledged: the camera holds it, however long it takes to answer.
    intake = {1100, 0};
    watch.Socket(&intake, t0 + 61s);
    EXPECT_TRUE(watch.AllTaken());
    EXPECT_FALSE(watch.Stalled(t0 + 280s, limit));
    EXPECT_FALSE(watch.WantsSocket(t0 + 280s));

    // Without the kernel's account, what went out is all there is to go by.
    StallWatch blind(t0);
    blind.Handed(image, image, t0 + 1s);
    blind.Socket(nullptr, t0 + 1s);
    EXPECT_TRUE(blind.AllTaken());
}

} // namespace
