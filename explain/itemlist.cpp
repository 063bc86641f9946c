/*
 * Builds and searches the item list of explanation documents. Build walks the RTF files of the
 * program folder, then rescans the media, checks the disc label and walks the content root. Each
 * file name goes through the name table, some names are filtered out, and content entries already
 * found in the program folder are dropped. The list is then sorted by Japanese collation. The
 * other methods handle the list and search forms: they set button colours and captions in state_,
 * move state_.ListIndex, and call the host to focus, show, hide, print or open explanations. A
 * search finds a substring in the entries, either from the top or from just after the current
 * selection.
 */
#include "explain/itemlist.h"

#include "base/busy.h"
#include "base/dialogs.h"
#include "explain/explanationfiles.h"
#include "shell/storage.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

namespace {

// The content volume went away since the start: the program ends.
constexpr char16_t kWrongDisc[] = u"正しい CD-ROM が入っていますか？";

constexpr char16_t kSearchStart[] = u"検索（開始）";
constexpr char16_t kSearchContinue[] = u"検索（続行）";
constexpr char16_t kSearchEnd[] = u"検索（終了）";

const QString kDocumentSuffix = u".rtf"_s;
const QString kProgramDocumentFolder = u"Qelfile"_s;
const QString kContentDocumentFolder = u"QELFILE"_s;

} // namespace

// Left out: names starting with 解答, and names whose first character is F, K, k, or a half- or
// full-width opening bracket. An empty name passes.
bool PassesItemFilter(QStringView name)
{
    if (name.startsWith(u"解答"))
        return false;
    if (name.isEmpty())
        return true;
    switch (name.front().unicode()) {
    case u'F':
    case u'K':
    case u'k':
    case u'[':
    case u'［':
        return false;
    default:
        return true;
    }
}

std::optional<QString> itemEntryFor(QStringView name)
{
    if (!PassesItemFilter(name))
        return std::nullopt;
    // Cut at the first ".rtf" anywhere in the name, not only at the end: "a.rtf" gives "a". A name
    // without it gives no entry.
    const qsizetype at = name.indexOf(kDocumentSuffix);
    if (at < 0)
        return std::nullopt;
    return name.left(at).toString();
}

// Entries are read up to the first empty File; for a file listed twice, the first name is kept.
ExplanationFileIndex::ExplanationFileIndex(const ExplanationNameTable &table)
{
    for (const ExplanationNameEntry &entry : table.Entries) {
        if (entry.File.isEmpty())
            break;
        if (!names_.contains(entry.File))
            names_.insert(entry.File, entry.Name);
    }
}

// Numeric mode sorts digit runs by value, so "2" comes before "10".
ItemOrder::ItemOrder() : collator_(QLocale(QLocale::Japanese, QLocale::Japan))
{
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    collator_.setNumericMode(true);
}

bool ItemOrder::operator()(const QString &a, const QString &b) const
{
    const int order = collator_.compare(a, b);
    // Strings equal under collation fall back to plain code-unit order, so only identical strings
    // compare equal.
    return order != 0 ? order < 0 : a < b;
}

void ItemOrder::sort(QStringList &names) const
{
    // One key per name instead of collating every pair afresh.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(names.size());
    for (const QString &name : std::as_const(names))
        keys.push_back(collator_.sortKey(name));
    // Indices are sorted against precomputed keys with the same tie-break as operator(); the names
    // are then rebuilt in that order.
    std::vector<qsizetype> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names[i]);
    names = std::move(sorted);
}

ItemList::ItemList(ItemListHost &host)
    : host_(host), remembered_(std::make_unique<std::array<QString, kMaxRemembered>>())
{
}

void ItemList::walkFolder(const QString &root, const QString &folderName, const ExplanationFileIndex &index,
                          bool fromProgramFolder, int &count)
{
    if (root.isEmpty())
        return;
    // The folder name is matched ignoring case; a missing folder or a plain file adds nothing.
    const QString folder = findEntryIgnoringCase(root, folderName);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QDirIterator it(folder, {u"*.rtf"_s}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        // The name the index gives for the file name is what gets filtered and listed.
        const std::optional<QString> entry = itemEntryFor(index.nameOf(it.fileName()));
        if (entry) {
            // Program-folder entries are always listed and remembered. Content entries are listed
            // only when CheckSameFile does not find them among those.
            if (fromProgramFolder) {
                entries_.append(*entry);
                (*remembered_)[rememberedCount_++] = *entry;
            } else if (!CheckSameFile(*entry)) {
                entries_.append(*entry);
            }
            ++count;
        }
        // count is shared by both walks through the reference.
        if (count > kCountLimit)
            break;
    }
}

