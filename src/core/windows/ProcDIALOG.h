#pragma once
// The shared file dialogs: opening files (conversion input, text files, programs) from a
// folder kept in PATH0000.DEF and expanded for a date, and choosing a folder.
//
// The dialogs themselves are Qt's, run through runDialog() so that tests can answer
// them. Names going in and out are system names (CP932, "\" separators); a chosen file
// or folder comes back as its full name.
#include "RecordLayout.h"

#include <string>
#include <vector>

class QFileDialog;
class QWidget;

namespace zano {

// ---- PATH0000.DEF ------------------------------------------------------------------------
// DataDir + "PATH0000.DEF", an initial file the program never writes: 208-byte records of
// blank-padded templates (with the tokens of PathExpand), CR LF at the end.
namespace pathrec {
constexpr int kLength = 208;
constexpr int kConv = 0, kConvLen = 76;     // mode 0: conversion input
constexpr int kText1 = 110, kText1Len = 48;  // mode 1: text files
constexpr int kText2 = 158, kText2Len = 48;  // mode 2: text files
}  // namespace pathrec

// The record's fields: the three templates as text, the bytes between the first and the
// second a run of text no reader takes, and CR LF.
const RecordKind& PathRecKind();

struct PathRec {
  std::string conv, text1, text2;  // the raw fields, trailing blanks included
};
// Reads record `record`; false (and three blank fields) when it cannot be read. A damaged
// file (not whole records, or one that is no CR LF line) is told once and read as none.
bool PathRecRead(int record, PathRec& rec);
// The mode-0 field of every record without trailing blanks, in record order; empty
// when the file is missing, unreadable or damaged.
std::vector<std::string> PathConvAll();

// ---- The open-file dialog ----------------------------------------------------------------

enum FileDialogMode {
  FileModeConv = 0,   // conversion input
  FileModeText1 = 1,  // text files
  FileModeText2 = 2,  // text files
  FileModeExe = 3,    // programs
};

// Everything the dialog is set up with. `filter` is pairs of description and patterns,
// all "|"-separated; `filterIndex` counts from 1.
struct FileOpenSetup {
  std::string name;  // the initial file name, expanded for the date
  std::string filter;
  int filterIndex = 1;
  std::string defaultExt;
  // Hide read-only, keep the current folder, several files, file must exist,
  // share-aware, explorer style, long names.
  int flags = 2642444;
};

// The set-up of FileOpenDialog: the initial name of the mode from record `record`
// (0: ConvDir is the mode-0 template; mode 3: "*.exe", or the caller's `text` with
// record 0), trailing blanks removed, ConvDir when empty, "*.*" after a final "\",
// expanded by PathExpand for `date`.
FileOpenSetup FileOpenPrepare(int mode, int record, int date, const std::string& text);

// The dialog's answer as one text: a single full name as it stands; for several files
// the folder (without a closing "\") and each file name, separated by NUL characters.
// Empty for no names.
std::string FileOpenJoin(const std::vector<std::string>& fullNames);

// Shows the open-file dialog with the main frame disabled. 1 and the chosen name(s) in
// `text` (FileOpenJoin), or 0 and an empty `text` when the user cancels.
int FileOpenDialog(int mode, int record, int date, std::string& text);

// The folder chooser owned by `owner`: 1 and the chosen folder with a closing "\" in
// `text`, or 0 (`text` unchanged) when cancelled.
int FolderBrowse(std::string& text, QWidget* owner);

// Qt's own file dialog made to speak Japanese throughout: its file list shows a folder's
// kind and every date (which Qt writes in the system's locale, English on most systems)
// in Japanese, as "2024/06/10 14:05". Every file dialog of the program goes through it.
void JapaneseFileList(QFileDialog& dialog);

// The program chooser of the product menu: FileOpenDialog in mode 3 with that record.
// The choice is not used; returns 0.
int ExeDialog(int record, int date);

}  // namespace zano
