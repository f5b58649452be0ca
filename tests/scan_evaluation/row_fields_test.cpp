/*
 * Checks how three text fields of a scan row are read: isEduroamName judges the network name,
 * parseSignal the signal and parseFrequency the frequency. The two parsers return an optional, and
 * a refused text must give nullopt, not a clamped or half-read number. Accepted texts stand in
 * tables with their exact value and refused ones in plain lists, and a failure prints the text
 * concerned. Accepted frequencies go through bitsOf, because a comparison with == would hide a
 * lost minus sign on zero.
 */
#include "scan_evaluation/row_fields.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

TEST(NameTest, FoldsOnlyAsciiCapitals) {
  for (const char* name : {"eduroam", "EDUROAM", "EduRoam", "Eduroam"})
    EXPECT_TRUE(isEduroamName(name)) << name;
  const char* others[] = {
      "",
      " eduroam",
      "eduroam ",
      "edu roam",
      "eduroam-guest",
      "eduroa",
      "eduroamm",
      "eduroam\xC2\xA0" /* no-break space */,
      "EDUROA\xE1\xB4\x8D" /* small capital M */,
      "\304\260duroam" /* capital I with dot above */,
  };
  for (const char* name : others)
    EXPECT_FALSE(isEduroamName(name)) << testing::PrintToString(name);
  // The explicit length of 8 keeps the zero byte as part of the name; a comparison that stopped at
  // the first zero byte would wrongly accept it.
  EXPECT_FALSE(isEduroamName(std::string("eduroam\0", 8)));
}

