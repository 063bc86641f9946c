#pragma once

#include <QString>

#include <array>

namespace tesmal {

// Folder names of the layout, as the installation and the learner's store
// spell them.
inline constexpr char16_t kDataFolderName[] = u"data";
inline constexpr char16_t kAnswerFolderName[] = u"kaitou";
inline constexpr char16_t kWorkFolderName[] = u"QELTemp";
inline constexpr char16_t kVersionFolderName[] = u"Version";

// Where the running program finds its content and keeps the learner's work.
// Settled once at start-up; changes afterwards only through a media rescan.
// Paths are held without a trailing separator.
struct StorageState
{
    QString ProgramFolder;
    QString ContentRoot;
    QString ContentLabel;
    QString UserDataRoot;
    QString LearnerRoot;
    QString DataDiskLabel;
    QString LearnerNumber;
    QString MediaMode;
};

// One record of the explanation name table: the name an explanation is asked
// for by, and the document file that holds it.
struct ExplanationNameEntry
{
    QString Name;
    QString File;
};

// Entries 0..3000; look-ups end at the first entry whose name is empty.
struct ExplanationNameTable
{
    static constexpr int kCapacity = 3001;
    std::array<ExplanationNameEntry, kCapacity> Entries;
};

} // namespace tesmal
