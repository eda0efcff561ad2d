// device_upload_speed_bench [rounds] [sizes MiB...]: the firmware uploader
// sending a file to a camera's upload address on loopback, side by side with
// a bare libcurl POST of the same file to the same receiver (the uploader's
// three header lines, a read callback reading the file, nothing else). For
// each size (default 64 and 256 MiB) both run once per round for the given
// rounds (default 9), the one going first changing from round to round,
// after one untimed run of each; it prints each one's MB/s and the CPU time
// per MB of the sending thread (the receiver reads on a thread of its own),
// and the uploader's figures over the bare POST's. It judges nothing: it
// fails only when an upload does. Runs only inside the network sandbox: see
// run_upload_speed_bench.sh.
#include "FirmwareFile.h"
#include "FirmwareUploader.h"
#include "Interleaved.h"
#include "SandboxGuard.h"
#include "UploadSink.h"

#include <curl/curl.h>

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kMB = 1e6;
constexpr int kMaxRounds = 1000;

// A transfer that never ends (the bare POST has no time-out of its own) ends
// the benchmark instead of hanging it.
class Watchdog {
public:
    Watchdog() : m_thread([this] { Watch(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    void Arm(std::chrono::seconds limit)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_armed = true;
        m_changed.notify_all();
    }
    void Disarm()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_done) {
            if (!m_armed) {
                m_changed.wait(lock);
            } else if (m_changed.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                       std::chrono::steady_clock::now() >= m_deadline) {
                std::fprintf(stderr, "an upload did not end in time\n");
                std::_Exit(1);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_done = false;
    std::thread m_thread;
};

double ThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One timed transfer: wall seconds (negative when it failed) and the sending
// thread's CPU seconds.
struct Sample {
    double seconds = -1;
    double cpu = 0;
};

template <typename Send>
Sample Timed(Watchdog& watchdog, Send send)
{
    watchdog.Arm(std::chrono::seconds(FirmwareUploader::kTransferTimeoutSeconds + 30));
    const double cpu = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = send();
    Sample s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    s.cpu = ThreadCpuSeconds() - cpu;
    watchdog.Disarm();
    if (!ok)
        s.seconds = -1;
    return s;
}

size_t ReadFile(char* buffer, size_t size, size_t count, void* file)
{
    const size_t n = std::fread(buffer, 1, size * count, static_cast<FILE*>(file));
    return n > 0 || std::feof(static_cast<FILE*>(file)) ? n : CURL_READFUNC_ABORT;
}

// The floor: the plainest POST of the file libcurl makes with the uploader's
// header lines.
bool BarePost(const std::string& url, const std::string& path, int64_t length)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    curl_slist* headers = nullptr;
    for (const char* line :
         {"Expect: ", "Content-Type: multipart/form-data; boundary=------------------------f5926011c527fb7e",
          "Accept:"})
        headers = curl_slist_append(headers, line);
    CURL* h = curl_easy_init();
    CURLcode rc = CURLE_FAILED_INIT;
    long status = 0;
    if (h && headers) {
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadFile);
        curl_easy_setopt(h, CURLOPT_READDATA, file);
        rc = curl_easy_perform(h);
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    }
    if (rc != CURLE_OK)
        std::fprintf(stderr, "bare POST failed: %s\n", curl_easy_strerror(rc));
    curl_easy_cleanup(h);
    curl_slist_free_all(headers);
    std::fclose(file);
    return rc == CURLE_OK && status == 200;
}

bool UploaderPost(const std::string& url, FirmwareFile& file)
{
    return FirmwareUploader::GetInstance()->UploadFirmwareFile(url, file) == FirmwareUploader::kUploadOk;
}

// Real bytes on disk (not holes), so that both read the file as a camera's
// image would be read.
bool WriteFile(const std::string& path, uint64_t bytes)
{
    std::vector<char> chunk(1 << 20);
    uint32_t x = 2463534242u;
    for (char& c : chunk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (uint64_t left = bytes; left > 0 && ok;) {
        const size_t n = left < chunk.size() ? static_cast<size_t>(left) : chunk.size();
        ok = std::fwrite(chunk.data(), 1, n, f) == n;
        left -= n;
    }
    return std::fclose(f) == 0 && ok;
}

std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    for (char& c : line)
        if (c == '\t')
            c = ' ';
    return line.empty() ? "?" : line;
}

// Asked of a socket: /sys shows the namespace it was mounted in, not ours.
std::string LoopbackMtu()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    const bool ok = fd >= 0 && ioctl(fd, SIOCGIFMTU, &request) == 0;
    if (fd >= 0)
        close(fd);
    return ok ? std::to_string(request.ifr_mtu) : "?";
}

