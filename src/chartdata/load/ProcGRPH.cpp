// The chart and scan openers.
#include "load/ProcGRPH.h"

#include "windows/FormHelpers.h"

namespace zano {

// The table is a function-local static, built at the first call, so a creator can be registered
// even during the initialisation of other statics. The reference returned is to the one table both
// openers read.
ChartCreatorTable& ChartCreators() {
  static ChartCreatorTable table;
  return table;
}

void ResetChartCreators() { ChartCreators() = ChartCreatorTable(); }

QWidget* GrphShow(int level, int span, const std::string& codes, int host, int rec, int date, int tuki, int choice,
                  const PositionRecord& position) {
  const GrphCreator& create = ChartCreators().Grph;
  // An empty std::function throws when it is called, so the test has to come first.
  if (!create) {
    NotAvailable("チャート");
    return nullptr;
  }
  return create(GrphOpenArgs{level, span, codes, host, rec, date, tuki, choice, position});
}

QWidget* SortShow(int level, int span, const std::string& codes, int rec, int date, int tuki, int choice,
                  const PositionRecord& /*position*/) {
  const SortCreator& create = ChartCreators().Sort;
  if (!create) {
    NotAvailable("指数");
    return nullptr;
  }
  // SortOpenArgs has no field for the position, so it goes no further than this call.
  return create(SortOpenArgs{level, span, codes, rec, date, tuki, choice});
}

// Mode 1 captions the product menu "ﾁｬｰﾄ(&C)", mode 6 "指数(&N)".
void GrphMenuList() { MenuListSet(1); }
void SortMenuList() { MenuListSet(6); }

void ChartDataOpenersInstall() {
  Openers().ChartData.GrphShow = &GrphShow;
  Openers().ChartData.SortShow = &SortShow;
}

}  // namespace zano
