/*
 * Checks the record reader against tables of input bytes and expected outcomes: the fields of all
 * records, or one failure text. Most tables go through expectReads, which reads each input whole,
 * in pieces, through tiny windows and cut short, and wants the same answer. Other tests place the
 * edge of the full-size window on chosen bytes, use values longer than the window, or keep only
 * the first fields. Sources are used up by reading, so each read gets its own.
 */
#include "memory_source.h"
#include "scan_evaluation/record_reader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Found by GoogleTest through the namespace of Outcome.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  // A failed outcome carries no rows, so its text is all there is to print.
  if (!outcome.failure.empty())
    return out << "failure: " << outcome.failure;
  out << outcome.rows.size() << " records:";
  for (const auto& row : outcome.rows) {
    out << " [";
    // PrintToString escapes unprintable bytes, so a stray carriage return or NUL shows in the
    // message.
    for (const auto& field : row)
      out << testing::PrintToString(field) << ' ';
    out << ']';
  }
  return out;
}

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Takes the source by value, so a temporary can be passed and its read position is not shared with
// another read.
Outcome read(MemorySource source) {
  return readOutcome(source);
}

// The reader hands this text on unchanged; the "error reading CSV: " prefix belongs to the choice,
// not to the reader.
const std::string readFailure = "read wifi_networks.csv: The device is not ready.";

// The first `count` bytes, then a read failure.
Outcome readCut(std::string_view bytes, size_t count) {
  // The source fails only once its bytes run out, so the reader sees exactly this prefix and then
  // the failure, not an end of file.
  return read(MemorySource(std::string(bytes.substr(0, count)), scanReadSize, readFailure));
}

// The rows are empty because readOutcome drops the records it had read when a failure comes.
Outcome failure(std::string text) {
  return {{}, std::move(text)};
}

// Reads `bytes` whole, also byte by byte, in two reads split at every place,
// and through windows so small that their edge falls on every byte, which
// must not matter; and cut by a read failure after every number of bytes:
// from some cut on, the whole read's failure, and the read failure before
// that.
Outcome readEveryWay(std::string_view bytes) {
  // The yardstick for the other reads; only the caller compares it with the expected outcome.
  Outcome whole = read(MemorySource(std::string(bytes)));
  EXPECT_EQ(read(MemorySource(std::string(bytes), 1)), whole) << "byte by byte";
  for (size_t size = 1; size <= 8; ++size) {
    // A read is kept no larger than its window, which gives 36 pairs from sizes 1 to 8.
    for (size_t readSize = 1; readSize <= size; ++readSize) {
      MemorySource source{std::string(bytes)};
      EXPECT_EQ(readOutcome(source, SIZE_MAX, {size, readSize}), whole)
          << "window of " << size << " bytes, reads of " << readSize;
    }
  }
  // A split at 0 or at the end would just be the whole read again, so both are left out.
  for (size_t split = 1; split < bytes.size(); ++split) {
    MemorySource source{std::string(bytes)};
    // With a split at 3, position 0 gets a piece of 3 bytes and position 3 one of scanReadSize.
    // The split is captured by value, and the function moves along with the source.
    source.pieceSizeAt = [split](size_t at) { return at < split ? split - at : scanReadSize; };
    EXPECT_EQ(read(std::move(source)), whole) << "split after " << split << " bytes";
  }
  bool failed = false;
  for (size_t count = 0; count <= bytes.size(); ++count) {
    Outcome cut = readCut(bytes, count);
    // Stays set once a cut has given anything but the read failure, so longer cuts may not fall
    // back to it.
    failed = failed || cut != failure(readFailure);
    // If the whole read succeeds, each cut must give the read failure. If it fails, a cut gives
    // either that or the whole read's failure: for ab"c, cuts before the quote can only give the
    // read failure. A failure that shows only at the end of the file, such as an open quote, need
    // not turn up in a cut.
    EXPECT_EQ(cut, failed && !whole.failure.empty() ? failure(whole.failure) : failure(readFailure))
        << "read failure after " << count << " bytes";
  }
  return whole;
}

// The bytes are a std::string rather than a literal pointer, so that a case can hold NUL bytes.
struct ReaderCase {
  const char* name;
  std::string bytes;
  Outcome expected;
};

void expectReads(const std::vector<ReaderCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readEveryWay(c.bytes), c.expected);
  }
}

