#pragma once
// The fields of a fixed-length record kind, as its writer lays them, and the one parse
// that every reader of the kind applies: a record is one the program could have written
// only when every field holds what its writer puts there (digits where digits belong,
// blanks or NULs only where the writer leaves them, finite prices, counts in range, each
// enumerated field one of its values). Anything else is damage, which the reader tells
// and no save writes over.
//
// A kind is defined once, beside its reader and writer, and registered: the list of every
// kind is the inventory that the damage table takes its rows from, field by field.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

enum class FieldType {
  Digits,   // ASCII digits in every byte (a date, a code number); value in [low, high]
  Number,   // a number as the picture formatting lays it out: blanks, an optional '-',
            // digits (',' between groups), an optional '.' and decimals, blanks; value in
            // [low, high]
  Text,     // CP932 text padded with blanks: no NUL and no control byte
  Chars,    // every byte one of `allowed`
  Literal,  // exactly the bytes of `allowed` (a separator, the line's CR LF)
  I16,      // 16-bit signed, little-endian, in [low, high]
  I32,      // 32-bit signed, little-endian, in [low, high]
  F32,      // single-precision float, little-endian, finite and in [low, high]
};

struct RecordField {
  const char* name;
  std::size_t offset;
  std::size_t width;  // bytes; 2 for I16, 4 for I32 and F32
  FieldType type;
  // The range of a number field; unbounded unless set.
  double low = -HUGE_VAL;
  double high = HUGE_VAL;
  const char* allowed = "";
  // The field may be all blanks (an absent value, as the writer leaves an empty field).
  bool blankAllowed = false;
};

struct RecordKind {
  const char* name;
  int length;
  std::vector<RecordField> fields;
  // The whole records the writer leaves in a place it has not filled, besides those the
  // fields accept (a free broker slot, a removed trade): each true for a free record.
  std::function<bool(std::string_view)> freeRecord;
  // What the fields alone cannot say of a record they accept (one field's value bounds
  // another's): false for a record no writer makes.
  std::function<bool(std::string_view)> rule;
  // The files of the kind below a program folder, '/' between folders, '#' a digit and
  // '*' any run of characters but '/': where the damage table finds records of it.
  std::vector<const char*> files;
};

// Whether `record` is one the program could have written as a record of `kind`.
bool RecordParses(const RecordKind& kind, std::string_view record);
// Whether one field of `record` holds what its writer puts there.
bool FieldParses(const RecordField& field, std::string_view record);
// The parse as a reader hands it on (ReadRecords, RecordsOf).
std::function<bool(std::string_view)> ParseOf(const RecordKind& kind);
// The value a number field holds (Digits, Number, I16, I32, F32); 0 for another type or
// a field that does not parse.
double FieldValue(const RecordField& field, std::string_view record);
// The field of `kind` named `name`; throws when there is none (a programming error).
const RecordField& FieldOf(const RecordKind& kind, std::string_view name);

// A place its writer left empty as a line file's editors and tools leave it: blanks,
// ending in CR LF or not (both forms are in stored files); a record of NULs is not one.
bool BlankRecord(std::string_view record);

// The inventory of every record kind of the program. A kind registers itself where it is
// defined, through a RecordKindRegistrar at namespace scope.
const std::vector<const RecordKind*>& RecordKinds();
struct RecordKindRegistrar {
  explicit RecordKindRegistrar(const RecordKind& kind);
};

// A test switch: while set, every parse accepts every record (as a reader without a parse
// would). The damage table turns it on to prove that its field rows fail without the parse.
void SetRecordParseSkipped(bool skipped);
bool RecordParseSkipped();

}  // namespace zano