ItemListBuild ItemList::Build(Storage &storage, const ExplanationNameTable &names)
{
    entries_.clear();
    // CheckSameFile stops at the first empty slot, so clearing the used slots keeps names from an
    // earlier build from matching.
    for (int i = 0; i < rememberedCount_; ++i)
        (*remembered_)[i].clear();
    rememberedCount_ = 0;

    const ExplanationFileIndex index(names);
    int count = 0;
    walkFolder(storage.state().ProgramFolder, kProgramDocumentFolder, index, true, count);

    // A missing media configuration has said so already.
    if (storage.RescanMedia() == StepResult::EndProgram)
        return ItemListBuild::EndProgram;
    // The label is checked after the rescan, because the rescan may change the state read here.
    if (!IsContentLabel(storage.state().ContentLabel)) {
        storage.services().dialogs->logFailure(u"course disc"_s, u"gone while the item list was being built"_s);
        storage.services().dialogs->message(QString::fromUtf16(kWrongDisc));
        return ItemListBuild::EndProgram;
    }
    walkFolder(storage.state().ContentRoot, kContentDocumentFolder, index, false, count);

    ItemOrder().sort(entries_);
    itemCount_ = int(entries_.size());
    // A fresh build starts with nothing selected.
    state_.ListIndex = -1;
    return ItemListBuild::Built;
}

QString ItemList::selectedText() const
{
    return state_.ListIndex >= 0 && state_.ListIndex < entries_.size() ? entries_[state_.ListIndex] : QString();
}

// Looks through the slots in fill order and stops at the first empty one.
bool ItemList::CheckSameFile(const QString &Fa) const
{
    for (int i = 0; i < kMaxRemembered; ++i) {
        const QString &name = (*remembered_)[i];
        if (name == Fa)
            return true;
        if (name.isEmpty())
            return false;
    }
    return false;
}

void ItemList::select(int index)
{
    // An empty list has no entry to select.
    state_.ListIndex = index >= 0 && index < entries_.size() ? index : -1;
}

void ItemList::setText1(const QString &text)
{
    state_.kensa2.Text1 = text;
    // Text1_Change copies the text into SearchText as well, so setting the box also sets the
    // search text.
    Text1_Change(text);
}

void ItemList::Text1_Change(const QString &text)
{
    state_.kensa2.Text1 = text;
    state_.SearchText = text;
}

void ItemList::Kensa2_Load()
{
    setText1({});
    state_.kensa2.Command2Caption = QString::fromUtf16(kSearchStart);
}

void ItemList::ListOpened()
{
    state_.kenSa.Command1_1 = kGrey;
    state_.kenSa.Command1_0 = kGrey;
    state_.kenSa.Command2 = kGrey;
    // select(0) leaves ListIndex at -1 on an empty list.
    select(0);
}

void ItemList::FileLoad()
{
    // Nothing is selected only in an empty list: nothing to open.
    if (state_.ListIndex < 0)
        return;
    const QString name = selectedText() + kDocumentSuffix;
    const BusyPointer busy;
    host_.letPendingEventsRun();
    host_.ShowExplanation(name);
}

void ItemList::Command2_Release()
{
    state_.kenSa.Command2 = kLightYellow;
    host_.letPendingEventsRun();
    QStringList lines;
    lines.reserve(itemCount_);
    // Each row is selected in turn to read its text; afterwards the selection goes back to the
    // first row.
    for (int i = 0; i < itemCount_; ++i) {
        select(i);
        lines.append(selectedText());
    }
    // An empty list gives no empty page.
    if (!lines.isEmpty())
        host_.printLines(lines);
    select(0);
    state_.kenSa.Command2 = kGrey;
    host_.letPendingEventsRun();
}

void ItemList::Command1_1_Release()
{
    state_.kenSa.Command1_1 = kLightYellow;
    state_.kenSa.Command1_0 = kGrey;
    host_.showKensa2();
    host_.focusText1();
    setText1({});
    auto &k = state_.kensa2;
    k.Command4 = k.Command1 = k.Command2 = k.Command3 = k.Command5 = k.Command6_0 = k.Command6_1 = kGrey;
    host_.letPendingEventsRun();
}

void ItemList::Command1_0_Release()
{
    state_.kenSa.Command1_0 = kLightYellow;
    state_.kenSa.Command1_1 = kGrey;
    host_.focusList1();
    host_.hideKenSa();
    host_.hideKensa2();
    host_.letPendingEventsRun();
}

void ItemList::Kensa2_GotFocus()
{
    host_.focusText1();
    if (!state_.SearchText.isEmpty())
        setText1(state_.SearchText);
}

void ItemList::Text1_Enter()
{
    auto &k = state_.kensa2;
    k.Command2 = kLightYellow;
    k.Command1 = k.Command3 = kGrey;
    host_.letPendingEventsRun();
    // RestartPending, set by Command3, makes Enter search from the top; otherwise the search goes
    // on from the current selection.
    if (state_.RestartPending) {
        Command1_Click();
        host_.focusCommand2();
    } else {
        host_.focusCommand2();
        Command2_Click();
    }
}

void ItemList::Command1_MouseDown()
{
    auto &k = state_.kensa2;
    k.Command1 = kLightYellow;
    k.Command2 = k.Command3 = kGrey;
}

