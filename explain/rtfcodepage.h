#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tesmal::rtf {

// The characters of one Windows code page, looked up byte by byte. Built once
// per code page from the platform's converter, so that decoding is a table
// lookup and a lead byte can wait for its trail byte across any number of
// escapes, literals and groups.
class CodePageTable
{
public:
    static constexpr char16_t kInvalid = 0xFFFD;

    // The table of a code page number (932, 1252, 65001, ...); code pages
    // that no converter knows fall back to 1252. Never null.
    static const CodePageTable &forCodePage(int codePage);

    int codePage() const { return codePage_; }
    bool isDoubleByte() const { return !pairs_.empty(); }
    // UTF-8 has no table past ASCII: ByteDecoder reads its sequences.
    bool isUtf8() const { return utf8_; }
    bool isLead(std::uint8_t byte) const { return lead_[byte]; }
    char16_t single(std::uint8_t byte) const { return single_[byte]; }
    char16_t pair(std::uint8_t lead, std::uint8_t trail) const
    {
        return pairs_.empty() ? kInvalid : pairs_[lead * 256u + trail];
    }

private:
    explicit CodePageTable(int codePage);
    static std::unique_ptr<CodePageTable> build(int codePage);

    int codePage_ = 0;
    std::array<char16_t, 256> single_{};
    std::array<bool, 256> lead_{};
    std::vector<char16_t> pairs_;
    bool utf8_ = false;
};

// The code page that an RTF font charset stands for; 0 when the charset says
// "use the document's code page".
int codePageForCharset(int charset);

// Bytes in, UTF-16 out, keeping a lead byte until its trail byte arrives
// (or a UTF-8 sequence until it is whole).
class ByteDecoder
{
public:
    // Feeds one byte; writes 0, 1 or 2 units to `out` and returns how many.
    int feed(const CodePageTable &table, std::uint8_t byte, char16_t out[2]);

    bool hasPendingLead() const { return lead_ != nullptr || utf8Need_ > 0; }
    // Whether the pending lead byte and `trail` make one character.
    bool pairsWith(std::uint8_t trail) const
    {
        return lead_ && lead_->pair(leadByte_, trail) != CodePageTable::kInvalid;
    }
    // A lead byte left without its trail: reported as one invalid character.
    bool flush(char16_t &out);

private:
    int finishUtf8(char16_t out[2]);

    const CodePageTable *lead_ = nullptr;
    std::uint8_t leadByte_ = 0;
    int utf8Need_ = 0;
    int utf8Length_ = 0;
    char32_t utf8Value_ = 0;
};

} // namespace tesmal::rtf
