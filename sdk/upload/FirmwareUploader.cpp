#include "FirmwareUploader.h"

#include "UploadCursor.h"
#include "WidePath.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The whole file, or false when it cannot be opened or read whole (a file
// that shrinks while read must not go out padded with zeros).
bool ReadWholeFile(const std::wstring& path, std::vector<char>* bytes)
{
    std::string name;
    if (!orv::upload::WidePathToUtf8(path, &name))
        return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
    if (!file)
        return false;
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
        return false; // a directory or device has no length to send
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    bytes->assign(static_cast<size_t>(length), '\0');
    return std::fread(bytes->data(), 1, bytes->size(), file.get()) == bytes->size();
}

// The camera's answer is of no use to us and must not reach standard output.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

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
    std::vector<char> bytes;
    if (!ReadWholeFile(path, &bytes))
        return kUploadNoFile;

    // The header list must outlive the handle: declared first, freed last.
    std::unique_ptr<curl_slist, ListDeleter> headers;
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
    cursor.next = bytes.data();
    cursor.left = static_cast<int64_t>(bytes.size());

    curl_easy_setopt(h, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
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
