/*
 * Reads an RTF byte stream into a QTextDocument within the caller's limits. readRtf first checks
 * the header and the size and block limits. Reader then walks the bytes once: each '{' pushes a
 * copy of the current Group (character and paragraph state, destination), control words change
 * that state or the font and colour tables, and text bytes pass through a CodePageTable and
 * ByteDecoder into UTF-16 units. Builder receives units, paragraph and cell ends, rows, pictures
 * and footnotes. It writes the body at one cursor but keeps table and footnote content as records,
 * placing each outermost table when it closes and the footnotes last.
 */
#include "explain/rtfreader.h"

#include "base/twips.h"
#include "explain/rtfcodepage.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <memory>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

using rtf::ByteDecoder;
using rtf::CodePageTable;

// Control words longer than this are not looked up, so they act as unknown words; their letters
// and parameter are still read over.
constexpr int kMaxWordLength = 32;
// Only the first ten digits add to the value; the rest are read over. The sum, at most 9999999999,
// is then clamped to int, so \fs99999999999 still ends as 3276 half-points.
constexpr int kMaxParamDigits = 10;
// Caps the \cellx edges kept per table level and the cells in one row; the text of further cells
// goes on in the 64th.
constexpr int kMaxColumns = 64;
// Caps the font and colour table entries. \cf and \cb indexes are clamped to it, and an index past
// the stored colours gives no colour.
constexpr int kMaxTableEntries = 4096;
// Pictures are shown at most this many pixels on a side, and at least 1, whatever their goal size
// or scale say.
constexpr int kMaxPictureSide = 4096;
// Nesting past this depth is treated as this depth. cellBoundaries_ has one slot per level; slot 0
// is never used, since tableLevel clamps to at least 1.
constexpr int kMaxTableDepth = 16;
// Qt lays out collapsed borders by looking up each cell's neighbours, at a
// cost that grows faster than the table (5000 rows: 0.43 s, 20000: 2.3 s).
// Longer tables than any explanation holds get separate cell borders and
// are laid out in linear time (0.28 s and 1.1 s).
constexpr int kMaxCollapsedBorderRows = 500;

// No rounding: margins, column widths and picture sizes keep their fractional pixels.
double twipsToPixelsF(int twipValue)
{
    return double(twipValue) / kTwipsPerPixel;
}

// Compared as a whole, so a text run breaks wherever any field differs, including codePage and
// hidden, though neither shows in the format.
struct CharState
{
    int font = -1;
    int codePage = 0; // \cpg; 0 = from the font
    // In half-points: charFormat divides by two, so the default 24 is 12 points.
    int halfPoints = 24;
    int foreground = 0; // colour table index; 0 = automatic
    int background = 0;
    int vertical = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Hidden text is dropped in textByte and symbol before it reaches Builder.
    bool hidden = false;
    bool operator==(const CharState &) const = default;
};

enum class Align : std::uint8_t { Left, Centre, Right, Justify };

// Lengths are in twips as read, after clampTwips; spaceBefore and spaceAfter are never negative.
struct ParaState
{
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    Align align = Align::Left;
    int depth = 0; // table nesting: 0 the body, 1 a cell, 2 a cell of a table in a cell, ...
    bool operator==(const ParaState &) const = default;
};

// Skip is sticky: setDest leaves it alone and inner groups copy it, so nothing within a skipped
// group shows, whatever words it holds.
enum class Dest : std::uint8_t {
    Text,         // shown
    Skip,         // read over with everything inside it
    FontTable,
    ColourTable,
    Picture,
    PicturesOnly, // shape and object wrappers: only their pictures show
    TableProps,   // a nested table's row properties, ending with its \nestrow
};

// Each '{' pushes a copy of the enclosing group and each '}' pops it, so formatting set inside a
// group ends with it.
struct Group
{
    CharState ch;
    ParaState para;
    int uc = 1;
    Dest dest = Dest::Text;
    // Set by \* and cleared by the next control word or literal. A starred word that is not
    // handled turns the group into Skip.
    bool starPending = false;
};

struct FontEntry
{
    int number = 0;
    // Stays -1 without \fcharset. codePageForCharset maps -1 to 0, so the document page applies.
    int charset = -1;
    int codePage = 0;
    QString family;
};

// version goes up on every change to the fonts, the colours or the document code page. Builder's
// format cache and Reader's code page table compare it to know when to rebuild.
struct Tables
{
    std::vector<FontEntry> fonts;
    std::vector<std::optional<QColor>> colours;
    int ansiCodePage = 1252;
    int defaultFont = -1;
    int version = 0;

    // A linear search; when numbers repeat, the first entry wins.
    const FontEntry *font(int number) const
    {
        for (const FontEntry &f : fonts)
            if (f.number == number)
                return &f;
        return nullptr;
    }
    // Index 0, indexes past the table and entries without components all give no value, which
    // leaves the text in its default colour.
    std::optional<QColor> colour(int index) const
    {
        if (index <= 0 || index >= int(colours.size()))
            return std::nullopt;
        return colours[std::size_t(index)];
    }
    // The text's own \cpg comes first, then the font's \cpg, then the font's charset, then the
    // document page. A font with \fcharset128 and no \cpg gives 932.
    int codePageOf(const CharState &ch) const
    {
        if (ch.codePage > 0)
            return ch.codePage;
        if (const FontEntry *f = font(ch.font)) {
            if (f->codePage > 0)
                return f->codePage;
            if (const int page = rtf::codePageForCharset(f->charset))
                return page;
        }
        return ansiCodePage;
    }
};

// What a table cell (or a footnote) holds until it can be placed: a table is
// made only when it is complete, with its final size, because a QTextTable
// that grows row by row rebuilds its whole grid for every row.
struct TableRecord;

// Moved, never copied: formats lack noexcept moves, so containers are told.
struct CellItem
{
    CellItem() = default;
    CellItem(CellItem &&) noexcept = default;
    CellItem &operator=(CellItem &&) noexcept = default;

    enum class Kind : std::uint8_t { Text, Break, Image, Table };
    Kind kind = Kind::Text;
    QString text;
    QTextCharFormat charFormat;   // of the text or picture; for a break, of the new block
    QTextBlockFormat blockFormat; // for a break, of the block it ends
    // Owned here and set only for Kind::Table; the inner table is placed when the cell holding it
    // is filled.
    std::unique_ptr<TableRecord> table;
};

// A paragraph end inside a cell is kept pending and becomes a Break item only when more content
// follows, so the cell's last paragraph leaves no empty block behind. The end of a cell stores
// that last paragraph's format in lastFormat instead.
struct CellRecord
{
    CellRecord() = default;
    CellRecord(CellRecord &&) noexcept = default;
    CellRecord &operator=(CellRecord &&) noexcept = default;

    std::vector<CellItem> items;
    // Set at the cell's end. Reopening the last cell of a full row clears it, so the final format
    // is taken at the later end.
    bool ended = false;
    QTextBlockFormat lastFormat; // of the last block, once the cell has ended
    bool breakPending = false;
    QTextBlockFormat pendingBlock;
    QTextCharFormat pendingChar;
    bool numbered = false; // a footnote that shows its own number
};

// rowOpen and cellOpen say whether the next content goes into the current row and cell or opens
// new ones.
struct TableRecord
{
    std::vector<std::vector<CellRecord>> rows;
    std::vector<int> boundaries; // right cell edges in twips, of the first row that matches its cells
    bool rowOpen = false;
    bool cellOpen = false;
};

// Appends the document at its end: runs of text with one format, paragraphs
// whose format is known only at their end, tables (nested ones inside their
// cells) and, last, the footnotes.
class Builder
{
public:
    // readRtf clears the document first, so the cursor starts at its only block and everything is
    // appended after it. unsmoothed is the one text colour drawn without antialiasing.
    Builder(QTextDocument &doc, const Tables &tables, std::optional<QColor> unsmoothed)
        : tables_(tables)
        , cursor_(&doc)
        , unsmoothed_(unsmoothed)
    {
        // One edit for the whole read: otherwise the cursor lays out the
        // block after every insert to find its x position.
        cursor_.beginEditBlock();
    }
    // Ends the single edit block, so layout happens once; Builder must outlive every insert it
    // makes.
    ~Builder() { cursor_.endEditBlock(); }
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;

