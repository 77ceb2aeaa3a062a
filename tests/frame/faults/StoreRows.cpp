// The table's rows for the market-data store: the master editor, the menu editor, the
// host-log additions and settings pages, conversion, entry, maintenance.
#include "FaultTable.h"

#include "Cp932.h"
#include "Picture.h"
#include "master/ProcRATE.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <filesystem>

namespace zano::test {

using namespace zano::literals;

namespace {

// The sample store with the message files and the output templates the master editor
// writes through.
void MasterStore(FaultRun& run) {
  run.store().writeSampleStore();
  std::string take;
  for (int i = 1; i <= 8; ++i) {
    const std::string t = "%CONV%RATE" + std::to_string(i) + ".TXT";
    take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
  }
  run.store().write("DATA\\TAKE0000.DEF", take);
  std::filesystem::create_directories(run.root() / "CONV");
  CodeTableLoad(false);
}

struct RateEditor {
  Picture fun{560, 14}, msg{560, 14};
  CellScreen funCells{fun}, msgCells{msg};
  ProcRATE model{funCells, msgCells};
};

}  // namespace

std::vector<FaultAction> StoreFaultRows() {
  std::vector<FaultAction> rows;
  rows.push_back({"MasterEditorSave", MasterStore,
                  [](FaultRun& run) {
                    auto e = std::make_shared<RateEditor>();
                    ProcRATE& m = e->model;
                    m.Load("", sample::kGold, sample::kDate);
                    m.RateGot();
                    m.form.name = "金標準"_sj;
                    m.form.margin.rows[3].amount = "310000";  // 2504 gets a row of its own
                    m.form.rows[0].end = "250424";
                    m.Edited();
                    run.held = e;
                  },
                  [](FaultRun& run) { std::static_pointer_cast<RateEditor>(run.held)->model.Save(); }});
  return rows;
}

}  // namespace zano::test
