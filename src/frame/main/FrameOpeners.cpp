/*
 * Fills the shared opener table so that code in lower layers can start windows and routines of
 * higher ones without including their headers. Some slots get a lambda here; the Install calls
 * leave the rest to their own modules. Later calls through a slot run the free function behind it.
 */
#include "main/FrameOpeners.h"

#include "convert/FormConv.h"
#include "convert/FormConvDate.h"
#include "dialup/CallSetup.h"
#include "dialup/FormHost.h"
#include "download/HttpWindows.h"
#include "entry/FormRegs.h"
#include "export/FormData.h"
#include "datasheet/FormList.h"
#include "load/ProcGRPH.h"
#include "brokers/ProcCALC.h"
#include "main/ProcLEAD.h"
#include "mail/FormMail.h"
#include "maintenance/FormFile.h"
#include "news/FormInfo.h"
#include "master/FormRate.h"
#include "master/FormSeek.h"
#include "program/Openers.h"
#include "scan/FormSort.h"
#include "window/FormGrph.h"
#include "style/LineStyle.h"

namespace zano {

// The lambdas capture nothing, so a slot that stays filled after the frame is gone holds no
// pointer to it.
void FrameOpenersFill() {
  OpenerTable& t = Openers();
  t.ChartData.GrphStyleInit = [] { GrphStyleInit(); };
  ChartDataOpenersInstall();
  ChartWindowInstall();
  SortWindowInstall();
  SheetsInstall();
  TradingInstall();
  // The frame's load copies Parts before this runs and its unload puts that copy back, so this
  // slot lasts only as long as the frame.
  t.Parts.HomeAutoMenu = [](const std::string& folder, int account, int host, int baseDate, int date) {
    HomeAutoMenu(folder, account, host, baseDate, date);
  };
  HttpWindowsInstall();
  InfoWindowsInstall();
  DialInstall();
  MailInstall();
  HostInstall();
  t.Core.FormSeek = [](const std::string& code, const std::string& brokerFolder, int account) {
    return SeekDialog(code, brokerFolder, account);
  };
  t.Core.FormSeekCorp = [](const std::string& start) { SeekCorpShow(start); };
  t.MarketData.ConvShow = [](const std::string& files, int date, int top, int end, int exitFlag) {
    return ConvShow(files, date, top, end, exitFlag);
  };
  t.MarketData.RateShow = [](const std::string& codes, int rec, int date) { return RateShow(codes, rec, date); };
  t.MarketData.RegsShow = [](int level, const std::string& codes, int rec, int date, int tuki) {
    return RegsShow(level, codes, rec, date, tuki);
  };
  t.MarketData.FormData = [] { DataShow(); };
  t.MarketData.FormFile = [] { FileShow(); };
  // top, end, files and exitFlag must stay references: the dialog's answers reach the caller
  // through them, and copies would lose them.
  t.MarketData.ConvDateDialog = [](int folder, int date, int& top, int& end, std::string& files, int& exitFlag) {
    return ConvDateDialog(folder, date, top, end, files, exitFlag);
  };
  t.MarketData.ConvCorpDialog = [](int kind, int date, int& top, int& end, std::string& files, int& exitFlag) {
    return ConvCorpDialog(kind, date, top, end, files, exitFlag);
  };
}

}  // namespace zano
