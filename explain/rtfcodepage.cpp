#include "explain/rtfcodepage.h"

#include <QByteArray>
#include <QStringDecoder>

#include <map>
#include <mutex>

namespace tesmal::rtf {

namespace {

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
    default: return nullptr;
    }
}

bool isDoubleBytePage(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// One character decoded from exactly these bytes, or kInvalid.
char16_t decodeOne(QStringDecoder &decoder, const char *bytes, qsizetype size)
{
    QChar buffer[8];
    const QChar *end = decoder.appendToBuffer(buffer, QByteArrayView(bytes, size));
    decoder.resetState();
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
    single_.fill(kInvalid);
    lead_.fill(false);
}

std::unique_ptr<CodePageTable> CodePageTable::build(int codePage)
{
    const char *name = converterName(codePage);
    if (!name)
        return nullptr;
    QStringDecoder decoder(name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return nullptr;

    std::unique_ptr<CodePageTable> table(new CodePageTable(codePage));
    for (int b = 0; b < 0x80; ++b) {
        const char byte = static_cast<char>(b);
        table->single_[b] = decodeOne(decoder, &byte, 1);
    }
    for (int b = 0x80; b < 0x100; ++b) {
        const char byte = static_cast<char>(b);
        table->single_[b] = decodeOne(decoder, &byte, 1);
    }
    if (isDoubleBytePage(codePage)) {
        table->pairs_.assign(65536, kInvalid);
        for (int lead = 0x81; lead < 0x100; ++lead) {
            if (table->single_[lead] != kInvalid)
                continue;
            bool any = false;
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const char16_t ch = decodeOne(decoder, bytes, 2);
                table->pairs_[lead * 256 + trail] = ch;
                any = any || ch != kInvalid;
            }
            table->lead_[lead] = any;
        }
    }
    return table;
}

const CodePageTable &CodePageTable::forCodePage(int codePage)
{
    static std::mutex mutex;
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
    case 0: return 1252;
    case 2: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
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
    default: return 0;
    }
}

int ByteDecoder::feed(const CodePageTable &table, std::uint8_t byte, char16_t out[2])
{
    int produced = 0;
    if (lead_) {
        const char16_t ch = lead_->pair(leadByte_, byte);
        lead_ = nullptr;
        if (ch != CodePageTable::kInvalid) {
            out[0] = ch;
            return 1;
        }
        // A broken pair: the lead byte is lost, the next byte starts afresh.
        out[produced++] = CodePageTable::kInvalid;
    }
    if (table.isDoubleByte() && table.isLead(byte)) {
        lead_ = &table;
        leadByte_ = byte;
        return produced;
    }
    out[produced++] = table.single(byte);
    return produced;
}

bool ByteDecoder::flush(char16_t &out)
{
    if (!lead_)
        return false;
    lead_ = nullptr;
    out = CodePageTable::kInvalid;
    return true;
}

} // namespace tesmal::rtf
