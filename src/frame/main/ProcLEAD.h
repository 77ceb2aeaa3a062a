#pragma once
// Command targets: the small routines through which the frame's command interpreter,
// its menus, its start and the other windows open a window for a product code or a
// broker account at the working date, start a conversion, fill the guide panel, or
// prepare a host connection.
//
// Every target works with the session's TradeDate and RightsLevel, reaches the other
// subsystems only through the opener table, and reports what stops it with a numbered
// message (default button 3): 11 no telephone number, 14 a rights gate, 37 no log-file
// template, 66 no dial-up route, 72 no home-trade log, 73 no companion program, 84 a
// fetch the host cannot give. Code lists are 4-byte product codes joined, empty for
// none.
#include <string>

namespace zano {

// Product openers: nothing happens for an unknown code or, except for LeadRate and
// LeadNews, a product with no contract month trading at the working date.
void LeadGrph(const std::string& codes, const std::string& code, int span);
void LeadSort(const std::string& codes, const std::string& code, int span);
void LeadList(const std::string& codes, const std::string& code);
void LeadRegs(const std::string& codes, const std::string& code);  // rights gate
void LeadRate(const std::string& codes, const std::string& code);  // rights gate
void LeadNews(const std::string& codes, const std::string& code);

// Broker list of commodity futures (the trade kind is always 0 here).
void LeadCalc(int kind);
// Broker settings of commodity-futures account d.
void LeadCalcMode(int account);
// Open positions (kind 0), closed positions (1) or account book (2) of account d.
void LeadAccount(int kind, int account);
// Conversion of files chosen from the folder of PATH0000.DEF record d (rights gate).
void LeadConv(int record);
// Port record and modem settings (rights gate).
void LeadTermInit();
// Terminal for the host of account d.
void LeadTermMode(int account);
// The guide panel with the information section (LeadInfo) or the start-up section
// (LeadGuide) of INFO.TXT under the host environment's title.
void LeadInfo(int hostIndex);
void LeadGuide(int hostIndex);

// Data fetch from host h (0 = the maker's server) from item e of the fetch menus
// (0 新規分から .. 4 指定日分から).
void TermCall(int host, int item);
// Home-trade connection (kind 1, 2) or its log (kind 3) of commodity-futures account d.
void HomeSession(int kind, int account);
// Connection with the existing AUTO.MAC for account d.
void HomeAutoDial(int account, int startDate, int endDate);
// Home-trade menu of account `account` of the broker folder `folder` (DataDir + "$$13\" for
// the command strings): host override o when not 0, base date r, date s.
void HomeAutoMenu(const std::string& folder, int account, int hostOverride, int baseDate, int date);
void HomeAutoMenu(int account, int hostOverride, int baseDate, int date);
// Assembles AUTO.MAC for selection m (1 .. 8) and connects for account d.
void HomeAutoLog(int selection, int account);

// The connection start date: today, moved forward to a Monday .. Friday.
int ConnectionStartDate();
// The macro folder of a host record: "PC-VAN\", "NIFTY\" or "PEOPLE\".
std::string ServiceFolder(const std::string& hostRecord);

}  // namespace zano