    // Takes one UTF-16 unit at a time and gathers it into run_ until the character state changes.
    // prepare runs only when no place is ready yet or the table depth has changed.
    void text(char16_t unit, const CharState &ch, const ParaState &para)
    {
        if (!ready_ || para.depth != readyDepth_)
            prepare(para.depth);
        if (!(ch == runState_)) {
            flushText();
            runState_ = ch;
        }
        run_.append(QChar(unit));
        // Remembered so that finish can format a last paragraph that has no closing \par.
        lastPara_ = para;
    }

    // A paragraph's format is known only at its end, so it is set on the block that ends here. The
    // next block is inserted only when content arrives, which keeps a closing \par from leaving an
    // empty block.
    void paragraph(const ParaState &para, const CharState &ch)
    {
        prepare(para.depth);
        if (CellRecord *record = currentRecord()) {
            record->breakPending = true;
            record->pendingBlock = blockFormat(para);
            record->pendingChar = charFormat(ch);
        } else {
            cursor_.setBlockFormat(blockFormat(para));
            paragraphPending_ = true;
            pendingBlockState_ = ch;
            blockHasContent_ = false;
        }
        // The next text, picture or cell goes through prepare, which begins the pending block.
        ready_ = false;
    }

    // The end of a cell of the table at `level` (1 the outermost).
    void cell(int level, const ParaState &para, const CharState &ch)
    {
        // Footnotes hold no tables, so a cell end inside one is a paragraph end.
        if (footnoteOpen_) {
            paragraph(para, ch);
            return;
        }
        // Even an empty cell gets a record here, so the column count holds.
        prepare(level);
        // Not null: prepare at level 1 or more has opened a row and a cell.
        CellRecord &record = *currentRecord();
        record.ended = true;
        record.lastFormat = blockFormat(para);
        // The next content opens a new cell.
        open_.back()->cellOpen = false;
        ready_ = false;
    }

    // A \row for a level that is not open, or inside a footnote, only ends the text run. Otherwise
    // any deeper tables still open are closed first.
    void row(int level)
    {
        flushText();
        ready_ = false;
        if (footnoteOpen_ || level > int(open_.size()))
            return;
        while (int(open_.size()) > level)
            closeTable();
        TableRecord &table = *open_.back();
        // A second \row with no cell between them ends nothing.
        if (!table.rowOpen)
            return;
        const std::vector<int> &boundaries = cellBoundaries_[std::size_t(level)];
        // Edges come from the first row whose \cellx count equals its cell count:
        // \cellx2000\cellx4000 with two cells is kept, while three edges with two cells are not.
        if (table.boundaries.empty() && boundaries.size() == table.rows.back().size())
            table.boundaries = boundaries;
        table.rowOpen = false;
        table.cellOpen = false;
    }

    void image(const QTextImageFormat &format, const ParaState &para)
    {
        prepare(para.depth);
        // Inside a cell or footnote the picture waits in the record; in the body it goes in at
        // once.
        if (CellRecord *record = currentRecord()) {
            CellItem item;
            item.kind = CellItem::Kind::Image;
            item.charFormat = format;
            record->items.push_back(std::move(item));
        } else {
            cursor_.insertImage(format);
            blockHasContent_ = true;
        }
        lastPara_ = para;
    }

    void clearCellBoundaries(int level) { cellBoundaries_[std::size_t(level)].clear(); }
    // Edges past the 64th are dropped.
    void addCellBoundary(int level, int twipValue)
    {
        std::vector<int> &boundaries = cellBoundaries_[std::size_t(level)];
        if (int(boundaries.size()) < kMaxColumns)
            boundaries.push_back(twipValue);
    }

    // Footnote text is kept aside and shown after the document, numbered.
    void beginFootnote()
    {
        flushText();
        footnotes_.emplace_back();
        footnoteOpen_ = true;
        ready_ = false;
    }
    void endFootnote()
    {
        flushText();
        footnoteOpen_ = false;
        ready_ = false;
    }
    bool inFootnote() const { return footnoteOpen_; }
    // The number a footnote mark stands for: the open footnote's, or else
    // the next one's.
    int footnoteNumber()
    {
        if (footnoteOpen_) {
            footnotes_.back().numbered = true;
            return int(footnotes_.size());
        }
        return int(footnotes_.size()) + 1;
    }

    // Order matters: open tables are placed before the last block is formatted, and the footnotes
    // go after everything.
    void finish()
    {
        flushText();
        footnoteOpen_ = false;
        while (!open_.empty())
            closeTable();
        // A body that ends with \par already had its format set there; only text after the last
        // \par still needs one.
        if (blockHasContent_)
            cursor_.setBlockFormat(blockFormat(lastPara_));
        addFootnotes();
    }

private:
    // Makes the place for content at table depth `depth` ready: tables
    // opened or closed to that depth, a cell to write in, a pending
    // paragraph begun.
    void prepare(int depth)
    {
        flushText();
        if (!footnoteOpen_) {
            // Depth past 16 is clamped, so deeper nesting writes into the 16th table.
            depth = std::clamp(depth, 0, kMaxTableDepth);
            while (int(open_.size()) > depth)
                closeTable();
            while (int(open_.size()) < depth)
                openTable();
            if (depth > 0)
                openCell(*open_.back());
        }
        if (CellRecord *record = currentRecord()) {
            // A paragraph that ended in this cell becomes a Break only now that more content
            // follows.
            if (record->breakPending) {
                CellItem item;
                item.kind = CellItem::Kind::Break;
                item.blockFormat = record->pendingBlock;
                item.charFormat = record->pendingChar;
                record->items.push_back(std::move(item));
                record->breakPending = false;
            }
        } else if (paragraphPending_) {
            // The new block's own format is set later, at its own paragraph end.
            cursor_.insertBlock(QTextBlockFormat(), charFormat(pendingBlockState_));
            paragraphPending_ = false;
        }
        ready_ = true;
        readyDepth_ = depth;
    }

    // Null means write into the document at the cursor.
    CellRecord *currentRecord()
    {
        if (footnoteOpen_)
            return &footnotes_.back();
        if (open_.empty())
            return nullptr;
        TableRecord &table = *open_.back();
        if (!table.rowOpen || table.rows.back().empty())
            return nullptr;
        return &table.rows.back().back();
    }

    // Opens one level deeper. The outermost table is written later by closeTable; a nested one
    // becomes an item of the outer table's current cell.
    void openTable()
    {
        // The table follows the paragraph that ended; no empty one between.
        if (open_.empty()) {
            paragraphPending_ = false;
        } else {
            openCell(*open_.back());
            // The outer cell's paragraph break before the inner table is dropped, as in the body.
            currentRecord()->breakPending = false;
        }
        open_.push_back(std::make_unique<TableRecord>());
    }

    // A row opens on the first content after \row, and a cell on the first content after a cell
    // end.
    static void openCell(TableRecord &table)
    {
        if (!table.rowOpen) {
            table.rows.emplace_back();
            table.rowOpen = true;
            table.cellOpen = false;
        }
        if (!table.cellOpen) {
            std::vector<CellRecord> &cells = table.rows.back();
            // Past the widest table made, the text joins the last cell.
            if (int(cells.size()) < kMaxColumns)
                cells.emplace_back();
            else
                cells.back().ended = false;
            table.cellOpen = true;
        }
    }

    // The outermost table is written now, at the end of the document, with its final rows and
    // columns. The cursor then goes to the end, after the table, and nothing is left pending.
    void closeTable()
    {
        std::unique_ptr<TableRecord> table = std::move(open_.back());
        open_.pop_back();
        if (open_.empty()) {
            cursor_.movePosition(QTextCursor::End);
            placeTable(cursor_, *table);
            cursor_.movePosition(QTextCursor::End);
            paragraphPending_ = false;
            blockHasContent_ = false;
            return;
        }
        // The outer table may have no cell open yet, as when a nested table comes first in its
        // cell, so one is opened to hold it.
        openCell(*open_.back());
        CellItem item;
        item.kind = CellItem::Kind::Table;
        item.table = std::move(table);
        currentRecord()->items.push_back(std::move(item));
    }

