#pragma once
// The market-news list and item windows' logic: the list of one news code read over twelve
// months back from a date (newest first, at most MaxInfo items), the choice of items, their
// deletion and exchange, the news codes the list steps through, the output of the chosen
// items and the texts of the item window.
#include <functional>
#include <string>
#include <vector>

namespace zano {

// Entries 1 .. this many of the item window's keys and marks take part.
inline constexpr int kInfoLineItems = 200;

struct InfoList {
  int level = 0;             // the window's rights level
  std::string openers;       // the opener codes, four characters each
  int listDate = 0;          // yyyymmdd
  std::string openerCode;    // the opener code now chosen
  std::string shownCode;     // the code listed: the opener code or one of its related codes
  int record = 0;            // the shown code's product record (0 unknown)
  std::string name;          // the shown code's 24-character name, blank when unknown
  std::string openerName;    // the opener code's name
  std::vector<std::string> related;  // the opener code, then its related news codes
  int relatedAt = 0;         // the place of the shown code in `related`
  std::string heading;       // LabelHead

  std::vector<std::string> keys;   // Indx1: item keys, descending
  std::vector<std::string> lines;  // Info1: "yymmdd" + two blanks + headline (the date alone until loaded)
  std::vector<int> marks;          // per position: the order it was chosen in, 0 not chosen
  int chosen = 0;
  int processed = 0;               // rows whose headline has been looked at
  std::string unlisted;            // a month folder of the code that could not be listed
};

// Sets up the list for opener codes and a date: the first code current and shown, its
// related codes, the heading.
void InfoListOpen(InfoList& list, int level, const std::string& openers, int date);

// Places an item: before the first smaller key, the last item dropping out when the list
// holds `max` already; a key smaller than all of a full list is not placed.
void InfoPlace(InfoList& list, const std::string& key, const std::string& line, int max);

struct InfoReadHooks {
  // Called before each month (events run there); true stops the reading.
  std::function<bool()> Stopped;
  // The number of items placed so far.
  std::function<void(int n)> Progress;
};
// Reads the shown code's items: the list date's month up to that day, then eleven earlier
// months, until `max` items; a month with a database lists its items, else its text files
// (named yyyymmdd.nnn, not after the list date). The first item becomes current and
// chosen. False when the reading was stopped.
bool InfoListRead(InfoList& list, int max, const InfoReadHooks& hooks = {});

// Loads the headlines of the text items at rows processed .. `lastRow` (0-based).
void InfoHeadlines(InfoList& list, int lastRow);

// Records the choice from the positions selected now (0-based): newly selected ones get
// the next orders, unselected ones leave it, the rest keep their relative order.
void InfoChoose(InfoList& list, const std::vector<int>& selected);
// The chosen positions in list order; `current` (0-based, -1 none) when none is chosen.
std::vector<int> InfoChosen(const InfoList& list, int current);

// F3 after the confirmation: deletes the chosen items' text files and takes them out of
// the list. Returns how many left. An item whose file could not be deleted stays in the
// list, unchosen; `kept`, when given, gets how many did.
int InfoDelete(InfoList& list, int* kept = nullptr);

// F5: 0 swapped; 49 not exactly two chosen; 50 not of one day; 51 one of them is no text
// file; 52 a rename failed (everything left as it was).
int InfoSwap(InfoList& list);

// Left (step +1, Shift -1) through the opener codes and Right through the related codes,
// wrapping round; false when the code reached is unknown (nothing changes).
bool InfoOpenerStep(InfoList& list, int step);
bool InfoRelatedStep(InfoList& list, int step);

// The output of F6 and F7: each chosen item (list order), or the current one, as the item
// reader lays it out.
std::vector<std::string> InfoOutputLines(const InfoList& list, int current);

// The item window's text: the items of entries 1 .. 200 in the order chosen (mark 0 of
// `marks` their number); with none chosen the item of entry 0.
std::vector<std::string> InfoLineTexts(const std::string& code, const std::vector<std::string>& keys,
                                       const std::vector<int>& marks);

// The arguments the list window passes its item window: keys and marks of entries 0 .. 200.
struct InfoLineArgs {
  int level = 0;
  int record = 0;
  int date = 0;
  std::vector<std::string> keys;
  std::vector<int> marks;
  std::string path;
};
InfoLineArgs InfoLineArgsOf(const InfoList& list, const std::string& path);

// The product code of a product record's key (its last four characters, trailing blanks cut)
// and the label (its first four).
std::string InfoCodeOf(int record);
std::string InfoLabelOf(int record);

}  // namespace zano