// Wraps the records as a success: an empty failure text is what marks one.
Outcome rows(Rows values) {
  return {std::move(values), {}};
}

// The tails of the two quote messages, kept apart from the line and column that each case spells
// out.
const std::string bareQuote = "bare \" in non-quoted-field";
const std::string quoteMisplaced = "extraneous or missing \" in quoted-field";

TEST(RecordReader, LineEnds) {
  // A carriage return is dropped only just before a line feed or as the last byte of the file;
  // elsewhere it is data. So "a,b\r\r\n" keeps the first of its two, and "a\r\r" ends as "a\r".
  expectReads({
      {"line feeds", "a,b\nc,d\n", rows({{"a", "b"}, {"c", "d"}})},
      {"carriage return and line feed", "a,b\r\nc,d\r\n", rows({{"a", "b"}, {"c", "d"}})},
      {"last line without a line end", "a,b\nc,d", rows({{"a", "b"}, {"c", "d"}})},
      {"carriage return inside a field is data", "a\rb,c\n", rows({{"a\rb", "c"}})},
      {"carriage return before the pair is data", "a,b\r\r\n", rows({{"a", "b\r"}})},
      {"final carriage return is dropped", "a,b\r", rows({{"a", "b"}})},
      {"only the final carriage return is dropped", "a\r\r", rows({{"a\r"}})},
      {"final carriage return after a comma", "a,\r", rows({{"a", ""}})},
      {"carriage return starting a line is data", "\rx\n", rows({{"\rx"}})},
      {"carriage return starting a field is data", "a,\rx\n", rows({{"a", "\rx"}})},
  });
}

TEST(RecordReader, BlankLinesMakeNoRecordButCountAsLines) {
  expectReads({
      {"empty file", "", {}},
      {"blank lines only", "\n\r\n\n", {}},
      {"lone final carriage return", "\r", {}},
      {"last line a dropped carriage return", "a\n\r", rows({{"a"}})},
      {"blank lines around records", "\n\na,b\n\n\r\nc,d\n\n", rows({{"a", "b"}, {"c", "d"}})},
      {"a line of spaces is a record", "  \n", rows({{"  "}})},
      {"line numbers count blank lines", "a,b\n\n\r\nc\n",
       failure("record on line 4: wrong number of fields")},
  });
}

TEST(RecordReader, FieldsAndSeparators) {
  // Commas separate and do not terminate, so n of them outside quotes make n + 1 fields, also at
  // the end of the file. Spaces, NUL bytes and a byte-order mark are kept as data.
  expectReads({
      {"one field", "a", rows({{"a"}})},
      {"comma first", ",a\n", rows({{"", "a"}})},
      {"comma last", "a,\n", rows({{"a", ""}})},
      {"comma last at the end of the file", "a,", rows({{"a", ""}})},
      {"only commas", ",,\n,,", rows({{"", "", ""}, {"", "", ""}})},
      {"nothing trimmed", " a , b \n", rows({{" a ", " b "}})},
      {"bytes passed through", std::string("\0\xFF\xC0,#x\n", 7),
       rows({{std::string("\0\xFF\xC0", 3), "#x"}})},
      {"byte-order mark kept as data", "\xEF\xBB\xBFSSID,b\nc,d\n",
       rows({{"\xEF\xBB\xBFSSID", "b"}, {"c", "d"}})},
  });
}

TEST(RecordReader, QuotedFields) {
  // Inside quotes a pair is stored as one line feed, while a lone carriage return stays. Four
  // quotes in a row are an opening one, a doubled one and a closing one, so the value is a single
  // quote.
  expectReads({
      {"commas are data", "\"a,b\",c\n", rows({{"a,b", "c"}})},
      {"doubled quotes", "\"c\"\"d\",\"\"\"\"\n", rows({{"c\"d", "\""}})},
      {"empty quoted field", "\"\",\"\"", rows({{"", ""}})},
      {"line feed inside", "\"a\nb\"\n", rows({{"a\nb"}})},
      {"pair inside becomes a line feed", "\"a\r\nb\"\r\n", rows({{"a\nb"}})},
      {"blank lines inside stay", "\"a\r\n\r\n\nb\"", rows({{"a\n\n\nb"}})},
      {"lone carriage return inside is data", "\"a\rb\"", rows({{"a\rb"}})},
      {"value does not tell it was quoted", "\"a\",b\na,\"b\"\n", rows({{"a", "b"}, {"a", "b"}})},
      {"closing quote at the end of the file", "\"a\"", rows({{"a"}})},
      {"closing quote, then a dropped carriage return", "\"a\"\r", rows({{"a"}})},
      {"closing quote, then comma at the end", "\"a\",", rows({{"a", ""}})},
  });
}

