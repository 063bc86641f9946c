/*
 * Turns bytes of a code page into UTF-16 for the RTF reader. CodePageTable::forCodePage builds one
 * table per page under a lock, by probing the platform's Qt converter byte by byte: one character
 * per single byte, and for double-byte pages one per lead and trail pair. Tables live until exit,
 * so the references handed out stay valid. ByteDecoder then takes bytes one at a time against such
 * a table, holding a lead byte or an unfinished UTF-8 sequence between calls. codePageForCharset
 * maps RTF font charsets to page numbers.
 */
#include "explain/rtfcodepage.h"

#include <QByteArray>
#include <QStringDecoder>

#include <map>
#include <mutex>

namespace tesmal::rtf {

namespace {

// 65001 has no converter name; build makes an ASCII-only table for it and marks it so that
// ByteDecoder reads the longer sequences itself.
constexpr int kUtf8 = 65001;
constexpr int kMacJapanese = 10001;

// The names handed to QStringDecoder. A page with no name here makes build return null, and
// forCodePage then falls back to 1252.
const char *converterName(int codePage)
{
    switch (codePage) {
    case 932: return "windows-31j";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 874: return "windows-874";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 10000: return "macintosh";
    case 10006: return "x-mac-greek";
    case 10007: return "x-mac-cyrillic";
    case 10029: return "x-mac-centraleurroman";
    case 10081: return "x-mac-turkish";
    // The platform has no converter for these Mac pages; each is the
    // national standard set that the Windows page extends, so the Windows
    // converter reads everything but Apple's few additions.
    case kMacJapanese: return "windows-31j";
    case 10002: return "windows-950";
    case 10003: return "windows-949";
    case 10008: return "windows-936";
    default: return nullptr;
    }
}

// Only these pages get the 65536-entry pair grid. For any other page pairs_ stays empty, so
// isDoubleByte is false and no byte is ever held as a lead.
bool isDoubleBytePage(int codePage)
{
    switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case kMacJapanese:
    case 10002:
    case 10003:
    case 10008: return true;
    default: return false;
    }
}

// Mac Japanese is JIS X 0208 in Shift-JIS bytes: of the Windows pairs only
// the JIS rows belong to it (no NEC or IBM rows), a few take the JIS
// characters, and four single bytes are Apple's.
bool isJisLead(int lead)
{
    return (lead >= 0x81 && lead <= 0x84) || (lead >= 0x88 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA);
}

struct ByteChar
{
    int code;
    char16_t ch;
};

// Applied after the converter's probe, overwriting what windows-31j gave for these bytes and
// pairs.
constexpr ByteChar kMacJapaneseSingles[] = {
    {0x80, u'\\'}, {0xA0, 0x00A0}, {0xFD, 0x00A9}, {0xFE, 0x2122}, {0xFF, 0x2026},
};
constexpr ByteChar kMacJapanesePairs[] = {
    {0x8160, 0x301C}, {0x8161, 0x2016}, {0x817C, 0x2212}, {0x8191, 0x00A2}, {0x8192, 0x00A3}, {0x81CA, 0x00AC},
};

// One character decoded from exactly these bytes, or kInvalid.
char16_t decodeOne(QStringDecoder &decoder, const char *bytes, qsizetype size)
{
    QChar buffer[8];
    const QChar *end = decoder.appendToBuffer(buffer, QByteArrayView(bytes, size));
    // One decoder serves every probe, so no partial state may carry from one probe into the next.
    decoder.resetState();
    // Zero units (an incomplete lead) and several units both mean the bytes are not exactly one
    // character.
    if (end - buffer != 1)
        return CodePageTable::kInvalid;
    const char16_t ch = buffer[0].unicode();
    // Converters substitute U+FFFD or SUB for bytes they cannot map.
    if (ch == 0xFFFD || (ch == 0x1A && !(size == 1 && bytes[0] == 0x1A)))
        return CodePageTable::kInvalid;
    return ch;
}

} // namespace

CodePageTable::CodePageTable(int codePage)
    : codePage_(codePage)
{
    // Every byte starts invalid and no byte starts as a lead, so bytes that build never fills
    // report kInvalid.
    single_.fill(kInvalid);
    lead_.fill(false);
}

std::unique_ptr<CodePageTable> CodePageTable::build(int codePage)
{
    if (codePage == kUtf8) {
        std::unique_ptr<CodePageTable> table(new CodePageTable(codePage));
        // Only ASCII maps directly; ByteDecoder assembles bytes from 0x80 up itself and never
        // looks them up.
        for (int b = 0; b < 0x80; ++b)
            table->single_[b] = char16_t(b);
        table->utf8_ = true;
        return table;
    }
    const char *name = converterName(codePage);
    if (!name)
        return nullptr;
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    // A converter name this platform does not know counts as no table, which sends forCodePage to
    // its fallback.
    if (!decoder.isValid())
        return nullptr;

    std::unique_ptr<CodePageTable> table(new CodePageTable(codePage));
    for (int b = 0; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        table->single_[b] = decodeOne(decoder, &byte, 1);
    }
    if (isDoubleBytePage(codePage)) {
        // Indexed lead * 256 + trail, the same index that pair() reads. Trail bytes below 0x40 are
        // never probed and stay invalid.
        table->pairs_.assign(65536, kInvalid);
        for (int lead = 0x81; lead < 0x100; ++lead) {
            // A byte that decodes alone cannot be a lead.
            if (table->single_[lead] != kInvalid)
                continue;
            if (codePage == kMacJapanese && !isJisLead(lead))
                continue;
            bool any = false;
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char16_t ch = decodeOne(decoder, bytes, 2);
                table->pairs_[lead * 256 + trail] = ch;
                any = any || ch != kInvalid;
            }
            // A byte is a lead only if at least one trail makes a character with it, so
            // ByteDecoder never holds a byte that can pair with nothing.
            table->lead_[lead] = any;
        }
    }
    if (codePage == kMacJapanese) {
        for (const ByteChar &single : kMacJapaneseSingles)
            table->single_[single.code] = single.ch;
        for (const ByteChar &pair : kMacJapanesePairs)
            table->pairs_[pair.code] = pair.ch;
    }
    return table;
}