void ItemList::Command1_MouseUp()
{
    auto &k = state_.kensa2;
    k.Command2 = kLightYellow;
    k.Command1 = k.Command3 = kGrey;
}

void ItemList::Command1_Click()
{
    select(0);
    state_.kensa2.Command2Caption = QString::fromUtf16(kSearchContinue);
    host_.letPendingEventsRun();
    // With empty search text nothing is searched; the focus only goes back to the box.
    if (!state_.SearchText.isEmpty())
        sMojiKensa(state_.SearchText, itemCount_);
    else
        host_.focusText1();
    state_.kensa2.Command5 = kGrey;
    host_.letPendingEventsRun();
    state_.RestartPending = false;
    host_.focusCommand2();
}

void ItemList::Command2_Click()
{
    auto &k = state_.kensa2;
    k.Command5 = kGrey;
    k.Command2 = kLightYellow;
    k.Command1 = k.Command3 = kGrey;
    host_.letPendingEventsRun();
    k.Command2Caption = QString::fromUtf16(kSearchContinue);
    if (!state_.SearchText.isEmpty())
        sMojiKensaZ(state_.SearchText, itemCount_);
    else
        host_.focusText1();
    state_.RestartPending = false;
}

void ItemList::Command3_Release()
{
    auto &k = state_.kensa2;
    setText1({});
    host_.focusText1();
    k.Command4 = k.Command5 = k.Command6_0 = k.Command6_1 = kGrey;
    host_.letPendingEventsRun();
    state_.RestartPending = true;
    k.Command3 = kLightYellow;
    k.Command1 = k.Command2 = kGrey;
    select(0);
    k.Command2Caption = QString::fromUtf16(kSearchStart);
}

void ItemList::Command4_Click()
{
    host_.hideKensa2();
}

void ItemList::Command5_Click()
{
    const QString text = selectedText();
    if (text.isEmpty()) {
        host_.focusText1();
        return;
    }
    host_.ShowExplanation(text + kDocumentSuffix);
    state_.kensa2.Command5 = kLightYellow;
}

void ItemList::Command6_Click(int index)
{
    if (index == 0)
        Command5_Click();
}

// Stops at the first entry that contains the text. The last entry always marks the end of the
// search and is selected, hit or not. Example: entries あ, い, う with い from 0: あ misses, い hits and
// is selected. With x from 2: う is last, is selected, and the caption says 終了.
void ItemList::searchFrom(int first, const QString &kensakuMoji, int ListMax, AtLastEntry atLast)
{
    auto &k = state_.kensa2;
    for (int i = first; i < ListMax; ++i) {
        // A plain case-sensitive substring test.
        const bool hit = entries_[i].contains(kensakuMoji);
        if (i < ListMax - 1) {
            k.Command4 = k.Command6_1 = k.Command6_0 = kGrey;
        } else {
            k.Command4 = k.Command6_1 = kLightYellow;
            k.Command6_0 = kGrey;
            k.Command2Caption = QString::fromUtf16(kSearchEnd);
            if (atLast == AtLastEntry::GreyCommand2)
                k.Command2 = kGrey;
            select(i);
            state_.kenSa.List1Background = kListWhite;
        }
        host_.letPendingEventsRun();
        if (hit) {
            k.Command6_0 = kLightYellow;
            k.Command6_1 = kGrey;
            select(i);
            host_.letPendingEventsRun();
            break;
        }
        if (i < ListMax - 1) {
            k.Command6_0 = k.Command6_1 = kGrey;
            host_.letPendingEventsRun();
        }
    }
}

void ItemList::sMojiKensa(const QString &kensakuMoji, int ListMax)
{
    // Callers pass itemCount_; it is capped at the list's real size.
    ListMax = std::min(ListMax, int(entries_.size()));
    // An empty list: nothing to search, nothing to say.
    if (ListMax <= 0)
        return;
    const BusyPointer busy;
    state_.kenSa.List1Background = kGrey;
    searchFrom(0, kensakuMoji, ListMax, AtLastEntry::KeepCommand2);
    state_.kenSa.List1Background = kListWhite;
}

void ItemList::sMojiKensaZ(const QString &kensakuMoji, int ListMax)
{
    ListMax = std::min(ListMax, int(entries_.size()));
    if (ListMax <= 0)
        return;
    // a is -1 when nothing is selected, so the search starts at entry 0.
    const int a = state_.ListIndex;
    const BusyPointer busy;
    state_.kenSa.List1Background = kGrey;
    // At the last entry there is nothing after it: the end state is shown and the selection stays.
    if (a < ListMax - 1) {
        searchFrom(a + 1, kensakuMoji, ListMax, AtLastEntry::GreyCommand2);
        state_.kenSa.List1Background = kListWhite;
        return;
    }
    auto &k = state_.kensa2;
    k.Command4 = k.Command6_1 = kLightYellow;
    k.Command6_0 = kGrey;
    k.Command2 = kGrey;
    k.Command2Caption = QString::fromUtf16(kSearchEnd);
    state_.kenSa.List1Background = kListWhite;
    select(a);
}

} // namespace tesmal