// "libcurl/x.y.z", without the libraries it was built with.
std::string LibcurlVersion()
{
    const std::string v = curl_version();
    return v.substr(0, v.find(' '));
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

// One size: false when any upload failed.
bool MeasureSize(const std::string& dir, uint64_t mib, int rounds, benchsupport::UploadSink& sink, Watchdog& watchdog)
{
    const uint64_t bytes = mib << 20;
    const std::string path = dir + "/fw-" + std::to_string(mib) + "MiB.bin";
    if (!WriteFile(path, bytes)) {
        std::perror(path.c_str());
        return false;
    }
    const std::string url = sink.Url();
    const auto whole = [&sink, bytes](bool sent) { return sent && sink.Received() == bytes; };
    const auto uploader = [&] {
        return Timed(watchdog, [&] {
            FirmwareFile file;
            return file.Open(std::wstring(path.begin(), path.end())) && whole(UploaderPost(url, file));
        });
    };
    // The file is opened inside the timed part for both, as the uploader's
    // path-taking call would.
    const auto bare = [&] { return Timed(watchdog, [&] { return whole(BarePost(url, path, int64_t(bytes))); }); };

    std::printf("\n%llu MiB file, %d rounds\n", (unsigned long long)mib, rounds);
    // The first of each warms the page cache and the connection path.
    bool ok = uploader().seconds >= 0 && bare().seconds >= 0;
    if (!ok)
        std::printf("  the untimed first run failed\n");

    std::vector<double> cpuUploader, cpuBare;
    benchsupport::Interleaved bench;
    const double mb = double(bytes) / kMB;
    bench.Add("uploader", [&] {
        const Sample s = uploader();
        cpuUploader.push_back(s.cpu * 1000 / mb);
        return s.seconds;
    });
    bench.Add("bare POST", [&] {
        const Sample s = bare();
        cpuBare.push_back(s.cpu * 1000 / mb);
        return s.seconds;
    });
    ok &= bench.Run(rounds);
    std::remove(path.c_str());

    const benchsupport::Stats tu = bench.Of("uploader"), tb = bench.Of("bare POST");
    const benchsupport::Stats cu = benchsupport::StatsOf(cpuUploader), cb = benchsupport::StatsOf(cpuBare);
    std::printf("  %-12s %12s %12s %16s %17s\n", "", "MB/s best", "MB/s median", "CPU ms/MB min", "CPU ms/MB median");
    std::printf("  %-12s %12.1f %12.1f %16.3f %17.3f\n", "uploader", Ratio(mb, tu.min), Ratio(mb, tu.median), cu.min,
                cu.median);
    std::printf("  %-12s %12.1f %12.1f %16.3f %17.3f\n", "bare POST", Ratio(mb, tb.min), Ratio(mb, tb.median), cb.min,
                cb.median);
    std::printf("  uploader / bare POST: MB/s median %.3f  best %.3f (target at least 0.97);"
                " CPU per MB median %.3f  min %.3f\n",
                Ratio(tb.median, tu.median), Ratio(tb.min, tu.min), Ratio(cu.median, cb.median), Ratio(cu.min, cb.min));
    bench.PrintPairedRatio("uploader", "bare POST");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
    std::vector<uint64_t> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::strtoull(argv[i], nullptr, 10));
    if (sizes.empty())
        sizes = {64, 256};
    if (rounds < 1 || rounds > kMaxRounds) {
        std::fprintf(stderr, "usage: %s [rounds 1..%d] [sizes MiB...]\n", argv[0], kMaxRounds);
        return 2;
    }
    for (const uint64_t mib : sizes)
        if (mib < 1 || mib > 16384) {
            std::fprintf(stderr, "sizes are whole MiB from 1 to 16384\n");
            return 2;
        }

    FirmwareUploader::GetInstance(); // libcurl's global set-up, for the bare POST too
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/upload-speed-XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = pattern;

    std::printf("firmware upload to a receiver in this process on 127.0.0.1, against a bare libcurl POST\n");
    std::printf("lo MTU %s; tcp_wmem %s; tcp_rmem %s; %s\n", LoopbackMtu().c_str(),
                FirstLine("/proc/sys/net/ipv4/tcp_wmem").c_str(), FirstLine("/proc/sys/net/ipv4/tcp_rmem").c_str(),
                LibcurlVersion().c_str());
    std::printf("MB = 10^6 bytes; CPU is user + system time of the sending thread; best and median over rounds\n");
    bool ok = true;
    {
        Watchdog watchdog;
        benchsupport::UploadSink sink("127.0.0.1");
        for (const uint64_t mib : sizes)
            ok &= MeasureSize(dir, mib, rounds, sink, watchdog);
    }
    rmdir(dir.c_str());
    return ok ? 0 : 1;
}