const CodePageTable &CodePageTable::forCodePage(int codePage)
{
    static std::mutex mutex;
    // Null results are cached too, so a page with no converter is probed once rather than on every
    // call. Entries are never removed.
    static std::map<int, std::unique_ptr<CodePageTable>> tables;
    const std::lock_guard lock(mutex);
    const auto lookup = [](int page) -> const CodePageTable * {
        auto it = tables.find(page);
        if (it == tables.end())
            it = tables.emplace(page, build(page)).first;
        return it->second.get();
    };
    if (const CodePageTable *table = lookup(codePage))
        return *table;
    if (const CodePageTable *table = lookup(1252))
        return *table;
    // A platform without converters still shows the ASCII text.
    static const CodePageTable latin1 = [] {
        // The last fallback maps every byte to the code point of the same value.
        CodePageTable table(28591);
        for (int b = 0; b < 256; ++b)
            table.single_[b] = static_cast<char16_t>(b);
        return table;
    }();
    return latin1;
}

int codePageForCharset(int charset)
{
    switch (charset) {
    // Charsets not listed give 0, the caller's cue to use the document's page. Some pages returned
    // here, such as 1361 or 10021, have no converter name, so forCodePage gives them the 1252
    // table.
    case 0: return 1252;
    case 2: return 1252;
    case 77: return 10000;
    case 78: return kMacJapanese;
    case 79: return 10003;
    case 80: return 10008;
    case 81: return 10002;
    case 83: return 10005;
    case 84: return 10004;
    case 85: return 10006;
    case 86: return 10081;
    case 87: return 10021;
    case 88: return 10029;
    case 89: return 10007;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

// A held lead byte and an unfinished UTF-8 sequence are never pending together. out therefore
// needs at most two units: one for a lost lead or sequence, and one for the byte itself.
int ByteDecoder::feed(const CodePageTable &table, std::uint8_t byte, char16_t out[2])
{
    int produced = 0;
    if (utf8Need_ > 0) {
        // Continuation bytes count only while the current table is still UTF-8; switching tables
        // mid-sequence cuts the sequence off.
        if (table.isUtf8() && (byte & 0xC0) == 0x80) {
            utf8Value_ = (utf8Value_ << 6) | (byte & 0x3Fu);
            if (--utf8Need_ > 0)
                return 0;
            return finishUtf8(out);
        }
        // A sequence cut short: it is lost, the byte starts afresh.
        utf8Need_ = 0;
        out[produced++] = CodePageTable::kInvalid;
    }
    if (lead_) {
        // The pair is looked up in the table that was current when the lead arrived, even if this
        // byte came under another table.
        const char16_t ch = lead_->pair(leadByte_, byte);
        lead_ = nullptr;
        if (ch != CodePageTable::kInvalid) {
            out[0] = ch;
            return 1;
        }
        // A broken pair: the lead byte is lost, the next byte starts afresh.
        out[produced++] = CodePageTable::kInvalid;
    }
    // Lead bytes 0x80 to 0xC1 and from 0xF5 up cannot start a sequence and give one kInvalid. A
    // lead keeps only its low bits: for E3 81 82 the value starts at 3, becomes 0xC1, then 0x3042.
    if (table.isUtf8() && byte >= 0x80) {
        int need = 0;
        if (byte >= 0xC2 && byte <= 0xDF)
            need = 1;
        else if (byte >= 0xE0 && byte <= 0xEF)
            need = 2;
        else if (byte >= 0xF0 && byte <= 0xF4)
            need = 3;
        if (need == 0) {
            out[produced++] = CodePageTable::kInvalid;
            return produced;
        }
        utf8Need_ = need;
        utf8Length_ = need + 1;
        utf8Value_ = byte & (0x3Fu >> need);
        return produced;
    }
    if (table.isDoubleByte() && table.isLead(byte)) {
        lead_ = &table;
        leadByte_ = byte;
        return produced;
    }
    out[produced++] = table.single(byte);
    return produced;
}

int ByteDecoder::finishUtf8(char16_t out[2])
{
    // The smallest value for each sequence length, indexed by utf8Length_. E0 80 80 adds up to 0,
    // which is below 0x800, so it is rejected as over-long.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    const char32_t value = utf8Value_;
    // Over-long forms and surrogates are not characters.
    if (value < kLeast[utf8Length_] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        out[0] = CodePageTable::kInvalid;
        return 1;
    }
    if (value < 0x10000) {
        out[0] = char16_t(value);
        return 1;
    }
    // Values past 0xFFFF become a surrogate pair: 0x1F600 gives 0xD83D, then 0xDE00.
    out[0] = QChar::highSurrogate(value);
    out[1] = QChar::lowSurrogate(value);
    return 2;
}

bool ByteDecoder::flush(char16_t &out)
{
    // A pending lead and a pending sequence are dropped together and reported as a single
    // kInvalid.
    if (!lead_ && utf8Need_ == 0)
        return false;
    lead_ = nullptr;
    utf8Need_ = 0;
    out = CodePageTable::kInvalid;
    return true;
}

} // namespace tesmal::rtf