    // The column count is the widest row's, at least 1; shorter rows leave their last cells empty.
    // A table with no rows places nothing and gives null.
    QTextTable *placeTable(QTextCursor &cursor, const TableRecord &record)
    {
        if (record.rows.empty())
            return nullptr;
        int columns = 1;
        for (const std::vector<CellRecord> &cells : record.rows)
            columns = std::max(columns, int(cells.size()));
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(record.rows.size() <= std::size_t(kMaxCollapsedBorderRows));
        format.setCellPadding(2);
        format.setCellSpacing(0);
        // Fixed widths are used only when every column has an edge; otherwise Qt sizes the
        // columns.
        if (int(record.boundaries.size()) == columns)
            format.setColumnWidthConstraints(columnWidths(record.boundaries));
        QTextTable *table = cursor.insertTable(int(record.rows.size()), columns, format);
        for (int row = 0; row < int(record.rows.size()); ++row) {
            const std::vector<CellRecord> &cells = record.rows[std::size_t(row)];
            for (int column = 0; column < int(cells.size()); ++column) {
                QTextCursor cellCursor = table->cellAt(row, column).firstCursorPosition();
                fill(cellCursor, cells[std::size_t(column)]);
            }
        }
        return table;
    }

    // Each width is the gap from the previous edge, counted from 0 for the first: edges 2000 and
    // 4000 give two columns of 2000 twips each. Edges 2000, 4000, 3000 give no widths at all,
    // since 3000 does not pass 4000.
    static QList<QTextLength> columnWidths(const std::vector<int> &boundaries)
    {
        QList<QTextLength> widths;
        int left = 0;
        for (int right : boundaries) {
            if (right <= left)
                return {};
            widths.append(QTextLength(QTextLength::FixedLength, twipsToPixelsF(right - left)));
            left = right;
        }
        return widths;
    }

    // Replays a record's items at cursor. A Break formats the block it ends and begins the next
    // block with its character format.
    void fill(QTextCursor &cursor, const CellRecord &record)
    {
        for (const CellItem &item : record.items) {
            switch (item.kind) {
            case CellItem::Kind::Text: cursor.insertText(item.text, item.charFormat); break;
            case CellItem::Kind::Break:
                cursor.setBlockFormat(item.blockFormat);
                cursor.insertBlock(QTextBlockFormat(), item.charFormat);
                break;
            case CellItem::Kind::Image: cursor.insertImage(item.charFormat.toImageFormat()); break;
            case CellItem::Kind::Table:
                // The cell goes on in the block after the inner table.
                if (const QTextTable *inner = placeTable(cursor, *item.table))
                    cursor.setPosition(inner->lastPosition() + 1);
                break;
            }
        }
        // Footnotes never set ended, so their last block keeps the format it was inserted with.
        if (record.ended)
            cursor.setBlockFormat(record.lastFormat);
    }

    // A block with a trailing rule of 30% width separates the footnotes from the text. If the
    // document is still one empty block in the root frame, that block becomes the rule rather than
    // adding one.
    void addFootnotes()
    {
        if (footnotes_.empty())
            return;
        cursor_.movePosition(QTextCursor::End);
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 30));
        if (!cursor_.block().text().isEmpty() || cursor_.block().previous().isValid()
            || cursor_.currentFrame() != cursor_.document()->rootFrame())
            cursor_.insertBlock(rule);
        else
            cursor_.setBlockFormat(rule);
        for (std::size_t i = 0; i < footnotes_.size(); ++i) {
            cursor_.insertBlock(QTextBlockFormat(), QTextCharFormat());
            // Footnotes are numbered 1, 2, ... in order. One whose text already printed its number
            // through \chftn gets none added.
            if (!footnotes_[i].numbered)
                cursor_.insertText(QString::number(i + 1) + u' ', charFormat(CharState{}));
            fill(cursor_, footnotes_[i]);
        }
    }

    // Moves the gathered run into the current record or the document, formatted with the state it
    // was gathered under.
    void flushText()
    {
        if (run_.isEmpty())
            return;
        if (CellRecord *record = currentRecord()) {
            CellItem item;
            item.text = run_;
            item.charFormat = charFormat(runState_);
            record->items.push_back(std::move(item));
        } else {
            cursor_.insertText(run_, charFormat(runState_));
            blockHasContent_ = true;
        }
        run_.resize(0);
    }

    // Up to 64 state and format pairs are cached and searched in order. The cache is dropped all
    // at once when it is full or when the tables' version changes, since fonts and colours feed
    // the result.
    QTextCharFormat charFormat(const CharState &ch)
    {
        if (cacheVersion_ != tables_.version) {
            charCache_.clear();
            cacheVersion_ = tables_.version;
        }
        for (const auto &[state, format] : charCache_)
            if (state == ch)
                return format;
        QTextCharFormat format;
        if (const FontEntry *f = tables_.font(ch.font); f && !f->family.isEmpty())
            format.setFontFamilies(QStringList{f->family});
        // Half-points to points: 21 gives 10.5.
        format.setFontPointSize(ch.halfPoints / 2.0);
        if (ch.bold)
            format.setFontWeight(QFont::Bold);
        if (ch.italic)
            format.setFontItalic(true);
        if (ch.underline)
            format.setFontUnderline(true);
        if (ch.strike)
            format.setFontStrikeOut(true);
        if (ch.vertical == 1)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (ch.vertical == 2)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        if (const auto colour = tables_.colour(ch.foreground)) {
            format.setForeground(*colour);
            // Text in the configured colour is drawn without antialiasing; the match is on RGB
            // only.
            if (unsmoothed_ && unsmoothed_->rgb() == colour->rgb())
                format.setFontStyleStrategy(QFont::NoAntialias);
        }
        if (const auto colour = tables_.colour(ch.background))
            format.setBackground(*colour);
        if (charCache_.size() >= 64)
            charCache_.clear();
        charCache_.emplace_back(ch, format);
        return format;
    }

    // A one-entry cache, since consecutive paragraphs usually share their state.
    QTextBlockFormat blockFormat(const ParaState &para)
    {
        if (haveBlockCache_ && para == blockCacheState_)
            return blockCache_;
        QTextBlockFormat format;
        switch (para.align) {
        case Align::Left: format.setAlignment(Qt::AlignLeft); break;
        case Align::Centre: format.setAlignment(Qt::AlignHCenter); break;
        case Align::Right: format.setAlignment(Qt::AlignRight); break;
        case Align::Justify: format.setAlignment(Qt::AlignJustify); break;
        }
        format.setLeftMargin(twipsToPixelsF(para.leftIndent));
        format.setRightMargin(twipsToPixelsF(para.rightIndent));
        format.setTextIndent(twipsToPixelsF(para.firstIndent));
        format.setTopMargin(twipsToPixelsF(para.spaceBefore));
        format.setBottomMargin(twipsToPixelsF(para.spaceAfter));
        blockCache_ = format;
        blockCacheState_ = para;
        haveBlockCache_ = true;
        return format;
    }

    const Tables &tables_;
    QTextCursor cursor_;
    std::optional<QColor> unsmoothed_;
    QString run_;
    CharState runState_;
    CharState pendingBlockState_;
    ParaState lastPara_;
    // Whether prepare has run for the content now arriving, and at which depth. Paragraph, cell
    // and row ends and footnote changes clear it.
    bool ready_ = false;
    int readyDepth_ = 0;
    // A body paragraph has ended, but its next block is not inserted yet.
    bool paragraphPending_ = false;
    // The current body block has received text or a picture since its paragraph began.
    bool blockHasContent_ = false;

    // The tables being collected, outermost first.
    std::vector<std::unique_ptr<TableRecord>> open_;
    // Right cell edges from \cellx, one list per table level; row copies them into the table
    // record.
    std::array<std::vector<int>, kMaxTableDepth + 1> cellBoundaries_;

    std::vector<CellRecord> footnotes_;
    bool footnoteOpen_ = false;

    std::vector<std::pair<CharState, QTextCharFormat>> charCache_;
    int cacheVersion_ = -1;
    QTextBlockFormat blockCache_;
    ParaState blockCacheState_;
    bool haveBlockCache_ = false;
};

