// The field-by-field parse of a record kind: each field type takes what its writer lays
// out and nothing else, and the damages the damage table plants are each refused.
#include "RecordDamage.h"
#include "RecordFile.h"
#include "RecordLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zano::test {
namespace {

// One row of the table: the bytes are handed to FieldParses as a record holding just this field,
// and the first member names the row when its expectation fails.
struct FieldCase {
  const char* what;
  RecordField field;
  std::string bytes;
  bool parses;
};

// The field writers lay their bytes over a string that already has room, so the buffer is made at
// full width first. Using the program's own writer keeps the test's byte order the same as that of
// written records.
std::string F32(float v) {
  std::string b(4, '\0');
  field::putF32(b, 0, v);
  return b;
}
std::string I32(std::int32_t v) {
  std::string b(4, '\0');
  field::putI32(b, 0, v);
  return b;
}
std::string I16(std::int16_t v) {
  std::string b(2, '\0');
  field::putI16(b, 0, v);
  return b;
}

// Every field here sits at offset 0, so it can be parsed alone. The range is held against the
// number the digits form: 30000101 is eight good digits and is refused only for being above
// 29991231.
const RecordField kDate{.name = "date", .offset = 0, .width = 8, .type = FieldType::Digits, .low = 19000101, .high = 29991231};
// The minus takes one of the ten columns, so the lowest value has nine digits and the highest ten.
// An all-blank field passes only because blankAllowed is set.
const RecordField kAmount{.name = "amount", .offset = 0, .width = 10, .type = FieldType::Number, .low = -999999999,
                          .high = 9999999999.0, .allowed = "", .blankAllowed = true};
const RecordField kName{.name = "name", .offset = 0, .width = 6, .type = FieldType::Text};
// For Chars the allowed string is a set to pick from; for the Literal below it is the exact text
// the field must hold.
const RecordField kKind{.name = "kind", .offset = 0, .width = 1, .type = FieldType::Chars, .allowed = "1234"};
const RecordField kEnd{.name = "end", .offset = 0, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"};
const RecordField kCount{.name = "count", .offset = 0, .width = 4, .type = FieldType::I32, .low = 0, .high = INT32_MAX};
const RecordField kWidth{.name = "width", .offset = 0, .width = 2, .type = FieldType::I16, .low = 1, .high = 15};
// The upper bound refuses 3e38, which is a finite float and would pass a test for NaN and infinity
// alone.
const RecordField kPrice{.name = "price", .offset = 0, .width = 4, .type = FieldType::F32, .low = 0, .high = 1e9};

TEST(RecordLayout, EachFieldTypeTakesWhatItsWriterLaysOutAndNothingElse) {
  const FieldCase cases[] = {
      {"a date", kDate, "20261217", true},
      {"a date with a blank", kDate, "2026121 ", false},
      {"a date of letters", kDate, "ABCDEFGH", false},
      {"a date past its range", kDate, "30000101", false},
      {"an amount right-aligned", kAmount, "  -524,000", true},
      {"an amount with decimals", kAmount, "   40000.5", true},
      {"an amount left blank", kAmount, "          ", true},
      {"an amount of letters", kAmount, "ABCDEFGHIJ", false},
      {"an amount with a letter inside", kAmount, "   12A4567", false},
      {"an amount with NULs", kAmount, std::string(10, '\0'), false},
      {"an amount at the end of its range", kAmount, "-999999999", true},
      {"a comma not between digits", kAmount, "    ,12345", false},
      {"two points", kAmount, "   12.34.5", false},
      {"a minus alone", kAmount, "         -", false},
      {"text in CP932", kName, "\x8e\x8e\x8c\xb1  ", true},
      {"text with a NUL", kName, std::string("ab\0cd ", 6), false},
      {"text with a control byte", kName, "ab\x01" "cd ", false},
      {"a kind of its set", kKind, "3", true},
      {"a kind outside its set", kKind, "5", false},
      {"a line end", kEnd, "\r\n", true},
      {"a line end lost", kEnd, "  ", false},
      {"a count of 0", kCount, I32(0), true},
      {"the largest count", kCount, I32(INT32_MAX), true},
      {"a negative count", kCount, I32(-5), false},
      {"INT_MIN as a count", kCount, I32(INT32_MIN), false},
      {"a width in range", kWidth, I16(15), true},
      {"a width past its range", kWidth, I16(16), false},
      {"a price", kPrice, F32(8386.5f), true},
      {"no price", kPrice, F32(0), true},
      {"a negative price", kPrice, F32(-1), false},
      {"NaN as a price", kPrice, F32(std::numeric_limits<float>::quiet_NaN()), false},
      {"+Inf as a price", kPrice, F32(std::numeric_limits<float>::infinity()), false},
      {"3e38 as a price", kPrice, F32(3e38f), false},
  };
  for (const FieldCase& c : cases) EXPECT_EQ(FieldParses(c.field, c.bytes), c.parses) << c.what;
}

TEST(RecordLayout, EveryDamageOfAFieldIsRefusedAndTheParseSwitchTakesThemAll) {
  const RecordKind kind{.name = "test", .length = 8 + 10 + 6 + 1 + 4 + 2 + 4 + 2,
                        .fields = {}, .freeRecord = {}, .rule = {}, .files = {}};
  RecordKind k = kind;
  std::size_t at = 0;
  // Each field is taken by value, so the shared constants keep offset 0 while the copies are laid
  // end to end: 0, 8, 18, 24, 25, 29, 31 and 35, ending at 37.
  for (RecordField f : {kDate, kAmount, kName, kKind, kCount, kWidth, kPrice, kEnd}) {
    f.offset = at;
    at += f.width;
    k.fields.push_back(f);
  }
  ASSERT_EQ(at, static_cast<std::size_t>(k.length));
  // The pieces must follow the order of the loop above, each exactly as wide as its field.
  const std::string good = std::string("20261217") + "  -524,000" + "name  " + "1" + I32(7) + I16(3) + F32(100) + "\r\n";
  // The undamaged record has to parse, or the refusals below would prove nothing about the damage.
  ASSERT_TRUE(RecordParses(k, good));
  int damages = 0;
  for (const RecordField& f : k.fields)
    for (const RecordDamage& d : FieldDamages(f)) {
      ++damages;
      // Each damage is laid into a fresh copy of the good record, so a refusal comes from that one
      // field.
      const std::string bad = WithField(good, f, d.bytes);
      EXPECT_FALSE(RecordParses(k, bad)) << f.name << ": " << d.name;
      // The switch outlives the call, so it is turned off again before the next damage is expected
      // to be refused.
      SetRecordParseSkipped(true);
      EXPECT_TRUE(RecordParses(k, bad)) << f.name << ": " << d.name;
      SetRecordParseSkipped(false);
    }
  // With no damages listed the loops would pass without checking anything.
  EXPECT_GT(damages, 0);
  EXPECT_FALSE(RecordParses(k, good.substr(1))) << "a record of another length";
}

}  // namespace
}  // namespace zano::test
