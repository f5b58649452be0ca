#include "support/number_format.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct FixedCase {
  double value;
  const char* text;
};

TEST(FormatFixed3, RoundsTheExactBinaryValueHalfToEven) {
  const double subnormal = std::numeric_limits<double>::denorm_min();
  const FixedCase cases[] = {
      {5.0625, "5.062"}, // exact tie, down to even
      {5.1875, "5.188"}, // exact tie, up to even
      {0.0625, "0.062"}, // exact tie below one
      {5.0005, "5.000"}, // stored just below the midpoint
      {2.0005, "2.001"}, // stored just above the midpoint
      {0.9995, "1.000"}, // carry into the whole part
      {9.9995, "9.999"}, // stored below: no carry
      {5.18, "5.180"},   // trailing zero written
      {5.745, "5.745"},
      {2.412, "2.412"},
      {6.115, "6.115"},
      {0.0, "0.000"},
      {-0.0, "-0.000"},    // the sign of zero is kept
      {-0.0001, "-0.000"}, // rounds to zero, keeps its sign
      {-5.0625, "-5.062"},
      {1e-300, "0.000"},
      {subnormal, "0.000"},
      {std::numeric_limits<double>::min(), "0.000"},
      {1e23, "99999999999999991611392.000"},
      {9223372036854775808.0, "9223372036854775808.000"},
      {1e300,
       "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137"
       "508044786404370444383288387817694252323536043057564479218478670698284838720092657580373783"
       "023379478809005936895323497079994508111903896764088007465274278014249457925878882005684283"
       "8115669472196386865459400540160.000"},
      {std::numeric_limits<double>::max(),
       "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558"
       "632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245"
       "490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168"
       "738177180919299881250404026184124858368.000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatFixed3(c.value), c.text) << "value " << c.value;
}

TEST(FormatFixed3, NamesTheSpecialValues) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(formatFixed3(nan), "NaN");
  EXPECT_EQ(formatFixed3(std::copysign(nan, -1.0)), "NaN");
  EXPECT_EQ(formatFixed3(infinity), "+Inf");
  EXPECT_EQ(formatFixed3(-infinity), "-Inf");
}

TEST(FormatInteger, IsPlainSignedDecimal) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-42, "-42"},
      {-100, "-100"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatInteger(c.value), c.text);
}

} // namespace