TEST(SignalTest, AcceptsSignedDecimalsWithinTheRange) {
  // Leading zeros do not count towards overflow: 26 digits still give 42. The lowest value has no
  // positive counterpart in int64_t, so reading the digits first and negating afterwards would
  // overflow on it.
  const std::pair<const char*, int64_t> valid[] = {
      {"-65", -65},
      {"+65", 65},
      {"-065", -65},
      {"+7", 7},
      {"-0", 0},
      {"0", 0},
      {"00000000000000000000000042", 42},
      {"9223372036854775807", std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
  };
  for (const auto& [text, value] : valid)
    EXPECT_EQ(parseSignal(text), value) << text;
}

TEST(SignalTest, RejectsEverythingElse) {
  // The long numbers lie just past either end of int64_t and must be refused rather than clamped
  // to the nearest limit.
  const char* invalid[] = {
      "",
      "-",
      "+",
      "abc",
      "-65 ",
      " -65",
      "-6 5",
      "-6_5",
      "0x41",
      "--65",
      "+-65",
      "-6.5",
      "-65e0",
      "65dBm",
      "1,000",
      "\342\210\22265" /* minus sign */,
      "\xEF\xBC\x96\xEF\xBC\x95" /* fullwidth digits */,
      "9223372036854775808" /* 2^63 */,
      "-9223372036854775809",
      "99999999999999999999",
  };
  for (const char* text : invalid)
    EXPECT_EQ(parseSignal(text), std::nullopt) << text;
}

// Compared bit for bit, so that -0 and 0 differ and NaN equals NaN.
uint64_t bitsOf(double value) {
  return std::bit_cast<uint64_t>(value);
}

TEST(FrequencyTest, ConvertsTheFourFormsCorrectlyRounded) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // A hexadecimal text is its mantissa times a power of two: 0x1.4p2 is 1.25 * 4 = 5, and
  // 0xA_Bp1_0 is 171 * 1024. Near 5 the halfway point to the double below is about
  // 4.99999999999999956, so a text ending in 96 rounds up to 5 and one ending in 95 rounds down.
  const std::pair<const char*, double> valid[] = {
      {"5", 5.0},
      {"5.", 5.0},
      {".5", 0.5},
      {"+5.18", 5.18},
      {"-5.18", -5.18},
      {"5.18e0", 5.18},
      {"518e-2", 5.18},
      {"5.18E+0", 5.18},
      {"0x1.4p2", 5.0},
      {"0X1.4P+2", 5.0},
      {"-0x.8p1", -1.0},
      {"0x1.p0", 1.0},
      {"1_000.5", 1000.5},
      {"5_180e-3", 5.18},
      {"5.1_8e0_0", 5.18},
      {"0x_1.4p2", 5.0},
      {"0xA_Bp1_0", 0xAB * 1024.0},
      {"4.9999999999999996", 5.0},
      {"4.9999999999999995", std::nextafter(5.0, 0.0)},
      // Halfway between 1 and the next double: ties to even, just above rounds up.
      {"1.00000000000000011102230246251565404236316680908203125", 1.0},
      {"1.00000000000000011102230246251565404236316680908203126", std::nextafter(1.0, 2.0)},
      {"0x1.00000000000008p0", 1.0},
      {"0x1.00000000000018p0", 1.0 + 2 * std::numeric_limits<double>::epsilon()},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1.7976931348623158e308", std::numeric_limits<double>::max()},
      {"0x1.fffffffffffff7p1023", std::numeric_limits<double>::max()},
      // Too small: zero or subnormal, and valid.
      {"1e-400", 0.0},
      {"-1e-400", -0.0},
      {"0.000000000000000000000000000000000000001e-300", 0.0},
      {"4e-320", 4e-320},
      {"0x1p-1074", std::numeric_limits<double>::denorm_min()},
      {"0x1p-1075", 0.0},
      {"0e999999999999999999999", 0.0},
      {"inf", infinity},
      {"+INF", infinity},
      {"-Infinity", -infinity},
      {"iNfInItY", infinity},
  };
  for (const auto& [text, value] : valid) {
    std::optional<double> parsed = parseFrequency(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(bitsOf(*parsed), bitsOf(value)) << text << " gave " << *parsed;
  }
  // NaN is tested with isnan, which leaves its sign and payload bits open.
  for (const char* text : {"nan", "NaN", "NAN"}) {
    std::optional<double> parsed = parseFrequency(text);
    EXPECT_TRUE(parsed && std::isnan(*parsed)) << text;
  }
}

TEST(FrequencyTest, RejectsOtherFormsAndOverflow) {
  // A hexadecimal text needs its p exponent, so 0x1.8 fails where 0x1.p0 passes. An underscore
  // must stand between digits or directly after 0x. Overflow is judged after rounding:
  // 1.7976931348623158e308 still rounds to the largest double, while the same text ending in 159
  // is refused. Infinity may carry a sign, NaN may not.
  const char* invalid[] = {
      "",
      "5,18",
      "5.18 GHz",
      " 5.18",
      "5.18 ",
      "0x5",
      "0x1.8",
      "5e",
      "5e+",
      "e5",
      ".",
      "-",
      "+",
      "5..1",
      "5.1.2",
      "1e5.5",
      "5f",
      "0b101",
      "0xp1",
      "0x1p",
      "0x",
      "1e309",
      "-1e309",
      "1.7976931348623159e308",
      "0x1p1024",
      "0x1.fffffffffffff8p1023",
      "1e99999999999999999999999",
      "+nan",
      "-nan",
      "nan(1)",
      "nana",
      "infin",
      "infinityy",
      "+-inf",
      "inf5",
      "_5",
      "5_",
      "5__0",
      "5_.1",
      "5._1",
      "5e_1",
      "5_e1",
      "5e1_",
      "5e+_1",
      "+_5",
      "0x_",
      "0x_.8p1",
      "0x__1p0",
      "0x1_p0",
      "0x1p_1",
      "\xEF\xBC\x95" /* fullwidth 5 */,
  };
  for (const char* text : invalid)
    EXPECT_EQ(parseFrequency(text), std::nullopt) << text;
}

TEST(FrequencyTest, LongTextsConvertWhole) {
  // The digits that decide the rounding come after many others.
  std::string nearlyOne = "0." + std::string(100000, '9');
  // The value is 10^-100000 short of 1, far nearer to 1 than to the double below it.
  EXPECT_EQ(parseFrequency(nearlyOne), 1.0);
  std::string underscored = "5";
  for (int i = 0; i < 1000; ++i)
    underscored += "_0";
  // 5 followed by 1000 zeros, scaled by 10^-1000, is 5 again, although the digits alone exceed the
  // range of a double.
  EXPECT_EQ(parseFrequency(underscored + "e-1000"), 5.0);
  EXPECT_EQ(parseFrequency(underscored + "e-1000_"), std::nullopt);
  // Out of range either way whatever the exponent's sign: the digits decide.
  std::string zeros(400, '0');
  // In order, the four values are 10^-391, 10^390, 2^-1104 and 2^1100. Judging by the exponent
  // alone would get all four wrong.
  EXPECT_EQ(parseFrequency("0." + zeros + "1e10"), 0.0);
  EXPECT_EQ(parseFrequency("1" + zeros + "e-10"), std::nullopt);
  EXPECT_EQ(parseFrequency("0x0." + zeros + "1p500"), 0.0);
  EXPECT_EQ(parseFrequency("0x1" + zeros + "p-500"), std::nullopt);
}

} // namespace
