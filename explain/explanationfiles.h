#pragma once

#include "shell/storagestate.h"

#include <QString>
#include <QStringList>

namespace tesmal {

class Dialogs;

// The document file of the first entry named `name`; empty when the walk
// meets an entry without a name first, or runs past the last entry.
QString LookUpExplanationFile(const ExplanationNameTable &table, QStringView name);

// The name of the first entry whose file is `file`; empty when the walk meets
// an entry without a file first, or runs past the last entry.
QString LookUpExplanationName(const ExplanationNameTable &table, QStringView file);

// Whether a file name from the table names a file inside the document
// folder: no folder part, no "." or "..", nothing a file name cannot hold.
bool isPlainDocumentName(QStringView file);

// The entry `name` of `folder`: the exact name when it exists, otherwise the
// first entry whose name differs only in letter case (content may come from
// media written on another system). Empty when there is none.
QString findEntryIgnoringCase(const QString &folder, const QString &name);

// The document `file` in the document folder of the program ("Qelfile"),
// else in that of the content root ("QELFILE", any case). Empty when it is
// in neither or when `file` is not a plain name.
QString locateExplanationDocument(const StorageState &state, const QString &file);

// The documents the program folder's name table names that are in neither
// document folder of `state`; empty also when the table cannot be read.
QStringList missingExplanationDocuments(const StorageState &state);

// The full path of the explanation `name`; empty after the not-included
// notice when the table does not hold it or its document is missing.
QString ResolveExplanationPath(const StorageState &state, const ExplanationNameTable &table,
                               Dialogs &dialogs, const QString &name);

} // namespace tesmal