enum class Kw : std::uint8_t {
    Unknown,
    Ansi, AnsiCpg, Mac, Pc, Pca, Deff,
    FontTbl, ColorTbl, Pict, ShpPict, NonShpPict, Shp, ShpInst, ShpRslt, ShpTxt,
    Object, Result, FldInst, SkipDest,
    F, FCharset, Cpg, Red, Green, Blue,
    B, I, Ul, UlNone, Strike, Fs, Plain, Cf, Cb, Super, Sub, NoSuperSub, Hidden, Uc, U,
    Pard, Par, Line, Tab, Ql, Qc, Qr, Qj, Li, Ri, Fi, Sb, Sa, Intbl, Itap,
    Trowd, Cellx, Cell, Row, NestCell, NestRow, NestTableProps, Footnote, Chftn,
    Symbol,
    PngBlip, JpegBlip, OtherBlip, PicW, PicH, PicWGoal, PicHGoal, PicScaleX, PicScaleY, Bin,
};

struct KwInfo
{
    Kw kw = Kw::Unknown;
    char16_t symbol = 0;
};

// Built once, on first use; the keys view string literals, which live for the whole program.
// Several words share one Kw: every underline style is plain underline, and \page, \sect and
// \column end a paragraph as \par does.
const std::unordered_map<std::string_view, KwInfo> &keywords()
{
    static const std::unordered_map<std::string_view, KwInfo> table = {
        {"ansi", {Kw::Ansi}}, {"ansicpg", {Kw::AnsiCpg}}, {"mac", {Kw::Mac}}, {"pc", {Kw::Pc}},
        {"pca", {Kw::Pca}}, {"deff", {Kw::Deff}},
        {"fonttbl", {Kw::FontTbl}}, {"colortbl", {Kw::ColorTbl}}, {"pict", {Kw::Pict}},
        {"shppict", {Kw::ShpPict}}, {"nonshppict", {Kw::NonShpPict}}, {"shp", {Kw::Shp}},
        {"shpgrp", {Kw::Shp}}, {"shpinst", {Kw::ShpInst}}, {"shprslt", {Kw::ShpRslt}},
        {"shptxt", {Kw::ShpTxt}}, {"object", {Kw::Object}}, {"result", {Kw::Result}},
        {"fldinst", {Kw::FldInst}},
        // Destinations that hold nothing to show.
        {"stylesheet", {Kw::SkipDest}}, {"info", {Kw::SkipDest}}, {"header", {Kw::SkipDest}},
        {"headerl", {Kw::SkipDest}}, {"headerr", {Kw::SkipDest}}, {"headerf", {Kw::SkipDest}},
        {"footer", {Kw::SkipDest}}, {"footerl", {Kw::SkipDest}}, {"footerr", {Kw::SkipDest}},
        {"footerf", {Kw::SkipDest}}, {"footnote", {Kw::Footnote}}, {"annotation", {Kw::SkipDest}},
        {"xe", {Kw::SkipDest}}, {"tc", {Kw::SkipDest}}, {"tcn", {Kw::SkipDest}}, {"txe", {Kw::SkipDest}},
        {"template", {Kw::SkipDest}}, {"filetbl", {Kw::SkipDest}}, {"listtable", {Kw::SkipDest}},
        {"listoverridetable", {Kw::SkipDest}}, {"revtbl", {Kw::SkipDest}}, {"rsidtbl", {Kw::SkipDest}},
        {"pgdsctbl", {Kw::SkipDest}}, {"userprops", {Kw::SkipDest}}, {"docvar", {Kw::SkipDest}},
        {"generator", {Kw::SkipDest}}, {"xmlnstbl", {Kw::SkipDest}}, {"themedata", {Kw::SkipDest}},
        {"colorschememapping", {Kw::SkipDest}}, {"latentstyles", {Kw::SkipDest}},
        {"datastore", {Kw::SkipDest}}, {"do", {Kw::SkipDest}}, {"objdata", {Kw::SkipDest}},
        {"objclass", {Kw::SkipDest}}, {"objname", {Kw::SkipDest}}, {"nonesttables", {Kw::SkipDest}},
        {"pnseclvl", {Kw::SkipDest}}, {"author", {Kw::SkipDest}}, {"operator", {Kw::SkipDest}},
        {"title", {Kw::SkipDest}}, {"subject", {Kw::SkipDest}}, {"keywords", {Kw::SkipDest}},
        {"comment", {Kw::SkipDest}}, {"doccomm", {Kw::SkipDest}}, {"company", {Kw::SkipDest}},
        {"bkmkstart", {Kw::SkipDest}}, {"bkmkend", {Kw::SkipDest}}, {"fldtype", {Kw::SkipDest}},
        {"f", {Kw::F}}, {"fcharset", {Kw::FCharset}}, {"cpg", {Kw::Cpg}},
        {"red", {Kw::Red}}, {"green", {Kw::Green}}, {"blue", {Kw::Blue}},
        {"b", {Kw::B}}, {"i", {Kw::I}}, {"ul", {Kw::Ul}}, {"uld", {Kw::Ul}}, {"uldash", {Kw::Ul}},
        {"uldashd", {Kw::Ul}}, {"uldashdd", {Kw::Ul}}, {"uldb", {Kw::Ul}}, {"ulth", {Kw::Ul}},
        {"ulw", {Kw::Ul}}, {"ulwave", {Kw::Ul}}, {"ulnone", {Kw::UlNone}},
        {"strike", {Kw::Strike}}, {"striked", {Kw::Strike}}, {"fs", {Kw::Fs}}, {"plain", {Kw::Plain}},
        {"cf", {Kw::Cf}}, {"cb", {Kw::Cb}}, {"highlight", {Kw::Cb}}, {"super", {Kw::Super}},
        {"sub", {Kw::Sub}}, {"nosupersub", {Kw::NoSuperSub}}, {"v", {Kw::Hidden}},
        {"uc", {Kw::Uc}}, {"u", {Kw::U}},
        {"pard", {Kw::Pard}}, {"par", {Kw::Par}}, {"page", {Kw::Par}}, {"sect", {Kw::Par}},
        {"column", {Kw::Par}}, {"line", {Kw::Line}}, {"softline", {Kw::Line}}, {"tab", {Kw::Tab}},
        {"ql", {Kw::Ql}}, {"qc", {Kw::Qc}}, {"qr", {Kw::Qr}}, {"qj", {Kw::Qj}}, {"qd", {Kw::Qj}},
        {"li", {Kw::Li}}, {"lin", {Kw::Li}}, {"ri", {Kw::Ri}}, {"rin", {Kw::Ri}}, {"fi", {Kw::Fi}},
        {"sb", {Kw::Sb}}, {"sa", {Kw::Sa}}, {"intbl", {Kw::Intbl}}, {"itap", {Kw::Itap}},
        {"trowd", {Kw::Trowd}}, {"cellx", {Kw::Cellx}}, {"cell", {Kw::Cell}}, {"row", {Kw::Row}},
        {"nestcell", {Kw::NestCell}}, {"nestrow", {Kw::NestRow}}, {"nesttableprops", {Kw::NestTableProps}},
        {"chftn", {Kw::Chftn}},
        {"emdash", {Kw::Symbol, 0x2014}}, {"endash", {Kw::Symbol, 0x2013}},
        {"bullet", {Kw::Symbol, 0x2022}}, {"lquote", {Kw::Symbol, 0x2018}},
        {"rquote", {Kw::Symbol, 0x2019}}, {"ldblquote", {Kw::Symbol, 0x201C}},
        {"rdblquote", {Kw::Symbol, 0x201D}}, {"emspace", {Kw::Symbol, 0x2003}},
        {"enspace", {Kw::Symbol, 0x2002}}, {"qmspace", {Kw::Symbol, 0x2005}},
        {"zwj", {Kw::Symbol, 0x200D}}, {"zwnj", {Kw::Symbol, 0x200C}},
        {"pngblip", {Kw::PngBlip}}, {"jpegblip", {Kw::JpegBlip}}, {"emfblip", {Kw::OtherBlip}},
        {"wmetafile", {Kw::OtherBlip}}, {"macpict", {Kw::OtherBlip}}, {"pmmetafile", {Kw::OtherBlip}},
        {"dibitmap", {Kw::OtherBlip}}, {"wbitmap", {Kw::OtherBlip}},
        {"picw", {Kw::PicW}}, {"pich", {Kw::PicH}}, {"picwgoal", {Kw::PicWGoal}},
        {"pichgoal", {Kw::PicHGoal}}, {"picscalex", {Kw::PicScaleX}}, {"picscaley", {Kw::PicScaleY}},
        {"bin", {Kw::Bin}},
    };
    return table;
}

