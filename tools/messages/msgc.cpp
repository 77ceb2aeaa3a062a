// msgc: compiles a message table into its message file.
//
//     msgc TABLE OUTPUT
//
// The kind of table (CHK, MSG or FUN) is the stem of TABLE's file name. On any fault the
// output is left as it was and every faulty line is reported as "TABLE:line: what".
#include "AtomicFile.h"
#include "MessageCompiler.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool readAll(const std::filesystem::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: msgc TABLE OUTPUT\n"
                         "  TABLE is CHK.txt, MSG.txt or FUN.txt (the stem names the kind)\n");
    return 2;
  }
  const std::filesystem::path table = argv[1];
  const std::filesystem::path output = argv[2];

  zano::msgc::TableKind kind;
  if (!zano::msgc::tableKindOf(table, kind)) {
    std::fprintf(stderr, "msgc: %s: the file name must be CHK, MSG or FUN with any extension\n",
                 table.string().c_str());
    return 2;
  }
  std::string source;
  if (!readAll(table, source)) {
    std::fprintf(stderr, "msgc: %s: cannot be read\n", table.string().c_str());
    return 1;
  }
  const zano::msgc::CompileResult result =
      zano::msgc::compileTable(kind, source, table.filename().string());
  if (!result.ok) {
    std::fputs(result.error.c_str(), stderr);
    return 1;
  }
  if (!zano::replaceFile(output, result.bytes)) {
    std::fprintf(stderr, "msgc: %s: cannot be written\n", output.string().c_str());
    return 1;
  }
  return 0;
}
