#include "FirmwareUploader.h"

#include "FirmwareFile.h"
#include "SocketIntake.h"
#include "StallWatch.h"
#include "UploadCursor.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// The camera's answer is of no use to us and must not reach standard output.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// A transfer whose image stands still for the stall limit is given up, while
// one the camera takes, however slowly, keeps its deadline.
struct TransferWatch {
    StallWatch stall;
    const FirmwareUploader::Hooks* hooks;
    // libcurl tells no socket while the transfer runs: those it opened and
    // has not closed yet. Once connected, that is the connection's alone.
    std::vector<curl_socket_t> open;
};

// libcurl calls it often while bytes move and about once a second when none do.
int AbortWhenStalled(void* data, curl_off_t, curl_off_t, curl_off_t toSend, curl_off_t sent)
{
    auto* watch = static_cast<TransferWatch*>(data);
    StallWatch& stall = watch->stall;
    const StallWatch::Clock::time_point now = StallWatch::Clock::now();
    const bool wasTaken = stall.AllTaken();
    stall.Handed(sent, toSend, now);
    if (stall.WantsSocket(now)) {
        SocketIntake intake;
        const bool known = watch->open.size() == 1 && ReadSocketIntake(watch->open.front(), &intake);
        stall.Socket(known ? &intake : nullptr, now);
    }
    if (stall.AllTaken()) {
        const FirmwareUploader::Hooks& hooks = *watch->hooks;
        if (!wasTaken && hooks.imageTaken)
            hooks.imageTaken();
        return hooks.stopAsked && hooks.stopAsked() ? 1 : 0;
    }
    return stall.Stalled(now, std::chrono::seconds(FirmwareUploader::kStallTimeoutSeconds)) ? 1 : 0;
}

int WatchSocket(void* data, curl_socket_t socket, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<TransferWatch*>(data)->open.push_back(socket);
    return CURL_SOCKOPT_OK;
}

int CloseSocket(void* data, curl_socket_t socket)
{
    std::vector<curl_socket_t>& open = static_cast<TransferWatch*>(data)->open;
    open.erase(std::remove(open.begin(), open.end(), socket), open.end());
    // A stop while the camera holds the whole image loses only its answer.
    DropUnreadInput(socket);
    return close(socket);
}

struct EasyDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

FirmwareUploader::FirmwareUploader()
{
    CURLcode rc = curl_global_init(CURL_GLOBAL_ALL);
    if (rc != CURLE_OK)
        std::fprintf(stderr, "curl_global_init() failed: %s\n", curl_easy_strerror(rc));
}

FirmwareUploader* FirmwareUploader::GetInstance()
{
    // A function-local static is made exactly once, however many threads ask.
    static FirmwareUploader* instance = new FirmwareUploader();
    return instance;
}

int64_t FirmwareUploader::UploadDelayMs(int64_t askedMs)
{
    return std::clamp<int64_t>(askedMs, 0, int64_t(kTransferTimeoutSeconds) * 1000);
}

int FirmwareUploader::UploadFirmwareFile(std::string url, std::wstring path)
{
    FirmwareFile file;
    if (!file.Open(path))
        return kUploadNoFile;
    return UploadFirmwareFile(url, file);
}

int FirmwareUploader::UploadFirmwareFile(const std::string& url, FirmwareFile& file, const Hooks& hooks)
{
    if (!file.handle() || file.length() <= 0)
        return kUploadNoFile; // a 0-byte upload is never a success

    // The header list and the watch must outlive the handle (which closes
    // its connection last): declared first, freed last.
    std::unique_ptr<curl_slist, ListDeleter> headers;
    TransferWatch watch{StallWatch(StallWatch::Clock::now()), &hooks, {}};
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle)
        return kUploadNoHandle;
    CURL* h = handle.get();

    for (const char* line :
         {"Expect: ", "Content-Type: multipart/form-data; boundary=------------------------f5926011c527fb7e",
          "Accept:"}) {
        curl_slist* grown = curl_slist_append(headers.get(), line);
        if (!grown)
            return kUploadNoHandle;
        headers.release();
        headers.reset(grown);
    }
    UploadCursor cursor;
    cursor.file = file.handle();
    cursor.left = file.length();

    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, AbortWhenStalled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &watch);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, WatchSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &watch);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, CloseSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &watch);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(file.length()));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_READFUNCTION, UploadReadCallback);
    curl_easy_setopt(h, CURLOPT_READDATA, &cursor);
    // The address comes from the camera: plain web uploads only, no
    // following it elsewhere.
    if (curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK)
        return kUploadNoHandle; // a libcurl that cannot restrict them is not used
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, DropAnswer);
    // Uploads run on several threads at once: no signals for time-outs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);

    CURLcode rc = curl_easy_perform(h);
    if (rc == CURLE_OK) {
        // A camera that refuses the file says so with its status.
        long status = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
        if (status < 200 || status > 299)
            rc = CURLE_HTTP_RETURNED_ERROR;
    }
    if (rc != CURLE_OK) {
        std::fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(rc));
        return kUploadTransferFailed;
    }
    return kUploadOk;
}