// ASCII letters only: a control word ends at the first byte of any other kind.
bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

int hexValue(uchar c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Collected while the \pict group is open and turned into an image when it closes.
struct Picture
{
    enum class Kind : std::uint8_t { Unknown, Png, Jpeg, Other };
    Kind kind = Kind::Unknown;
    QByteArray data;
    // Once a limit is hit, the data is dropped and later bytes are ignored; the picture then shows
    // as the placeholder.
    bool overLimit = false;
    // The first hex digit of a byte, waiting for its second; -1 when there is none.
    int highNibble = -1;
    int picW = 0, picH = 0, goalW = 0, goalH = 0, scaleX = 100, scaleY = 100;
};

class Reader
{
public:
    // builder_ keeps a reference to tables_, which is declared before it, and reads it for every
    // format it makes.
    Reader(QByteArrayView data, QTextDocument &doc, const RtfReadOptions &options)
        : data_(reinterpret_cast<const uchar *>(data.data()))
        , size_(std::size_t(data.size()))
        , doc_(doc)
        , options_(options)
        , builder_(doc, tables_, options.unsmoothedColour)
    {
        stack_.reserve(64);
    }

    // start must point at the '{' of the header, so the first byte pushes the outermost group and
    // top() has a group from then on. Bytes after the outermost group closes are never read.
    void run(std::size_t start)
    {
        pos_ = start;
        while (pos_ < size_) {
            const uchar c = data_[pos_];
            // A byte right after a raw lead byte is taken as its trail before any RTF meaning
            // applies.
            if ((c == '\\' || c == '{' || c == '}') && rawTrailMayFollow()) {
                ++pos_;
                textByte(c, false);
                continue;
            }
            ++pos_;
            switch (c) {
            case '{': openGroup(); break;
            case '}':
                if (!closeGroup()) {
                    finish();
                    return;
                }
                break;
            case '\\': control(); break;
            case '\r':
            // Line ends are not text in RTF; only a backslash followed by a line end makes a
            // paragraph.
            case '\n': break;
            default: literal(c); break;
            }
        }
        finish();
    }

private:
    Group &top() { return stack_.back(); }

    // A lead byte written as a raw byte takes the next raw byte as its trail
    // even when that is "\", "{" or "}", as the common word processor does.
    bool rawTrailMayFollow() const
    {
        return rawLeadEnd_ == pos_ && ucSkip_ == 0 && !stack_.empty() && stack_.back().dest == Dest::Text
            && decoder_.pairsWith(data_[pos_]);
    }

    // A brace ends any fallback skip. Groups past maxGroupDepth are only counted: their content
    // applies to the deepest group kept, and their closing braces just pay the count back.
    void openGroup()
    {
        ucSkip_ = 0;
        if (stack_.empty()) {
            stack_.emplace_back();
            return;
        }
        if (int(stack_.size()) >= options_.maxGroupDepth) {
            ++overflow_;
            return;
        }
        Group inner = top();
        inner.starPending = false;
        stack_.push_back(inner);
    }

    // False once the outermost group has closed.
    bool closeGroup()
    {
        ucSkip_ = 0;
        if (overflow_ > 0) {
            --overflow_;
            return true;
        }
        if (stack_.empty())
            return false;
        const int depth = int(stack_.size());
        if (depth == pictureDepth_)
            finishPicture();
        if (top().dest == Dest::FontTable)
            commitFont();
        if (depth == shapeDepth_)
            shapeDepth_ = -1;
        if (depth == footnoteDepth_) {
            // A lead byte still pending belongs to the footnote, so it is flushed before the
            // footnote ends.
            flushPending();
            builder_.endFootnote();
            footnoteDepth_ = -1;
        }
        stack_.pop_back();
        return !stack_.empty();
    }

    // Handles the byte after a backslash. \'hh with two hex digits is one byte; a single hex digit
    // is read over; with no hex digit only the quote is consumed. Each of these counts as one
    // skipped fallback character.
    void control()
    {
        if (pos_ >= size_)
            return;
        const uchar c = data_[pos_];
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++pos_;
        if (c == '\'') {
            int value = -1;
            if (pos_ < size_) {
                const int high = hexValue(data_[pos_]);
                const int low = pos_ + 1 < size_ ? hexValue(data_[pos_ + 1]) : -1;
                if (high >= 0 && low >= 0) {
                    value = high * 16 + low;
                    pos_ += 2;
                } else if (high >= 0) {
                    ++pos_; // half an escape: nothing to show
                }
            }
            if (ucSkip_ > 0) {
                --ucSkip_;
                return;
            }
            if (value >= 0)
                escapedByte(uchar(value));
            return;
        }
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        // Escaped braces and backslashes are bytes of the text and are decoded like any other
        // byte.
        case '}': escapedByte(c); break;
        case '~': symbol(0x00A0); break;
        case '_': symbol(0x2011); break;
        case '*': top().starPending = true; break;
        // A backslash before a line end ends a paragraph, as \par does.
        case '\r':
        case '\n':
            if (top().dest == Dest::Text)
                paragraph();
            break;
        default: break;
        }
    }

    // Reads the letters, then a '-' only when a digit follows, then the digits, then one space as
    // the delimiter: "\li-720 x" gives li with -720 and leaves "x".
    void controlWord()
    {
        const std::size_t start = pos_;
        while (pos_ < size_ && isLetter(data_[pos_]))
            ++pos_;
        const std::size_t length = pos_ - start;
        bool negative = false;
        if (pos_ + 1 < size_ && data_[pos_] == '-' && isDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        bool hasParam = false;
        long long value = 0;
        int digits = 0;
        while (pos_ < size_ && isDigit(data_[pos_])) {
            if (digits++ < kMaxParamDigits)
                value = value * 10 + (data_[pos_] - '0');
            ++pos_;
            hasParam = true;
        }
        if (pos_ < size_ && data_[pos_] == ' ')
            ++pos_;
        if (negative)
            value = -value;
        const int param = int(std::clamp<long long>(value, INT_MIN, INT_MAX));

        KwInfo info;
        if (length <= std::size_t(kMaxWordLength)) {
            const auto &table = keywords();
            const auto it = table.find(std::string_view(reinterpret_cast<const char *>(data_ + start), length));
            if (it != table.end())
                info = it->second;
        }
        // \bin is handled before the fallback check, since its bytes must be read over even while
        // skipping; binary itself counts the block as one fallback character.
        if (info.kw == Kw::Bin) {
            binary(hasParam ? param : 0);
            return;
        }
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        word(info, hasParam, param);
    }

    // \b and \b1 switch on; \b0 switches off.
    static bool toggle(bool hasParam, int param) { return !hasParam || param != 0; }

    void setDest(Group &g, Dest dest)
    {
        if (g.dest != Dest::Skip)
            g.dest = dest;
    }

    // Starred destinations are skipped unless they are one of the three handled here, which then
    // act like their unstarred forms. Words in a font table, colour table, picture or nested row
    // properties go to their own handlers. Text and PicturesOnly share the rest, but only Text
    // produces characters.
    void word(const KwInfo &info, bool hasParam, int param)
    {
        Group &g = top();
        if (g.starPending) {
            g.starPending = false;
            if (info.kw != Kw::ShpPict && info.kw != Kw::ShpInst && info.kw != Kw::NestTableProps) {
                g.dest = Dest::Skip;
                return;
            }
        }
        switch (g.dest) {
        case Dest::Skip: return;
        case Dest::FontTable: fontTableWord(info.kw, hasParam, param); return;
        case Dest::ColourTable: colourTableWord(info.kw, param); return;
        case Dest::Picture: pictureWord(info.kw, param); return;
        case Dest::TableProps: tablePropsWord(info.kw, param, g.para); return;
        case Dest::Text:
        case Dest::PicturesOnly: break;
        }
        const bool shown = g.dest == Dest::Text;
        switch (info.kw) {
        case Kw::Unknown: break;
        case Kw::Ansi: setAnsiCodePage(1252); break;
        case Kw::AnsiCpg:
            if (param > 0)
                setAnsiCodePage(param);
            break;
        case Kw::Mac: setAnsiCodePage(10000); break;
        case Kw::Pc: setAnsiCodePage(437); break;
        case Kw::Pca: setAnsiCodePage(850); break;
        case Kw::Deff:
            // Outer groups without a font take the default, so text before any \f uses it.
            tables_.defaultFont = param;
            for (Group &outer : stack_)
                if (outer.ch.font < 0)
                    outer.ch.font = param;
            break;
        case Kw::FontTbl:
            setDest(g, Dest::FontTable);
            // A new font table replaces the old one.
            tables_.fonts.clear();
            ++tables_.version;
            break;
        case Kw::ColorTbl:
            setDest(g, Dest::ColourTable);
            tables_.colours.clear();
            colourHasValue_ = false;
            red_ = green_ = blue_ = 0;
            ++tables_.version;
            break;
        case Kw::Pict: startPicture(g); break;
        case Kw::ShpPict: break;
        case Kw::Shp:
            shapeDepth_ = int(stack_.size());
            shapeHadPicture_ = false;
            setDest(g, Dest::PicturesOnly);
            break;
        case Kw::ShpInst: setDest(g, Dest::PicturesOnly); break;
        // A shape's result text shows only when the shape gave no picture of its own.
        case Kw::ShpRslt: setDest(g, shapeHadPicture_ ? Dest::Skip : Dest::Text); break;
        case Kw::Object: setDest(g, Dest::PicturesOnly); break;
        case Kw::Result: setDest(g, Dest::Text); break;
        case Kw::NonShpPict:
        case Kw::ShpTxt:
        case Kw::FldInst:
        // These groups show nothing, and Skip then holds for every group inside them.
        case Kw::SkipDest: g.dest = Dest::Skip; break;
        case Kw::F: g.ch.font = param; break;
        case Kw::Cpg: g.ch.codePage = std::max(param, 0); break;
        case Kw::FCharset:
        case Kw::Red:
        case Kw::Green:
        case Kw::Blue: break;
        case Kw::B: g.ch.bold = toggle(hasParam, param); break;
        case Kw::I: g.ch.italic = toggle(hasParam, param); break;
        case Kw::Ul: g.ch.underline = toggle(hasParam, param); break;
        case Kw::UlNone: g.ch.underline = false; break;
        case Kw::Strike: g.ch.strike = toggle(hasParam, param); break;
        case Kw::Hidden: g.ch.hidden = toggle(hasParam, param); break;
        // No parameter restores 24; the range keeps the size between 1 and 1638 points.
        case Kw::Fs: g.ch.halfPoints = hasParam ? std::clamp(param, 2, 3276) : 24; break;
        case Kw::Plain:
            g.ch = CharState{};
            g.ch.font = tables_.defaultFont;
            break;
        case Kw::Cf: g.ch.foreground = std::clamp(param, 0, kMaxTableEntries); break;
        case Kw::Cb: g.ch.background = std::clamp(param, 0, kMaxTableEntries); break;
        case Kw::Super: g.ch.vertical = 1; break;
        case Kw::Sub: g.ch.vertical = 2; break;
        case Kw::NoSuperSub: g.ch.vertical = 0; break;
        // No parameter means 1; other values are clamped to 0..1000.
        case Kw::Uc: g.uc = hasParam ? std::clamp(param, 0, 1000) : 1; break;
        case Kw::U:
            if (shown)
                symbol(unicodeUnit(param));
            ucSkip_ = g.uc;
            break;
        // Also resets the table depth, so a paragraph in a table must repeat \intbl or \itap after
        // \pard.
        case Kw::Pard: g.para = ParaState{}; break;
        case Kw::Par:
            if (shown)
                paragraph();
            break;
        case Kw::Line:
            if (shown)
                symbol(0x2028);
            break;
        case Kw::Tab:
            if (shown)
                symbol(u'\t');
            break;
        case Kw::NestCell:
            if (shown) {
                flushPending();
                builder_.cell(tableLevel(g.para), g.para, g.ch);
            }
            break;
        case Kw::NestRow:
            if (shown) {
                flushPending();
                builder_.row(tableLevel(g.para));
            }
            break;
        case Kw::NestTableProps:
            if (shown)
                g.dest = Dest::TableProps;
            break;
        case Kw::Footnote:
            // Only one footnote is open at a time: a footnote inside a footnote, or in a group
            // that does not show, is skipped.
            if (shown && !builder_.inFootnote()) {
                flushPending();
                builder_.beginFootnote();
                footnoteDepth_ = int(stack_.size());
            } else {
                g.dest = Dest::Skip;
            }
            break;
        case Kw::Chftn:
            // The mark is written as the digits of its number, in the current character state.
            if (shown)
                for (const QChar digit : QString::number(builder_.footnoteNumber()))
                    symbol(digit.unicode());
            break;
        case Kw::Ql: g.para.align = Align::Left; break;
        case Kw::Qc: g.para.align = Align::Centre; break;
        case Kw::Qr: g.para.align = Align::Right; break;
        case Kw::Qj: g.para.align = Align::Justify; break;
        case Kw::Li: g.para.leftIndent = clampTwips(param); break;
        case Kw::Ri: g.para.rightIndent = clampTwips(param); break;
        case Kw::Fi: g.para.firstIndent = clampTwips(param); break;
        case Kw::Sb: g.para.spaceBefore = std::max(clampTwips(param), 0); break;
        case Kw::Sa: g.para.spaceAfter = std::max(clampTwips(param), 0); break;
        // \intbl keeps a deeper \itap depth rather than lowering it.
        case Kw::Intbl: g.para.depth = std::max(g.para.depth, 1); break;
        case Kw::Itap: g.para.depth = hasParam ? std::clamp(param, 0, kMaxTableDepth) : 1; break;
        case Kw::Trowd: builder_.clearCellBoundaries(tableLevel(g.para)); break;
        case Kw::Cellx: builder_.addCellBoundary(tableLevel(g.para), clampTwips(param)); break;
        // \cell and \row always refer to the outermost table; nested tables use \nestcell and
        // \nestrow.
        case Kw::Cell:
            if (shown) {
                flushPending();
                builder_.cell(1, g.para, g.ch);
            }
            break;
        case Kw::Row:
            if (shown) {
                flushPending();
                builder_.row(1);
            }
            break;
        case Kw::Symbol:
            if (shown)
                symbol(info.symbol);
            break;
        case Kw::PngBlip:
        case Kw::JpegBlip:
        case Kw::OtherBlip:
        case Kw::PicW:
        case Kw::PicH:
        case Kw::PicWGoal:
        case Kw::PicHGoal:
        case Kw::PicScaleX:
        case Kw::PicScaleY:
        case Kw::Bin: break;
        }
    }

    // Keeps lengths within ±31680 twips.
    static int clampTwips(int value) { return std::clamp(value, -31680, 31680); }

    // The table that row properties and cell ends at this paragraph belong to.
    static int tableLevel(const ParaState &para) { return std::clamp(para.depth, 1, kMaxTableDepth); }

    // Inside a nested table's properties only the row's shape counts.
    void tablePropsWord(Kw kw, int param, const ParaState &para)
    {
        switch (kw) {
        case Kw::Trowd: builder_.clearCellBoundaries(tableLevel(para)); break;
        case Kw::Cellx: builder_.addCellBoundary(tableLevel(para), clampTwips(param)); break;
        case Kw::NestRow:
            flushPending();
            builder_.row(tableLevel(para));
            break;
        default: break;
        }
    }

    static char16_t unicodeUnit(int value)
    {
        if (value < 0)
            value += 65536;
        if (value < 0 || value > 0xFFFF)
            return CodePageTable::kInvalid;
        return char16_t(value);
    }

    // The version bump makes textByte look up its code page table again.
    void setAnsiCodePage(int page)
    {
        tables_.ansiCodePage = page;
        ++tables_.version;
    }

    // The font table: "\fN \fcharsetN \cpgN name;" for each font.
    void fontTableWord(Kw kw, bool hasParam, int param)
    {
        switch (kw) {
        case Kw::F:
            commitFont();
            fontOpen_ = true;
            font_ = FontEntry{};
            font_.number = param;
            break;
        case Kw::FCharset: font_.charset = param; break;
        case Kw::Cpg: font_.codePage = std::max(param, 0); break;
        case Kw::Uc: top().uc = hasParam ? std::clamp(param, 0, 1000) : 1; break;
        case Kw::U:
            decodeFontName();
            font_.family.append(QChar(unicodeUnit(param)));
            ucSkip_ = top().uc;
            break;
        default: break;
        }
    }

    // Name bytes go through their own ByteDecoder, using the font's \cpg, else its charset, else
    // the document page. A lead left over at the end gives one kInvalid.
    void decodeFontName()
    {
        if (fontBytes_.isEmpty())
            return;
        int page = font_.codePage;
        if (page <= 0)
            page = rtf::codePageForCharset(font_.charset);
        if (page <= 0)
            page = tables_.ansiCodePage;
        const CodePageTable &table = CodePageTable::forCodePage(page);
        ByteDecoder decoder;
        char16_t out[2];
        for (const char byte : std::as_const(fontBytes_)) {
            const int n = decoder.feed(table, uchar(byte), out);
            for (int i = 0; i < n; ++i)
                font_.family.append(QChar(out[i]));
        }
        if (decoder.flush(out[0]))
            font_.family.append(QChar(out[0]));
        fontBytes_.clear();
    }

    // Commits only an entry begun by \f. Names are trimmed, and entries past 4096 are dropped,
    // though the version still changes.
    void commitFont()
    {
        if (!fontOpen_)
            return;
        decodeFontName();
        font_.family = font_.family.trimmed();
        if (int(tables_.fonts.size()) < kMaxTableEntries)
            tables_.fonts.push_back(std::move(font_));
        font_ = FontEntry{};
        fontOpen_ = false;
        ++tables_.version;
    }

    void colourTableWord(Kw kw, int param)
    {
        const int component = std::clamp(param, 0, 255);
        switch (kw) {
        case Kw::Red: red_ = component; colourHasValue_ = true; break;
        case Kw::Green: green_ = component; colourHasValue_ = true; break;
        case Kw::Blue: blue_ = component; colourHasValue_ = true; break;
        default: break;
        }
    }

    // Each ';' adds one entry, so indexes follow \cf numbering. A ';' with no component before it,
    // as at the usual start of the table, gives an entry without colour.
    void commitColour()
    {
        if (int(tables_.colours.size()) < kMaxTableEntries) {
            if (colourHasValue_)
                tables_.colours.emplace_back(QColor(red_, green_, blue_));
            else
                tables_.colours.emplace_back(std::nullopt);
        }
        colourHasValue_ = false;
        red_ = green_ = blue_ = 0;
        ++tables_.version;
    }

    void startPicture(Group &g)
    {
        if (g.dest != Dest::Text && g.dest != Dest::PicturesOnly) {
            g.dest = Dest::Skip;
            return;
        }
        g.dest = Dest::Picture;
        picture_ = Picture{};
        // The picture ends when the group at this depth closes.
        pictureDepth_ = int(stack_.size());
    }

    void pictureWord(Kw kw, int param)
    {
        switch (kw) {
        case Kw::PngBlip: picture_.kind = Picture::Kind::Png; break;
        case Kw::JpegBlip: picture_.kind = Picture::Kind::Jpeg; break;
        case Kw::OtherBlip: picture_.kind = Picture::Kind::Other; break;
        case Kw::PicW: picture_.picW = param; break;
        case Kw::PicH: picture_.picH = param; break;
        case Kw::PicWGoal: picture_.goalW = param; break;
        case Kw::PicHGoal: picture_.goalH = param; break;
        case Kw::PicScaleX: picture_.scaleX = param; break;
        case Kw::PicScaleY: picture_.scaleY = param; break;
        default: break;
        }
    }

    // Both the per-picture and the whole-document byte budgets are checked before each byte.
    void pictureByte(uchar byte)
    {
        if (picture_.overLimit)
            return;
        if (picture_.data.size() >= options_.maxPictureBytes
            || pictureBytesTotal_ >= options_.maxTotalPictureBytes) {
            picture_.overLimit = true;
            picture_.data.clear();
            return;
        }
        picture_.data.append(char(byte));
        ++pictureBytesTotal_;
    }

    // Anything but a hex digit is ignored, even between the two digits of a byte; an odd digit
    // left at the group's end is lost.
    void pictureHex(uchar c)
    {
        const int nibble = hexValue(c);
        if (nibble < 0)
            return;
        if (picture_.highNibble < 0) {
            picture_.highNibble = nibble;
            return;
        }
        pictureByte(uchar(picture_.highNibble * 16 + nibble));
        picture_.highNibble = -1;
    }

    // The count is cut to the bytes left in the input and is never negative. The bytes are always
    // read over and kept only inside a picture. Under a pending fallback skip, the whole block
    // counts as one skipped character.
    void binary(int count)
    {
        const std::size_t available = size_ - pos_;
        const std::size_t length = std::min<std::size_t>(std::size_t(std::max(count, 0)), available);
        const std::size_t start = pos_;
        pos_ += length;
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        if (stack_.empty() || top().dest != Dest::Picture)
            return;
        for (std::size_t i = start; i < start + length && !picture_.overLimit; ++i)
            pictureByte(data_[i]);
    }

    // Runs while the \pict group is still on the stack, so stack_[size - 2] is the group holding
    // it; a picture in a group that does not show is dropped.
    void finishPicture()
    {
        pictureDepth_ = -1;
        Picture picture = std::move(picture_);
        picture_ = Picture{};
        if (stack_.size() < 2)
            return;
        const Dest outer = stack_[stack_.size() - 2].dest;
        if (outer != Dest::Text && outer != Dest::PicturesOnly)
            return;
        if (shapeDepth_ >= 0)
            shapeHadPicture_ = true;
        // A pending lead byte is resolved before the picture, so that it shows before it.
        flushPending();

        QImage image;
        if (!picture.overLimit
            && (picture.kind == Picture::Kind::Png || picture.kind == Picture::Kind::Jpeg)) {
            QBuffer buffer(&picture.data);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, picture.kind == Picture::Kind::Png ? "png" : "jpeg");
            // size() reads only the header, so the pixel count is checked against both budgets
            // before anything is decoded.
            const QSize size = reader.size();
            const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
            // Past the document's budget a picture keeps its place but is
            // not decoded: small files can stand for gigabytes of pixels.
            if (pixels > 0 && pixels <= options_.maxPicturePixels
                && pixels <= options_.maxTotalPicturePixels - decodedPixels_ && reader.read(&image))
                decodedPixels_ += qint64(image.width()) * image.height();
        }

        double width = 0;
        double height = 0;
        // The goal size is used when both goals are given, else the decoded image's pixels, else
        // 96 by 96. Then come the scales in percent, clamped to 1..1000, and the clamp to 1..4096:
        // a 96 by 96 fallback at \picscalex50 is 48 pixels wide.
        if (picture.goalW > 0 && picture.goalH > 0) {
            width = twipsToPixelsF(picture.goalW);
            height = twipsToPixelsF(picture.goalH);
        } else if (!image.isNull()) {
            width = image.width();
            height = image.height();
        } else {
            width = height = 96;
        }
        width *= std::clamp(picture.scaleX, 1, 1000) / 100.0;
        height *= std::clamp(picture.scaleY, 1, 1000) / 100.0;
        width = std::clamp(width, 1.0, double(kMaxPictureSide));
        height = std::clamp(height, 1.0, double(kMaxPictureSide));

        QTextImageFormat format;
        if (image.isNull()) {
            format.setName(placeholderName());
        } else {
            // Each decoded picture gets its own resource name from a counter that starts at 1.
            const QUrl name(u"rtfpicture:%1"_s.arg(++pictureCount_));
            doc_.addResource(QTextDocument::ImageResource, name, image);
            format.setName(name.toString());
        }
        format.setWidth(width);
        format.setHeight(height);
        builder_.image(format, top().para);
    }

    // A picture that cannot be shown keeps its place as a plain grey box.
    QString placeholderName()
    {
        static const QUrl name(u"rtfpicture:placeholder"_s);
        // Added to the document once, when first needed; every placeholder shares it and takes its
        // size from its own format.
        if (!placeholderAdded_) {
            QImage box(32, 32, QImage::Format_RGB32);
            box.fill(QColor(0xE0, 0xE0, 0xE0));
            QPainter painter(&box);
            painter.setPen(QColor(0x80, 0x80, 0x80));
            painter.drawRect(0, 0, 31, 31);
            painter.end();
            doc_.addResource(QTextDocument::ImageResource, name, box);
            placeholderAdded_ = true;
        }
        return name.toString();
    }

    // A literal clears a pending \*, so the star does not reach a later word. In text, a tab stays
    // a tab and other bytes below 0x20 are dropped; font names gather up to 256 bytes until ';'.
    void literal(uchar c)
    {
        if (ucSkip_ > 0) {
            --ucSkip_;
            return;
        }
        Group &g = top();
        g.starPending = false;
        switch (g.dest) {
        case Dest::Text:
            if (c == '\t')
                symbol(u'\t');
            else if (c >= 0x20)
                textByte(c, true);
            break;
        case Dest::FontTable:
            if (c == ';')
                commitFont();
            else if (fontOpen_ && fontBytes_.size() < 256)
                fontBytes_.append(char(c));
            break;
        case Dest::ColourTable:
            if (c == ';')
                commitColour();
            break;
        case Dest::Picture: pictureHex(c); break;
        case Dest::Skip:
        case Dest::PicturesOnly:
        case Dest::TableProps: break;
        }
    }

    // Escaped bytes decode like text but are not raw, so they never let the next raw byte become a
    // trail. Outside text and font names they are dropped, pictures included.
    void escapedByte(uchar c)
    {
        Group &g = top();
        if (g.dest == Dest::Text)
            textByte(c, false);
        else if (g.dest == Dest::FontTable && fontOpen_ && fontBytes_.size() < 256)
            fontBytes_.append(char(c));
    }

    // The code page table is looked up again only when the font, the \cpg or the tables' version
    // has changed since the last byte.
    void textByte(uchar c, bool raw)
    {
        const Group &g = top();
        if (g.ch.hidden)
            return;
        if (!(g.ch.font == tableFont_ && g.ch.codePage == tableCodePage_ && tables_.version == tableVersion_)) {
            table_ = &CodePageTable::forCodePage(tables_.codePageOf(g.ch));
            tableFont_ = g.ch.font;
            tableCodePage_ = g.ch.codePage;
            tableVersion_ = tables_.version;
        }
        char16_t out[2];
        // A lead byte held by decoder_ pairs with its trail in the lead's own table, even across a
        // change of font.
        const int n = decoder_.feed(*table_, c, out);
        for (int i = 0; i < n; ++i)
            unit(out[i]);
        // Records the position just after this raw byte; run compares it with pos_ to let the next
        // byte be the trail.
        if (raw && decoder_.hasPendingLead())
            rawLeadEnd_ = pos_;
    }

    // A character that is not a byte of the code page: a lead byte still
    // waiting is broken.
    void symbol(char16_t u)
    {
        if (top().ch.hidden)
            return;
        char16_t broken;
        if (decoder_.flush(broken))
            unit(broken);
        unit(u);
    }

    // A high surrogate waits for the next unit. A high surrogate not followed by a low one, and a
    // low surrogate on its own, each give kInvalid.
    void unit(char16_t u)
    {
        const Group &g = top();
        if (QChar::isHighSurrogate(u)) {
            if (highSurrogate_)
                builder_.text(CodePageTable::kInvalid, g.ch, g.para);
            highSurrogate_ = u;
            return;
        }
        if (QChar::isLowSurrogate(u)) {
            if (highSurrogate_) {
                builder_.text(highSurrogate_, g.ch, g.para);
                builder_.text(u, g.ch, g.para);
                highSurrogate_ = 0;
            } else {
                builder_.text(CodePageTable::kInvalid, g.ch, g.para);
            }
            return;
        }
        if (highSurrogate_) {
            builder_.text(CodePageTable::kInvalid, g.ch, g.para);
            highSurrogate_ = 0;
        }
        // Control units other than tab are dropped.
        if (u < 0x20 && u != u'\t')
            return;
        // Paragraphs are ours to make; a separator in the text is a line break.
        if (u == 0x2029)
            u = 0x2028;
        builder_.text(u, g.ch, g.para);
    }

    // Called before paragraph and cell ends, rows, pictures and footnote ends, so a broken lead or
    // a lone high surrogate lands in the text it belongs to.
    void flushPending()
    {
        char16_t broken;
        if (decoder_.flush(broken))
            unit(broken);
        if (highSurrogate_) {
            const Group &g = top();
            builder_.text(CodePageTable::kInvalid, g.ch, g.para);
            highSurrogate_ = 0;
        }
    }

    void paragraph()
    {
        flushPending();
        builder_.paragraph(top().para, top().ch);
    }

    // Groups are closed through closeGroup, so pictures, font entries and footnotes still finish;
    // the outermost group is left open.
    void finish()
    {
        if (!stack_.empty()) {
            // A cut-off file: close what is open so that its last parts show.
            while (stack_.size() > 1)
                closeGroup();
            flushPending();
        }
        builder_.finish();
    }

    const uchar *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    QTextDocument &doc_;
    const RtfReadOptions &options_;

    Tables tables_;
    Builder builder_;
    std::vector<Group> stack_;
    int overflow_ = 0;
    int ucSkip_ = 0;

    ByteDecoder decoder_;
    const CodePageTable *table_ = nullptr;
    // No font number matches INT_MIN, so the first text byte always looks its table up.
    int tableFont_ = INT_MIN;
    int tableCodePage_ = -1;
    int tableVersion_ = -1;
    // Matches no position until a raw lead byte sets it.
    std::size_t rawLeadEnd_ = std::size_t(-1);
    // A high surrogate waiting for its low half; 0 when there is none.
    char16_t highSurrogate_ = 0;

    FontEntry font_;
    QByteArray fontBytes_;
    bool fontOpen_ = false;

    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourHasValue_ = false;

    Picture picture_;
    // Group depth of the open \pict, or -1 when none; shapeDepth_ and footnoteDepth_ below work
    // the same way.
    int pictureDepth_ = -1;
    qsizetype pictureBytesTotal_ = 0;
    qint64 decodedPixels_ = 0;
    int pictureCount_ = 0;
    bool placeholderAdded_ = false;

    int shapeDepth_ = -1;
    // Set when a picture finishes inside the open shape, so that its \shprslt is skipped.
    bool shapeHadPicture_ = false;
    int footnoteDepth_ = -1;
};