TEST(RecordReader, BareQuoteFailure) {
  expectReads({
      {"in an unquoted field", "ab\"c\n", failure("parse error on line 1, column 3: " + bareQuote)},
      {"space before the opening quote", "x, \"a\"\n",
       failure("parse error on line 1, column 4: " + bareQuote)},
      {"columns count bytes", "\xC3\xA9\"\n",
       failure("parse error on line 1, column 3: " + bareQuote)},
      {"data carriage return counts as a byte", "a\rb\"\n",
       failure("parse error on line 1, column 4: " + bareQuote)},
      {"quoted header after a byte-order mark", "\xEF\xBB\xBF\"SSID\",b\n",
       failure("parse error on line 1, column 4: " + bareQuote)},
      {"on a later line than the record start", "x,y\n\"a\nb\",c\"\n",
       failure("record on line 2; parse error on line 3, column 5: " + bareQuote)},
      {"after blank lines", "a\n\n\nb\"\n",
       failure("parse error on line 4, column 2: " + bareQuote)},
  });
}

TEST(RecordReader, QuoteFailureAfterClosingQuote) {
  // The column is that of the closing quote, not of the byte that makes it wrong: in x,"a" ,b the
  // quote is byte 5 and the space after it byte 6.
  expectReads({
      {"letter after", "\"a\"b\n", failure("parse error on line 1, column 3: " + quoteMisplaced)},
      {"space after", "x,\"a\" ,b\n",
       failure("parse error on line 1, column 5: " + quoteMisplaced)},
      {"data carriage return after", "\"a\"\rb\n",
       failure("parse error on line 1, column 3: " + quoteMisplaced)},
      {"on a later line than the record start", "x\n\"a\nb\"c\n",
       failure("record on line 2; parse error on line 3, column 2: " + quoteMisplaced)},
  });
}

TEST(RecordReader, QuoteFailureWhenTheFileEndsInsideAQuotedField) {
  expectReads({
      {"just past the last byte", "\"abc",
       failure("parse error on line 1, column 5: " + quoteMisplaced)},
      {"lone quote", "\"", failure("parse error on line 1, column 2: " + quoteMisplaced)},
      {"second field", "a,\"bc", failure("parse error on line 1, column 6: " + quoteMisplaced)},
      {"after a doubled quote", "\"a\"\"",
       failure("parse error on line 1, column 5: " + quoteMisplaced)},
      {"dropped carriage return does not count", "\"abc\r",
       failure("parse error on line 1, column 5: " + quoteMisplaced)},
      {"line feed counts as one byte", "\"abc\n",
       failure("parse error on line 1, column 6: " + quoteMisplaced)},
      {"pair counts as one byte", "\"abc\r\n",
       failure("parse error on line 1, column 6: " + quoteMisplaced)},
      {"line end then a dropped carriage return", "\"ab\n\r",
       failure("parse error on line 1, column 5: " + quoteMisplaced)},
      {"two lines", "\"x\ncd\n",
       failure("record on line 1; parse error on line 2, column 4: " + quoteMisplaced)},
      {"two lines with pairs", "\"x\r\ncd\r\n",
       failure("record on line 1; parse error on line 2, column 4: " + quoteMisplaced)},
      {"record on a later line", "h\n\"",
       failure("parse error on line 2, column 2: " + quoteMisplaced)},
  });
}

