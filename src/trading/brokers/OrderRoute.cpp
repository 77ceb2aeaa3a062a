/*
 * Chooses an account's order route from its order link first, and looks at the web address only
 * when that link is blank.
 */
#include "brokers/OrderRoute.h"

#include "Cp932.h"
#include "program/ConvRec.h"
#include "program/FrameState.h"
#include "text/ByteStrings.h"

namespace zano {

using namespace zano::literals;

namespace {

bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string OrderRoute(const DataRec& rec, const AddrRec& addr, std::string* why) {
  std::string missing;
  std::string route;
  if (!Blank(rec.orderLink)) {
    // A filled link that reads as 0 stands for the telephone, and either number will do; another
    // value is the host's record number.
    const int host = FieldNumber(rec.orderLink);
    if (host != 0) {
      const ConvRec h = ConvRecParse(ConvRecRead(ZanoFrame(), host));
      if (!Blank(h.phone))
        route = RightTrim(h.name) + "で注文"_sj;
      else
        missing = "ホスト「"_sj + RightTrim(h.name) + "」には電話番号がないため、この発注経路はﾎｰﾑﾄﾚｰﾄﾞのメニューに出ません。"
                  "ホストの電話番号を設定するか、ほかの経路を選んでください。"_sj;
    } else if (!Blank(rec.tel1) || !Blank(rec.tel2)) {
      route = "電話で注文"_sj;
    } else {
      missing = "電話番号がないため、電話での発注はﾎｰﾑﾄﾚｰﾄﾞのメニューに出ません。"_sj;
    }
  } else if (!Blank(addr.orderAddress)) {
    route = "httpで注文"_sj;
  }
  // Written on success too, so a caller's earlier text is cleared.
  if (why) *why = missing;
  return route;
}

}  // namespace zano
