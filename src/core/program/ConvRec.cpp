/*
 * Turns a 208-byte host record into a ConvRec of trimmed texts and back, and declares the byte
 * rules by which such a record is judged. One table of members and places drives both directions,
 * so reading and writing cannot disagree about where a field lies. The whole record travels along
 * in `raw`, which supplies the bytes no member names when the record is put together again.
 */
#include "program/ConvRec.h"

#include "RecordFile.h"

#include <algorithm>

namespace zano {

namespace {

struct Field {
  std::string ConvRec::*text;
  std::size_t offset;
  std::size_t width;
};

using namespace convrec;
// A member missing from this table would stay empty after a parse, and a change to it would never
// reach the bytes.
const Field kFields[] = {{&ConvRec::level, Level, 1},
                         {&ConvRec::code, Code, CodeLen},
                         {&ConvRec::name, Name, NameLen},
                         {&ConvRec::lineType, LineType, LineTypeLen},
                         {&ConvRec::phone, Phone, PhoneLen},
                         {&ConvRec::port, Port, 1},
                         {&ConvRec::speed, Speed, 1},
                         {&ConvRec::errorCorrection, ErrorCorrection, ErrorCorrectionLen},
                         {&ConvRec::logTemplate, LogTemplate, LogTemplateLen},
                         {&ConvRec::abcNet1, AbcNet1, AbcNetLen},
                         {&ConvRec::abcNet2, AbcNet2, AbcNetLen},
                         {&ConvRec::service, Service, ServiceLen},
                         {&ConvRec::modemIndex, ModemIndex, 1},
                         {&ConvRec::marker, Marker, MarkerLen}};

// Lays the bytes over a blank record: 100 bytes leave 100 .. 205 blank and the CR LF in place, and
// anything past 208 is dropped.
std::string Padded(std::string_view bytes) {
  std::string raw = ConvRecBlank();
  raw.replace(0, std::min(bytes.size(), raw.size()), bytes.substr(0, raw.size()));
  return raw;
}

RecordField HostText(const char* name, std::size_t offset, std::size_t width) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Text};
}
RecordField HostDigit(const char* name, std::size_t offset, const char* allowed) {
  return {.name = name, .offset = offset, .width = 1, .type = FieldType::Chars, .allowed = allowed};
}

// The entries cover the record without a hole, so the gaps are judged too: Gap1 starts at 45 + 12
// = 57 and is 66 - 57 = 9 bytes wide, up to Port.
const RecordKind kConvRec{
    .name = "host",
    .length = Length,
    .fields = {HostDigit("Level", Level, "012345"),
               HostText("Code", Code, CodeLen),
               HostText("Name", Name, NameLen),
               HostText("LineType", LineType, LineTypeLen),
               HostText("Phone", Phone, PhoneLen),
               HostText("Gap1", Phone + PhoneLen, Port - Phone - PhoneLen),
               HostDigit("Port", Port, " 012345"),
               HostDigit("Speed", Speed, " 0123456789"),
               HostText("ErrorCorrection", ErrorCorrection, ErrorCorrectionLen),
               HostText("LogTemplate", LogTemplate, LogTemplateLen),
               HostText("AbcNet1", AbcNet1, AbcNetLen),
               HostText("AbcNet2", AbcNet2, AbcNetLen),
               HostText("Service", Service, ServiceLen),
               HostDigit("ModemIndex", ModemIndex, " 012"),
               HostText("Gap2", ModemIndex + 1, Marker - ModemIndex - 1),
               HostText("Marker", Marker, MarkerLen),
               HostText("Gap3", Marker + MarkerLen, LineEnd - Marker - MarkerLen),
               {.name = "LineEnd", .offset = LineEnd, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"}},
    // The place between hosts the shipped list leaves: blanks, with its CR LF or without.
    .freeRecord = BlankRecord,
    .rule = {},
    .files = {"DATA/CONV0000.DEF"},
};
// Stays below kConvRec, since objects of one source file are initialised in the order they are
// defined.
const RecordKindRegistrar kConvRecRegistered(kConvRec);

}  // namespace

const RecordKind& ConvRecKind() { return kConvRec; }

std::string ConvRecBlank() {
  std::string rec(static_cast<std::size_t>(Length), ' ');
  rec[LineEnd] = '\r';
  rec[LineEnd + 1] = '\n';
  return rec;
}

ConvRec ConvRecParse(std::string_view bytes) {
  ConvRec r;
  r.raw = Padded(bytes);
  for (const Field& f : kFields) r.*f.text = field::getTrimmed(r.raw, f.offset, f.width);
  return r;
}

std::string ConvRecBytes(const ConvRec& rec) {
  // A ConvRec built by hand has an empty `raw` and so starts from a blank record.
  std::string raw = rec.raw.size() == static_cast<std::size_t>(Length) ? rec.raw : Padded(rec.raw);
  // The CR LF is not in the table, so it comes from `raw` unchanged.
  for (const Field& f : kFields)
    if (field::getTrimmed(raw, f.offset, f.width) != rec.*f.text) field::putField(raw, f.offset, f.width, rec.*f.text);
  return raw;
}

}  // namespace zano
