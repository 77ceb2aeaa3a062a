#pragma once
// The environment: the data folders every part of the program builds its file names
// from, and the routines that turn a product code or a template into such a name.
//
// Folder values are system names (CP932, "\" separators, a trailing "\"); relative
// ones are relative to the program folder, which is the current folder while the
// program runs.
#include <string>
#include <vector>

namespace zano {

struct Environment {
  std::string AutoDir = "AUTO\\";
  std::string DataDir = "DATA\\";
  std::string HostDir = "HOST\\DATA\\";
  std::string ConvDir = "CONV\\";
  std::string TermDir = "TERM\\";
  std::string CorpDir = "HOST\\CORP\\";
  std::string InfoDir = "HOST\\INFO\\";
  std::string MenuDir = "DATA\\";
  std::string CdRoot;  // the data CD's root with a trailing "\", or empty without one
};

// The program's one environment.
Environment& Env();
// Back to the defaults (a new start, or a test's fresh program folder).
void ResetEnvironment();

// A product code that may become part of a file name: four ASCII letters or digits
// (commodity codes such as "PP11", stock codes "1301", stock groups "1XXX"). Codes
// come from files and downloads, so every path builder below refuses anything else
// ("\", "/", ":", ".", wildcards, control bytes, double-byte text): no code can
// reach outside its data folder.
bool IsPlainCode(const std::string& code);

// The local and data-CD folders of a product's price files. Returns the number of
// leading date digits of its price-file names: 6 (yyyymm) for a commodity, 4 (yyyy)
// for a stock or stock group, whose "folder" ends in the code itself so that the
// year and ".DBF" are appended directly. The CD folder is empty without a data CD.
// A code that is not plain gives 0 and two empty folders.
int DataPath(const std::string& code, std::string& local, std::string& cd);

// Creates the product's local data folder when it is missing. Returns 0, or 2 when
// the code is not plain (nothing is created). A failing creation is left for the
// later file open to report.
int DataDirMake(const std::string& code);

// Expands the date tokens ("yyyy" or "yy", "mm", "dd", each its first occurrence)
// and then the folder tokens ("%DATA%", "%HOST%", "%TERM%", "%CORP%" the first,
// "%CONV%" and "%INFO%" every occurrence) of a template for date (yyyymmdd).
std::string PathExpand(int date, const std::string& templ);

// Output file-name templates, DataDir + "TAKE0000.DEF": one 78-byte record per
// window kind (1 manual entry, 2 market sheet, 3 market news, 5 open positions,
// 6 closed positions, 7 account book, 8 commodity master, 9 indicator scan,
// 11 option board), a 76-character template and CR LF.
constexpr int kTakeRecLen = 78;
constexpr int kTakeTemplateLen = 76;
// The template of one window kind without trailing blanks; empty when the file or
// the record is missing.
std::string TakeRead(int kind);
// Every record's template without trailing blanks, in record order.
std::vector<std::string> TakeAll();

}  // namespace zano