// Where the document starts: "{\rtf", after blanks and line ends only.
std::optional<std::size_t> rtfStart(QByteArrayView data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    if (data.sliced(i).startsWith("{\\rtf"))
        return std::size_t(i);
    return std::nullopt;
}

// Whether the document has more than `limit` paragraphs, cells and rows: a
// scan for the words that end them, far quicker than building them.
bool blocksOver(QByteArrayView data, qsizetype limit)
{
    static constexpr std::string_view kEnds[] = {"par", "cell", "row", "nestcell", "nestrow", "sect", "page", "column"};
    const char *p = data.data();
    const char *const end = p + data.size();
    qsizetype ends = 0;
    while (ends < limit && (p = static_cast<const char *>(std::memchr(p, '\\', std::size_t(end - p))))) {
        ++p;
        if (p == end)
            break;
        const char c = *p;
        if (c == '\r' || c == '\n') {
            ++ends;
        } else if (c == 'p' || c == 'c' || c == 'r' || c == 'n' || c == 's') {
            const char *word = p;
            while (p != end && isLetter(uchar(*p)))
                ++p;
            const std::string_view name(word, std::size_t(p - word));
            if (std::find(std::begin(kEnds), std::end(kEnds), name) != std::end(kEnds))
                ++ends;
        } else if (c == '\\') {
            ++p; // an escaped backslash starts no word
        }
    }
    // The text after the last end is one more.
    return ends >= limit;
}

} // namespace

// Returns false when the header is missing, the input is longer than maxDocumentBytes, or it has
// maxBlocks or more paragraph, cell and row ends; the document is then left cleared and empty.
// Undo is off during the read and restored afterwards. The reader, and with it Builder's edit
// block, ends before undo is restored.
bool readRtf(QByteArrayView data, QTextDocument &doc, const RtfReadOptions &options)
{
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    std::optional<std::size_t> start = rtfStart(data);
    if (start && (data.size() > options.maxDocumentBytes || blocksOver(data, options.maxBlocks)))
        start.reset();
    if (start) {
        Reader reader(data, doc, options);
        reader.run(*start);
    }
    doc.setUndoRedoEnabled(undo);
    return start.has_value();
}

} // namespace tesmal
