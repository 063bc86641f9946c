#pragma once

#include "base/formkit.h"
#include "shell/storagestate.h"

#include <QCollator>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace tesmal {

class Storage;

// Whether an explanation name may be listed: not one of the problem-page,
// key or answer documents, which begin with "F", "K", "k", "[", "［" or
// "解答". Compared exactly, so "f…" passes.
bool PassesItemFilter(QStringView name);

// The list entry for an explanation name: the part before the first ".rtf";
// none when the name fails the filter or holds no ".rtf".
std::optional<QString> itemEntryFor(QStringView name);

// The explanation name table looked up by document file, the first record
// of each file winning and the look-up ending at the first record without a
// file, as LookUpExplanationName walks it, but without a walk per document.
class ExplanationFileIndex
{
public:
    explicit ExplanationFileIndex(const ExplanationNameTable &table);
    QString nameOf(const QString &file) const { return names_.value(file); }

private:
    QHash<QString, QString> names_;
};

// The order of the list: Japanese collation, so that hiragana and katakana
// of one sound stand together in kana order and kanji follow the kana in
// the order of Japanese dictionaries; runs of digits compare by value
// (説明補２ before 説明補１０). Names that collate alike keep a fixed order.
class ItemOrder
{
public:
    ItemOrder();
    bool operator()(const QString &a, const QString &b) const;
    // Sorts `names` in this order.
    void sort(QStringList &names) const;

private:
    QCollator collator_;
};

// List1's background between searches; grey while one runs.
inline constexpr QRgb kListWhite = 0xFFFFFF;

// Everything the two item-list windows show, kept here so that the steps
// can be followed and tested without windows.
struct ItemListState
{
    // KenSa
    struct
    {
        QRgb Command1_0 = kGrey; // "リスト終了"
        QRgb Command1_1 = kGrey; // "検索"
        QRgb Command2 = kGrey;   // "印刷"
        QRgb List1Background = kListWhite;
    } kenSa;
    // Kensa2
    struct
    {
        QRgb Command1 = kGrey;
        QRgb Command2 = kGrey;
        QRgb Command3 = kGrey;
        QRgb Command4 = kGrey;
        QRgb Command5 = kGrey;
        QRgb Command6_0 = kGrey;
        QRgb Command6_1 = kGrey;
        QString Command2Caption;
        QString Text1;
    } kensa2;
    // The selected entry of List1; -1 when none.
    int ListIndex = -1;
    QString SearchText;
    bool RestartPending = false;
};

// What the steps ask of the windows. Each "if visible" of the focus moves is
// the windows' to judge.
class ItemListHost
{
public:
    virtual ~ItemListHost() = default;
    // Shows the state and lets waiting window events run.
    virtual void letPendingEventsRun() = 0;
    virtual void focusText1() = 0;
    virtual void focusCommand2() = 0;
    virtual void focusList1() = 0;
    virtual void showKensa2() = 0;
    virtual void hideKensa2() = 0;
    virtual void hideKenSa() = 0;
    virtual void ShowExplanation(const QString &name) = 0;
    // Prints one line per text on the current printer and ends the job.
    virtual void printLines(const QStringList &lines) = 0;
};

// How building the list ended.
enum class ItemListBuild {
    Built,
    // No accepted content volume (its message has been shown), or the media
    // configuration is gone: the program ends at once.
    EndProgram,
};

// The item list and its text search: the entries of List1, the names taken
// from the program folder, and the steps of every button of KenSa and Kensa2.
class ItemList
{
public:
    static constexpr int kMaxRemembered = 3001;
    // The walks stop once more than this many entries passed the filter.
    static constexpr int kCountLimit = 3000;

    explicit ItemList(ItemListHost &host);

    // Fills the list from the document folders of the program folder and
    // the content root. `storage` is asked to find the media again between
    // the two; its state gives the folders.
    ItemListBuild Build(Storage &storage, const ExplanationNameTable &names);
    const QStringList &entries() const { return entries_; }
    int ItemCount() const { return itemCount_; }
    const ItemListState &state() const { return state_; }
    // Text of the selected entry; empty when none is selected.
    QString selectedText() const;

    bool CheckSameFile(const QString &Fa) const;

    // The learner selected an entry in List1.
    void select(int index);
    // The learner typed in Text1.
    void Text1_Change(const QString &text);

    // Kensa2 as it is loaded: Text1 empty, Command2 "検索（開始）".
    void Kensa2_Load();
    // OpenItemList after the windows have been made visible.
    void ListOpened();

    // KenSa
    void FileLoad();
    void Command1_1_Release(); // "検索"
    void Command1_0_Release(); // "リスト終了"
    void Command2_Release();   // "印刷"

    // Kensa2
    void Kensa2_GotFocus();
    void Text1_Enter();
    void Command1_MouseDown();
    void Command1_MouseUp();
    void Command1_Click(); // "最初から検索"
    void Command2_Click(); // "検索（開始）" / "（続行）" / "（終了）"
    void Command3_Release(); // "再文字入力"
    void Command4_Click(); // "検索終了"
    void Command5_Click(); // " 説　明 表　示"
    void Command6_Click(int index);

    void sMojiKensa(const QString &kensakuMoji, int ListMax);
    void sMojiKensaZ(const QString &kensakuMoji, int ListMax);

private:
    enum class AtLastEntry { KeepCommand2, GreyCommand2 };
    void walkFolder(const QString &root, const QString &folderName, const ExplanationFileIndex &index,
                    bool fromProgramFolder, int &count);
    void searchFrom(int first, const QString &kensakuMoji, int ListMax, AtLastEntry atLast);
    void setText1(const QString &text);

    ItemListHost &host_;
    QStringList entries_;
    int itemCount_ = 0;
    std::unique_ptr<std::array<QString, kMaxRemembered>> remembered_;
    int rememberedCount_ = 0;
    ItemListState state_;
};

} // namespace tesmal