TEST(RecordReader, FieldCountFailure) {
  // The first record sets the count for the rest, and the failure names the line on which the
  // record begins. The count is checked only when a record is complete, so a quote failure inside
  // the same record is reported instead.
  expectReads({
      {"fewer fields", "a,b\nc\n", failure("record on line 2: wrong number of fields")},
      {"more fields", "a\nb,c", failure("record on line 2: wrong number of fields")},
      {"line on which the record begins", "a,b\n\"x\ny\"\n",
       failure("record on line 2: wrong number of fields")},
      {"after good records", "a,b\nc,d\ne,f,g\nh,i\n",
       failure("record on line 3: wrong number of fields")},
      {"a bare quote in the record wins", "a,b\nc\"\n",
       failure("parse error on line 2, column 2: " + bareQuote)},
      {"a quote failure in the record wins", "a,b\n\"c\"x\n",
       failure("parse error on line 2, column 3: " + quoteMisplaced)},
      {"the end inside a quoted field wins", "a,b\n\"c",
       failure("parse error on line 2, column 3: " + quoteMisplaced)},
      {"the first failure stops reading", "a,b\nc\nd\"\n",
       failure("record on line 2: wrong number of fields")},
  });
}

// Where the read failure cuts the file decides which failure is reported.
TEST(RecordReader, ReadFailureAfterSomeBytes) {
  // The count says how many bytes arrive before the failure. Of "a,b\nc\nd\n", 6 bytes end the
  // record "c" and expose its wrong count, while 5 leave it open, since more of it might follow.
  // Likewise "a" with its closing quote just read could still go on with a doubled one, until a
  // fourth byte settles it.
  const struct {
    const char* name;
    std::string bytes;
    size_t count;
    std::string expected;
  } cases[] = {
      {"a failure in the bytes before it wins", "a,b\nc\"d,e\n", 7,
       "parse error on line 2, column 2: " + bareQuote},
      {"a record completed before it is held to the field count", "a,b\nc\nd\n", 6,
       "record on line 2: wrong number of fields"},
      {"the record it cuts is not", "a,b\nc\nd\n", 5, readFailure},
      {"nor after a carriage return, which may begin a pair", "a,b\nc\r\nd\n", 6, readFailure},
      {"a pair ends the record", "a,b\nc\r\nd\n", 7, "record on line 2: wrong number of fields"},
      {"a quote just read may be doubled", "\"a\"x,b\n", 3, readFailure},
      {"what follows a closing quote decides", "\"a\"x,b\n", 4,
       "parse error on line 1, column 3: " + quoteMisplaced},
      {"a quoted field still open is not a failure", "a\n\"bc", 6, readFailure},
      {"after a complete file", "a,b\nc,d\n", 8, readFailure},
      {"before any byte", "a", 0, readFailure},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readCut(c.bytes, c.count), failure(c.expected)) << c.name;
}

// The window's edge falls on each byte of a record in turn: values kept
// before it move with the record, and what a byte means is decided across
// it. The record follows a first one whose length puts the edge there.
TEST(RecordReader, RecordsAcrossTheWindowsEdge) {
  const ReaderCase cases[] = {
      {"doubled quote", "x,\"a\"\"b\"\r\nc,d\r\n", rows({{"x", "a\"b"}, {"c", "d"}})},
      {"pair between records", "x,y\r\nc,d\r\n", rows({{"x", "y"}, {"c", "d"}})},
      {"pair in a quoted field", "x,\"a\r\nb\"\r\n", rows({{"x", "a\nb"}})},
      {"carriage return that is data", "x,a\rb\r\r\n", rows({{"x", "a\rb\r"}})},
      {"bare quote", "x,ab\"c\r\n", failure("parse error on line 2, column 5: " + bareQuote)},
      {"quote failure", "x,\"a\"b\r\n",
       failure("parse error on line 2, column 5: " + quoteMisplaced)},
      {"field count of a record over two lines", "\"x\r\ny\",z,w\r\n",
       failure("record on line 2: wrong number of fields")},
      {"file ending in a quoted field", "x,\"ab\r\n",
       failure("parse error on line 2, column 7: " + quoteMisplaced)},
  };
  for (const auto& c : cases) {
    // Runs to the full length of the bytes, so the edge also falls just before the first and just
    // after the last of them.
    for (size_t shift = 0; shift <= c.bytes.size(); ++shift) {
      SCOPED_TRACE(testing::Message() << c.name << ", edge after " << shift << " bytes of it");
      // The first record is "p,", the padding and a pair, so 4 bytes more than the padding and
      // scanWindowSize - shift in all. With a shift of 3, exactly 3 bytes of the case still fit
      // before the edge. The window must be at least 4 bytes longer than the longest case, or this
      // unsigned subtraction wraps.
      std::string padding(scanWindowSize - shift - 4, 'p');
      Outcome expected = c.expected;
      // The first record is expected only in a success, because a failure discards the records
      // before it.
      if (expected.failure.empty())
        expected.rows.insert(expected.rows.begin(), {"p", padding});
      EXPECT_EQ(read(MemorySource("p," + padding + "\r\n" + c.bytes)), expected);
    }
  }
}

