#pragma once
// The host record: one 208-byte record of DataDir + "CONV0000.DEF" per host (record
// number = host number 1 .. n), read by the dial-up, the data fetch and the home-trade
// entries. Shipped with the program and restored from its initial copy; the program
// only reads it.
//
// Fields are CP932 text, left-aligned and blank-padded; the record ends in CR LF.
#include "RecordLayout.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zano {

namespace convrec {
constexpr int Length = 208;
constexpr std::size_t Level = 0;                          // rights digit a host needs
constexpr std::size_t Code = 1, CodeLen = 10;             // shown after two blanks in host lists
constexpr std::size_t Name = 11, NameLen = 30;            // entry captions, connection title
constexpr std::size_t LineType = 41, LineTypeLen = 4;     // "通常", "##3", "##32" or a carrier prefix
constexpr std::size_t Phone = 45, PhoneLen = 12;          // blank: the host cannot be dialled
constexpr std::size_t Port = 66;                          // INIT0000.DEF record; "0" the selected port
constexpr std::size_t Speed = 67;                         // speed digit; the lower of it and the port's
constexpr std::size_t ErrorCorrection = 68, ErrorCorrectionLen = 4;  // "ON" in its first two bytes
constexpr std::size_t LogTemplate = 72, LogTemplateLen = 12;         // log-file name template in ConvDir
constexpr std::size_t AbcNet1 = 84, AbcNet2 = 96, AbcNetLen = 12;
constexpr std::size_t Service = 108, ServiceLen = 74;     // "PCVAN", "NIF" or other: the macro folder
constexpr std::size_t ModemIndex = 182;                   // which modem string of the port record
constexpr std::size_t Marker = 187, MarkerLen = 12;       // "MENU_QRV" / "QRV_MENU": the companion's menu
constexpr std::size_t LineEnd = 206;
}  // namespace convrec

// One host. The fields hold the record's text without the blanks that pad it on the right;
// the bytes no field names (57 .. 65, 183 .. 186, 199 .. 205) come from `raw`.
struct ConvRec {
  std::string level;
  std::string code;
  std::string name;
  std::string lineType;
  std::string phone;
  std::string port;
  std::string speed;
  std::string errorCorrection;
  std::string logTemplate;
  std::string abcNet1;
  std::string abcNet2;
  std::string service;
  std::string modemIndex;
  std::string marker;
  std::string raw;  // the 208 bytes read
};

// The host record's fields as shipped: the rights digit "0" .. "5", the port "0" .. "5",
// the speed and modem-string digits (each may be blank: no port, no modem string), texts
// without a control byte between them, CR LF. A record of blanks is an empty place
// between hosts.
const RecordKind& ConvRecKind();

// Every byte blank but the CR LF at the end.
std::string ConvRecBlank();
// A shorter text is taken as padded with a blank record.
ConvRec ConvRecParse(std::string_view bytes);
// A field still reading as `raw` holds it goes back byte for byte; any other text is
// stored left-aligned, blank-padded and cut before a double-byte character that would
// not fit.
std::string ConvRecBytes(const ConvRec& rec);

}  // namespace zano
