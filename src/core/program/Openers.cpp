/*
 * Fills the table of window openers that other layers call through, so a caller needs only a
 * slot's signature and not the window behind it. Built makes a complete table from three kinds of
 * slot: real dialogs, stubs that tell the user the function is not available, and silent ones.
 * Openers holds the one table from its first use and hands it out by reference, so a slot assigned
 * there is seen by every later caller. ResetOpeners puts a newly built table in its place, which
 * drops whatever was assigned before.
 */
#include "program/Openers.h"

#include "Seams.h"
#include "windows/FormDate.h"
#include "windows/FormInit.h"
#include "windows/ProcDIALOG.h"

#include <QString>

namespace zano {

void NotAvailable(const char* function) {
  tellUser(QStringLiteral("ザノ"), QStringLiteral("「%1」はまだ使用できません。").arg(QString::fromUtf8(function)),
           MbInformation);
}

void ShowFrame() {
  // The hook is empty until a frame sets it, and calling an empty std::function throws, hence the
  // test.
  if (Openers().Frame.ShowFrame) Openers().Frame.ShowFrame();
}

namespace {

// A slot whose window is not built yet: it says so and does nothing else.
template <typename R, typename... Args>
std::function<R(Args...)> Stub(const char* function) {
  // Only the pointer is captured, so `function` must outlive the slot; the string literals passed
  // in Built do. R() is the zero value: null for a window, 0 for an int, an empty string, and
  // nothing for void. Reference arguments are left as the caller had them.
  return [function](Args...) -> R {
    NotAvailable(function);
    return R();
  };
}

// A slot the frame calls by itself (at load, unload or on a timer), or one its
// subsystem specifies as doing nothing: silent, so a start never meets a message.
template <typename R, typename... Args>
std::function<R(Args...)> Quiet() {
  return [](Args...) -> R { return R(); };
}

// The Frame hooks are not set here and so stay empty.
OpenerTable Built() {
  OpenerTable t;

  t.Parts.MenuShow = Quiet<void>();
  t.Parts.HomeTradeMenu = Quiet<void>();
  // The stub's 0 tells the caller that the product menu is not off after the switch.
  t.Parts.HostDialog = Stub<int>("接続先の切替");
  t.Parts.HomeAutoMenu = Stub<void, const std::string&, int, int, int, int>("ホームトレード");

  t.Core.InitDialog = [] { return InitDialog(); };
  t.Core.DateDialog = [](int& date) { return DateDialog(date); };
  t.Core.FileOpenDialog = [](int mode, int record, int date, std::string& text) {
    return FileOpenDialog(mode, record, date, text);
  };
  t.Core.FormSeek = Stub<std::string, const std::string&, const std::string&, int>("商品の検索");
  t.Core.FormSeekCorp = Stub<void, const std::string&>("株式の検索");

  t.MarketData.RegsShow = Stub<QWidget*, int, const std::string&, int, int, int>("データ入力");
  t.MarketData.RateShow = Stub<QWidget*, const std::string&, int, int>("商品設定");
  t.MarketData.ConvShow = Stub<int, const std::string&, int, int, int, int>("データ変換");
  // The 0 returned reads as closed without OK, so the untouched range, files and exit flag are not
  // to be used.
  t.MarketData.ConvDateDialog = Stub<int, int, int, int&, int&, std::string&, int&>("ファイルのデータ変換");
  t.MarketData.ConvCorpDialog = Stub<int, int, int, int&, int&, std::string&, int&>("株式データの変換");
  t.MarketData.FormData = Stub<void>("データ出力");
  t.MarketData.FormFile = Stub<void>("データ保守");

  t.Trading.CalcShow = Stub<void, int, int, int>("取引");
  t.Trading.CalcModeShow = Stub<void, const std::string&, int, int, int>("取引先の設定");
  t.Trading.GoodShow =
      Stub<void, const std::string&, int, const std::vector<std::int16_t>&, int, int>("建玉");
  t.Trading.HistShow =
      Stub<void, const std::string&, int, const std::vector<std::int16_t>&, int, int, int>("決済");
  t.Trading.BookShow =
      Stub<void, const std::string&, int, const std::vector<std::int16_t>&, int, int>("出納帳");
  t.Trading.CodeInitShow = Stub<void, const std::string&, int>("取扱商品");

  // Callers get null here, as from the other window-returning stubs, and must test it before
  // keeping the window.
  t.ChartData.GrphShow =
      Stub<QWidget*, int, int, const std::string&, int, int, int, int, int, const PositionRecord&>("チャート");
  t.ChartData.SortShow =
      Stub<QWidget*, int, int, const std::string&, int, int, int, int, const PositionRecord&>("指数");
  t.ChartData.GrphStyleInit = Quiet<void>();

  t.Sheets.ListShow = Stub<QWidget*, int, const std::string&, int, int, int>("帳票");
  t.Sheets.ListLineShow = Stub<QWidget*, int, const std::string&, int, int, int, int, int>("限月一覧");
  t.Sheets.ContShow = Stub<void, int, int, int, int, int, int, int>("オプション");
  t.Sheets.ContLineShow =
      Stub<void, int, int, int, int, int, int, const std::vector<std::string>&, int>("オプション価格一覧");

  t.Comms.InfoShow = Stub<void, int, const std::string&, int>("市況");
  t.Comms.CallSetup =
      Stub<void, int, int, int, int, const std::string&, const std::string&, const std::string&>("通信");
  t.Comms.TermHttpShow = Stub<void, int, int>("データ取得");
  t.Comms.CallShow = Stub<int, const std::string&, const std::string&, const std::string&,
                          const std::string&, int, const std::string&, int>("通信");
  // The empty string returned reads as a cancelled selection.
  t.Comms.HostShow = Stub<std::string>("ホスト選択");
  // Until the downloads exist a refresh fails, so the chart keeps what it shows.
  t.Comms.GrphDownCode = [](DownView&, const std::string&) {
    NotAvailable("チャートサービス");
    // 2 means failed. A plain Stub would return 0, which means done, and the caller would take the
    // archives as fetched.
    return 2;
  };
  t.Comms.HttpRealShow = Stub<void>("相場速報");
  t.Comms.HttpGrphShow = Stub<void>("チャートサービス");
  t.Comms.HttpDataShow = Stub<void>("ザノサーバー");
  t.Comms.HttpPageShow = Stub<void>("取引所サーバー");
  t.Comms.HttpCorpShow = Stub<void>("その他サーバー");
  t.Comms.HttpTestShow = Stub<void>("ザノの更新");
  t.Comms.MailShow = Stub<void>("作者とのメール");
  t.Comms.BbsAccess = Quiet<void, int, int>();
  t.Comms.ModemSetup = Quiet<int, int>();
  t.Comms.TermLogShow = Quiet<void, int, int, int, const std::string&>();
  t.Comms.TermModeOpen = Quiet<int, int, int>();
  t.Comms.InfoDatabaseClose = Quiet<void>();
  return t;
}

}  // namespace

OpenerTable& Openers() {
  static OpenerTable table = Built();
  return table;
}

// The new table is assigned into the existing object, so references from Openers() stay valid, but
// the old slot functions are destroyed. Calling this from inside a slot would destroy the function
// that is running.
void ResetOpeners() { Openers() = Built(); }

}  // namespace zano
