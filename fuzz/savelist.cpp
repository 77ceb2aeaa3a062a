// Save lists found on disk, as a set-up archive or a copied folder could leave them,
// finished over a program folder that holds links leading out: whatever a list says and
// wherever it stands, nothing outside the tree it may act in changes, and the list is
// either finished or set aside, never left for the next start to try again.
#include "FuzzSupport.h"
#include "SaveListTree.h"

using namespace zano;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ProgramFolder here;
  static const fuzz::SaveListTree tree(std::filesystem::current_path() / "savelist");
  fuzz::Input in(fuzz::Bytes(data, size));
  const std::string why = tree.run(in);
  if (!why.empty()) fuzz::Fail(why.c_str(), __FILE__, __LINE__);
  return 0;
}
