#pragma once

#include <QByteArray>

#include <array>
#include <string>

// Keeps the last user name and password between runs, enciphered in
// "./arv/account.dt" (one hexadecimal line). The file holds recoverable
// credentials: it is created readable by its owner only, and no text of it is
// ever logged. GUI thread only.
class AccountManager {
public:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr int kMarkerBytes = 4;
    static constexpr int kBlockBytes = 16;
    static constexpr int kMostLineBytes = 255; // bytes one line may encode

    // The store under the build's key setting.
    static AccountManager* GetInstance();
    static void ReleaseInstance();

    // A store under another key: the first 32 bytes of the key text (a shorter
    // text is filled up with zero bytes).
    explicit AccountManager(const std::string& keySetting);

    // Appends what the file holds to the arguments; a missing file leaves them.
    void ReadAccount(std::string& user, std::string& password) const;
    // Replaces the file's content with one line. Refuses (false, old file kept)
    // an account whose line would encode more than 255 bytes, and keeps the old
    // file when the new one cannot be written; `reason`, when given, then says
    // why (never with the account's texts).
    bool WriteAccount(const std::string& user, const std::string& password, std::string* reason = nullptr) const;

    // What ReadAccount does with the file's bytes.
    void ReadAccountText(const QByteArray& text, std::string& user, std::string& password) const;
    // The file's line with its line end; empty when the account is too long.
    QByteArray MakeLine(const std::string& user, const std::string& password) const;

    AccountManager(const AccountManager&) = delete;
    AccountManager& operator=(const AccountManager&) = delete;

private:
    void BuildMarkers();
    std::string MakeRecord(const std::string& text) const;
    void OpenRecord(const std::string& record, std::string& out) const;
    // False when the line lacks the user marker followed by the password marker.
    bool SplitLine(const QByteArray& line, std::string& userRecord, std::string& passwordRecord) const;

    std::array<unsigned char, kKeyBytes> m_key{};
    std::string m_userMarker;
    std::string m_passwordMarker;
};
