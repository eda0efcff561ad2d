#include "AccountManager.h"

// The account file's format rests on the plain AES block and RC4 functions.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/aes.h>
#include <openssl/crypto.h>
#include <openssl/rc4.h>

#include <QFile>

#include <algorithm>

#include "ArvFiles.h"
#include "SafeFileWrite.h"
#include "camvane_settings.h"

namespace {

AccountManager* g_accountManager = nullptr;

// fgets with a 2048-byte buffer: a longer line is read in pieces.
constexpr int kLinePiece = 2047;

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return 0; // any other character counts as 0
}

// Pairs of digits, high nibble first; an odd final digit is ignored.
std::string DecodeHex(const QByteArray& hex)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(hex.size() / 2));
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(HexValue(hex[i]) * 16 + HexValue(hex[i + 1])));
    }
    return bytes;
}

// AES-256 in ECB mode over whole 16-byte blocks, in place.
void CipherBlocks(const unsigned char* key, std::string& bytes, bool encrypt)
{
    AES_KEY schedule;
    if (encrypt) {
        AES_set_encrypt_key(key, 256, &schedule);
    } else {
        AES_set_decrypt_key(key, 256, &schedule);
    }
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    for (std::size_t at = 0; at + AccountManager::kBlockBytes <= bytes.size(); at += AccountManager::kBlockBytes) {
        if (encrypt) {
            AES_encrypt(data + at, data + at, &schedule);
        } else {
            AES_decrypt(data + at, data + at, &schedule);
        }
    }
    OPENSSL_cleanse(&schedule, sizeof schedule);
}

QByteArray EncodeHex(const std::string& bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<int>(bytes.size())).toHex();
}

} // namespace

AccountManager* AccountManager::GetInstance()
{
    if (g_accountManager == nullptr) {
        g_accountManager = new AccountManager(CAMVANE_ACCOUNT_KEY);
    }
    return g_accountManager;
}

void AccountManager::ReleaseInstance()
{
    delete g_accountManager;
    g_accountManager = nullptr;
}

AccountManager::AccountManager(const std::string& keySetting)
{
    std::copy_n(keySetting.begin(), std::min(keySetting.size(), kKeyBytes), m_key.begin());
    BuildMarkers();
}

void AccountManager::BuildMarkers()
{
    // Each marker is enciphered from the start of the key stream.
    const auto encipher = [this](const char* plain) {
        RC4_KEY state;
        RC4_set_key(&state, static_cast<int>(kKeyBytes), m_key.data());
        std::string marker(kMarkerBytes, '\0');
        RC4(&state, kMarkerBytes, reinterpret_cast<const unsigned char*>(plain),
            reinterpret_cast<unsigned char*>(marker.data()));
        OPENSSL_cleanse(&state, sizeof state);
        return marker;
    };
    m_userMarker = encipher("USE:");
    m_passwordMarker = encipher("PWD:");
}

std::string AccountManager::MakeRecord(const std::string& text) const
{
    // Length byte, text, then '0' up to the next whole block (at least one).
    std::string record(1, static_cast<char>(text.size() % 256));
    record += text;
    record.append(kBlockBytes - record.size() % kBlockBytes, '0');
    CipherBlocks(m_key.data(), record, true);
    return record;
}

void AccountManager::OpenRecord(const std::string& record, std::string& out) const
{
    if (record.empty() || record.size() % kBlockBytes != 0) {
        return;
    }
    std::string plain = record;
    CipherBlocks(m_key.data(), plain, false);
    const std::size_t length = static_cast<unsigned char>(plain[0]);
    // A length beyond the record's own bytes marks a record that is not ours.
    if (length <= plain.size() - 1) {
        out.append(plain, 1, length);
    }
    OPENSSL_cleanse(plain.data(), plain.size());
}

bool AccountManager::SplitLine(const QByteArray& line, std::string& userRecord, std::string& passwordRecord) const
{
    const std::string bytes = DecodeHex(line);
    const std::size_t user = bytes.find(m_userMarker);
    const std::size_t password = bytes.find(m_passwordMarker);
    if (user == std::string::npos || password == std::string::npos || password < user + kMarkerBytes) {
        return false;
    }
    const std::size_t userStart = user + kMarkerBytes;
    userRecord = bytes.substr(userStart, password - userStart);
    passwordRecord = bytes.substr(password + kMarkerBytes);
    return true;
}

void AccountManager::ReadAccountText(const QByteArray& text, std::string& user, std::string& password) const
{
    // The file is a text file: a CR before the line end belongs to the line end.
    QByteArray content = text;
    content.replace("\r\n", "\n");
    int at = 0;
    while (at < content.size()) {
        const int newline = content.indexOf('\n', at);
        const int lineEnd = newline < 0 ? content.size() : newline;
        const int pieceLength = std::min(lineEnd - at, kLinePiece);
        const QByteArray piece = content.mid(at, pieceLength);
        at += pieceLength;
        if (at == newline) {
            ++at; // the line end closes this piece
        }
        std::string userRecord;
        std::string passwordRecord;
        if (SplitLine(piece, userRecord, passwordRecord)) {
            OpenRecord(userRecord, user);
            OpenRecord(passwordRecord, password);
        }
    }
}

void AccountManager::ReadAccount(std::string& user, std::string& password) const
{
    QFile file(QString::fromLatin1(arv::kAccountFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    ReadAccountText(file.readAll(), user, password);
}

QByteArray AccountManager::MakeLine(const std::string& user, const std::string& password) const
{
    // Longer texts would not fit: refuse before any cipher work.
    if (user.size() + password.size() > static_cast<std::size_t>(kMostLineBytes)) {
        return {};
    }
    const std::string bytes = m_userMarker + MakeRecord(user) + m_passwordMarker + MakeRecord(password);
    if (bytes.size() > static_cast<std::size_t>(kMostLineBytes)) {
        return {};
    }
    return EncodeHex(bytes) + '\n';
}

bool AccountManager::WriteAccount(const std::string& user, const std::string& password, std::string* reason) const
{
    const QByteArray line = MakeLine(user, password);
    if (line.isEmpty()) {
        if (reason != nullptr) {
            *reason = "the user name and password together are too long (the file holds at most " +
                      std::to_string(kMostLineBytes) + " bytes for them and their markers)";
        }
        return false;
    }
    QString error;
    if (!WriteFileSafely(QString::fromLatin1(arv::kAccountFile), line, FileAccess::OwnerOnly, &error)) {
        if (reason != nullptr) {
            *reason = error.toStdString();
        }
        return false;
    }
    return true;
}
