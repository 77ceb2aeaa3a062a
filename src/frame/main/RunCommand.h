#pragma once
// The frame's command interpreter. Command strings come from the recent list (the text
// after an entry's last " #") and from companion programs, which post them through the
// settings store. A command is a four-letter verb followed by fields at fixed byte
// positions of its CP932 text (positions count from 1):
//
//   Show                       the frame takes the focus
//   Exit                       the frame closes (the program ends)
//   Conv d                     d at 6: conversion of PATH0000.DEF record d
//   HomeMenu|User|Hist d       d at 10: home-trade session kind 1, 2, 3 of account d
//   HomeAutoMenu h             h at 14: home-trade menu of account 1 through host h
//   HomeAutoLog<m> d           m at 12, d at 14: assembled macro m for account d
//   HomeAuto???? d             d at 14: connection with the existing macro
//   LeadInfo d                 d at 10: guide panel, information section
//   Init                       environment settings
//   Regs|List|Info code ...    code at 6-9, extra codes at 11, 16, 21, ...
//   Grph p code ...            period p at 6, code at 8-11, extra codes at 13, 18, ...
//   TermCall h i               h at 10, i at 12: data fetch
//   TermHttp h                 h at 10: the maker's server's fetch (h 0 only), as TermCall 0 1
//   TermInit                   port and modem settings
//   TermMode d                 d at 10: terminal for account d's host
//   CalcMode d                 d at 10: broker settings of account d
//   CalcGood|Hist|Book d       d at 10: positions, closed positions, account book
//   Calc...                    broker list of commodity futures
//
// A digit field is the value of its one byte, 0 when that is no digit. The number of
// extra codes is the product menu's selection count, not anything in the string. The
// string comes from outside the program: extra codes are kept only when the product-code
// table knows them, a chart period other than 0 .. 3 is refused, and every target applies
// its own rights gate (and TermCall refuses a fetch from the maker's server with no first
// date). Anything else that matches no verb does nothing.
#include <string>

namespace zano {

void RunCommand(const std::string& command);

// The extra codes of a command: the 4-byte fields at first + 5k, k = 1 .. the selection
// count, each kept only when it is a plain code the product-code table knows.
std::string ExtraCodes(const std::string& command, int first);

}  // namespace zano