// Values several times longer than the window, quoted and not, with quotes
// and line ends dropped from quoted values, read in pieces of every kind.
TEST(RecordReader, ValuesOfEveryLengthReadBackInOrder) {
  // The lengths sit on either side of the read size and the window size, and one spans more than
  // three windows. Short ones stand between long ones, so small values also have to be moved or
  // kept beside large ones.
  const size_t lengths[] = {0,
                            1,
                            scanReadSize - 1,
                            scanReadSize + 1,
                            scanWindowSize - 1,
                            scanWindowSize,
                            3 * scanWindowSize + 17,
                            3,
                            511};
  Rows expected;
  std::string file;
  for (size_t record = 0; record < 3; ++record) {
    expected.emplace_back();
    for (size_t field = 0; field < 12; ++field) {
      // Nine lengths over 36 fields use each one four times. The records start at lengths 0, 3 and
      // 6 of the list, so a given column meets a different length in each record.
      size_t length = lengths[(record * 12 + field) % std::size(lengths)];
      // Each of the 12 columns has its own letter, so swapped or mixed fields show up in the
      // comparison.
      std::string value(length, static_cast<char>('a' + field % 26));
      file += field == 0 ? "" : ",";
      // Columns 1, 4, 7 and 10 are written quoted when they have room for a quote and a line feed.
      if (field % 3 == 1 && length >= 2) {
        value[length / 2] = '"';
        value[length - 1] = '\n';
        // Writes the value as a file would hold it: its quote doubled and its final line feed as a
        // pair. For length 3 in column 7 the value is h, a quote and a line feed; the middle part
        // is 3 - 2 - 1 = 0 bytes long, and h""\r\n is written between the outer quotes.
        std::string written = value.substr(0, length / 2) + "\"\"" +
                              value.substr(length / 2 + 1, length - 2 - length / 2) + "\r\n";
        file += "\"" + written + "\"";
      } else {
        file += value;
      }
      expected.back().push_back(value);
    }
    file += "\r\n";
  }
  // The same file is read in pieces of one byte, of a size unrelated to the window, and of the
  // normal read size.
  for (size_t pieceSize : {size_t{1}, size_t{1000}, scanReadSize}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << pieceSize);
    EXPECT_EQ(read(MemorySource(file, pieceSize)), rows(expected));
  }
}

// Fields past the kept ones are read and checked all the same.
TEST(RecordReader, KeepsTheFirstFieldsAndChecksThemAll) {
  const struct {
    const char* name;
    std::string bytes;
    Outcome expected;
  } cases[] = {
      {"kept fields", "a,b,\"c\"\"\",d\r\ne,\"f\ng\",h,i\r\n", rows({{"a", "b"}, {"e", "f\ng"}})},
      {"field count", "a,b,c\nd,e\n", failure("record on line 2: wrong number of fields")},
      {"bare quote in a dropped field", "a,b,c\"\n",
       failure("parse error on line 1, column 6: " + bareQuote)},
      {"quote failure in a dropped field", "a,b,\"c\nd\"e\n",
       failure("record on line 1; parse error on line 2, column 2: " + quoteMisplaced)},
  };
  for (const auto& c : cases) {
    for (size_t pieceSize : {size_t{1}, scanReadSize}) {
      SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << pieceSize);
      MemorySource source(c.bytes, pieceSize);
      // Only two fields are kept, yet "d,e" after "a,b,c" still fails on its missing third, and
      // quotes in a dropped field fail with the same line and column as in a kept one.
      EXPECT_EQ(readOutcome(source, 2), c.expected);
    }
    // Kept values move with the record at each of the window's edges.
    for (size_t size = 1; size <= 8; ++size) {
      SCOPED_TRACE(testing::Message() << c.name << ", window of " << size);
      MemorySource source(c.bytes);
      EXPECT_EQ(readOutcome(source, 2, {size, 2}), c.expected);
    }
  }
}

} // namespace
