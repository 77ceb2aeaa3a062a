#pragma once
// The product list of a broker account as the dialog FormCodeInit edits it: the
// account's list (left) and the products of the folder's initial list it lacks (right),
// each line a product's label, name and ministry, with the moves between and within
// them and the save. Record 0 edits the initial list itself.
//
// Texts are CP932.
#include <string>
#include <vector>

namespace zano {

// The dialog's line of a product: label (4), two blanks, name (24), two blanks and
// "通産", "農水" or "大蔵" by its class; empty for a code the product table does not know.
std::string CodeInitLine(const std::string& code);

class CodeInit {
 public:
  CodeInit(std::string folder, int account);

  // The opening: the lists from the files; an account without its own list opens on the
  // initial list with `useInitial` ticked; record 0 always uses it.
  void Load();
  // The lists again for the state of `useInitial`. `unread` tells whether a list's file
  // is there but could not be read: the lists then lack it.
  void Read();
  // Writes the left list (see CodeListWrite); disables saving. False when nothing was
  // written: a list could not be read (`unread`), or the write failed.
  bool Write();

  // The code box: the product's label and name, the line it selects (list 1 or 2, -1 for
  // none) and whether "新商品" is enabled.
  struct Typed {
    std::string label, name;
    int list = 0;  // 1 or 2; 0 when neither list holds it
    int row = -1;
    bool newEnabled = false;
  };
  Typed Type(const std::string& text);
  // "新商品": the product of the code box to the left list.
  void New(const std::string& text);
  // The moves: up, down, the marked lines of the right list to the left, and back.
  void Up();
  void Down();
  void Add();
  void Remove();

  std::string folder;
  int account = 0;
  bool useInitial = false;
  bool dirty = false;
  bool unread = false;
  std::vector<std::string> list1, list2;  // the lines
  std::vector<bool> marks1, marks2;
};

}  // namespace zano
