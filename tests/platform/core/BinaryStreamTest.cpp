/*
 * Pins down the exact bytes, position rules and error reporting of BinaryStream, driving streams
 * in memory and streams on real files through the same calls. One position serves both reading and
 * writing, so a test moves it back before it reads what it has just written. Writes to a file are
 * buffered, so the tests close or flush a stream before they judge the file from outside or ask
 * whether writing failed. Failures arrive as values: opening gives null with a code, while a
 * failed write is recorded in the stream and asked for afterwards.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/BinaryStream.h"
#include "platform/core/FileError.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/TextInputStream.h"
#include "support/FifoGuard.h"
#include "support/FileTestHelpers.h"
#include "support/TestEnvironment.h"

using platform::BinaryStream;
using platform::BinaryStreamPtr;
namespace FileError = platform::FileError;

namespace {

// One number with its encoding in both byte orders. The comparison sits inside readsBack because
// each case reads a different type, which lets a single loop run them all.
struct EndianCase {
  const char* name;
  std::function<void(BinaryStream&)> write;
  std::function<bool(BinaryStream&)> readsBack;
  std::string bigEndian;
  std::string littleEndian;
};

// Expected bytes that contain zeros carry an explicit length, since a string built from a bare
// literal would end at the first zero. Worked values: -2 as a 16-bit number is 0xFFFE, so FF FE or
// FE FF; 1.0f is 0x3F800000, so 3F 80 00 00 or reversed.
const EndianCase kEndianCases[] = {
    {"Byte", [](BinaryStream& s) { s.WriteByte(0xFE); }, [](BinaryStream& s) { return s.ReadByte() == 0xFE; },
     "\xFE", "\xFE"},
    {"Short", [](BinaryStream& s) { s.WriteShort(-2); }, [](BinaryStream& s) { return s.ReadShort() == -2; },
     "\xFF\xFE", "\xFE\xFF"},
    {"Long", [](BinaryStream& s) { s.WriteLong(0x01020304); },
     [](BinaryStream& s) { return s.ReadLong() == 0x01020304; }, "\x01\x02\x03\x04", "\x04\x03\x02\x01"},
    {"Int64", [](BinaryStream& s) { s.WriteInt64(0x0102030405060708LL); },
     [](BinaryStream& s) { return s.ReadInt64() == 0x0102030405060708LL; },
     "\x01\x02\x03\x04\x05\x06\x07\x08", "\x08\x07\x06\x05\x04\x03\x02\x01"},
    {"Double", [](BinaryStream& s) { s.WriteDouble(-2.0); },
     [](BinaryStream& s) { return s.ReadDouble() == -2.0; },
     std::string("\xC0\x00\x00\x00\x00\x00\x00\x00", 8), std::string("\x00\x00\x00\x00\x00\x00\x00\xC0", 8)},
    {"Single", [](BinaryStream& s) { s.WriteSingle(1.0f); },
     [](BinaryStream& s) { return s.ReadSingle() == 1.0f; }, std::string("\x3F\x80\x00\x00", 4),
     std::string("\x00\x00\x80\x3F", 4)},
};

}  // namespace

// The same values through a stream in memory and through a file give the same exact bytes.
TEST(BinaryStream, NumbersHaveExactBytesInBothByteOrders) {
  const std::string folder = tessatest::MakeTempFolder("stream");
  for (const auto& c : kEndianCases) {
    for (bool little : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (little ? " little-endian" : " big-endian"));
      const std::string& expected = little ? c.littleEndian : c.bigEndian;

      BinaryStream memory;
      memory.SetLittleEndian(little);
      c.write(memory);
      EXPECT_EQ(memory.Bytes(), expected);
      // Writing left the position after the number; without this step the read would start at the
      // end and find nothing.
      memory.SetPosition(0);
      EXPECT_TRUE(c.readsBack(memory));

      const std::string path = folder + "/" + c.name + (little ? "-le" : "-be");
      BinaryStreamPtr file = BinaryStream::Open(path, BinaryStream::Access::Create);
      ASSERT_TRUE(file);
      file->SetLittleEndian(little);
      c.write(*file);
      // Closing comes first so that buffered bytes have reached the file and a failure on the way
      // would show in WriteError.
      file->Close();
      EXPECT_FALSE(file->WriteError());
      EXPECT_EQ(tessatest::ReadFileBytes(path), expected);
      BinaryStreamPtr reader = BinaryStream::Open(path, BinaryStream::Access::Read);
      ASSERT_TRUE(reader);
      reader->SetLittleEndian(little);
      EXPECT_TRUE(c.readsBack(*reader));
    }
  }
}

// A read past the end gives what is there, zero-filled for numbers, and leaves the stream at its end;
// it never reads outside the data. Checked over memory and over a file.
TEST(BinaryStream, ReadPastTheEndGivesWhatIsThere) {
  const std::string folder = tessatest::MakeTempFolder("stream");
  const std::string data("\x01\x02\x03", 3);
  tessatest::WriteFileBytes(folder + "/three", data);
  // The same three bytes from a string, a memory block and a file, so the expectations below hold
  // for all three sources alike.
  std::vector<BinaryStreamPtr> streams = {
      std::make_shared<BinaryStream>(data),
      std::make_shared<BinaryStream>(platform::MemoryBlock::FromBytes(data)),
      BinaryStream::Open(folder + "/three", BinaryStream::Access::Read)};
  for (size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE("stream " + std::to_string(i));
    BinaryStream& s = *streams[i];
    ASSERT_EQ(s.Length(), 3);
    EXPECT_FALSE(s.EndOfFile());
    // Four bytes are wanted and three exist: 01 02 03 is completed with 00. No byte order was set,
    // so this also fixes big-endian as the default.
    EXPECT_EQ(s.ReadLong(), 0x01020300);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Read(10), "");
    EXPECT_EQ(s.ReadDouble(), 0.0);

    s.SetPosition(1);
    EXPECT_EQ(s.Read(100), "\x02\x03");
    // A position beyond the end is accepted and simply has nothing to read, whereas a negative
    // one, below, becomes 0.
    s.SetPosition(1000);
    EXPECT_TRUE(s.EndOfFile());
    EXPECT_EQ(s.Read(1), "");
    s.SetPosition(-5);
    EXPECT_EQ(s.Position(), 0);
    // A negative count reads nothing and must not move the position: the next read relies on still
    // being at byte 0.
    EXPECT_EQ(s.Read(-1), "");
    EXPECT_EQ(s.ReadPString(), "\x02");  // length byte 1, then one byte
  }
}

// Writes and reads mixed at different positions of a file larger than the stream's buffer see each
// other, and the file holds exactly what was written.
TEST(BinaryStream, FileReadsSeeBufferedWritesAtAnyPosition) {
  const std::string path = tessatest::MakeTempFolder("stream") + "/big";
  std::string expected;
  for (int i = 0; i < 200000; ++i) expected += static_cast<char>('a' + i % 26);
  BinaryStreamPtr s = BinaryStream::Open(path, BinaryStream::Access::Create);
  ASSERT_TRUE(s);
  s->Write(expected);
  EXPECT_EQ(s->Length(), 200000);
  // Overwriting in the middle replaces two bytes and does not insert, so the length stays 200000.
  s->SetPosition(10);
  s->Write("XY");
  expected.replace(10, 2, "XY");
  // Only ten bytes remain from here, so asking for 20 gives the last ten.
  s->SetPosition(199990);
  EXPECT_EQ(s->Read(20), expected.substr(199990));
  // Straddles the overwritten spot: bytes 8 to 13 are "ijXYmn", old data on both sides of the new.
  s->SetPosition(8);
  EXPECT_EQ(s->Read(6), expected.substr(8, 6));
  // Bytes 200000 to 200004 become zeros and Z lands at 200005, making the length 200006.
  s->SetPosition(200005);  // past the end: the gap fills with zeros
  s->Write("Z");
  expected += std::string(5, '\0') + "Z";
  s->SetPosition(0);
  EXPECT_EQ(s->Read(300000), expected);
  s->Close();
  EXPECT_FALSE(s->WriteError());
  EXPECT_EQ(tessatest::ReadFileBytes(path), expected);

  BinaryStreamPtr appender = BinaryStream::Open(path, BinaryStream::Access::Append);
  ASSERT_TRUE(appender);
  EXPECT_EQ(appender->Position(), static_cast<int64_t>(expected.size()));
  // Shortens the file to "abcd" while the position was at the old end; closing must not grow it
  // again.
  appender->SetLength(4);
  appender->Close();
  EXPECT_EQ(tessatest::ReadFileBytes(path), expected.substr(0, 4));
}

TEST(BinaryStream, OpenFailuresGiveNullWithTheReason) {
  const std::string folder = tessatest::MakeTempFolder("stream");
  struct Case {
    std::string path;
    BinaryStream::Access access;
    int32_t code;
  };
  // Create makes a file but not the folders above it, hence FileNotFound. The last path needs its
  // length of 8, or it would shrink to the valid name "bad".
  const Case cases[] = {
      {folder + "/missing", BinaryStream::Access::Read, FileError::FileNotFound},
      {folder + "/missing", BinaryStream::Access::ReadWrite, FileError::FileNotFound},
      {folder + "/no/such/folder/file", BinaryStream::Access::Create, FileError::FileNotFound},
      {folder, BinaryStream::Access::Read, FileError::AccessDenied},  // a folder is not a file
      {std::string("bad\0name", 8), BinaryStream::Access::Create, FileError::InvalidName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int32_t code = 0;
    EXPECT_EQ(BinaryStream::Open(c.path, c.access, &code), nullptr);
    EXPECT_EQ(code, c.code);
  }
}

// What is not a regular file is refused at once in every access mode: a FIFO (which would wait for a
// writer), a device. Text streams open through the same check. Nothing is created or emptied.
TEST(BinaryStream, OnlyRegularFilesOpen) {
  const std::string folder = tessatest::MakeTempFolder("stream");
  const std::string fifo = folder + "/fifo";
  tessatest::FifoGuard guard(fifo);
  const BinaryStream::Access modes[] = {BinaryStream::Access::Read, BinaryStream::Access::ReadWrite,
                                        BinaryStream::Access::Create, BinaryStream::Access::Append};
  for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
    for (const BinaryStream::Access access : modes) {
      SCOPED_TRACE(path + " access " + std::to_string(static_cast<int>(access)));
      int32_t code = 0;
      EXPECT_EQ(BinaryStream::Open(path, access, &code), nullptr);
      EXPECT_EQ(code, FileError::AccessDenied);
    }
    int32_t code = 0;
    EXPECT_EQ(platform::TextInputStream::Open(path, &code), nullptr) << path;
    EXPECT_EQ(code, FileError::AccessDenied) << path;
  }
  // Checked after all the opens: a refusal that came only after blocking on the FIFO would still
  // have returned the right code.
  EXPECT_FALSE(guard.Released()) << "an open waited for a writer";
  struct stat st {};
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Writing where writing is not possible is remembered, and later good writes do not clear it.
TEST(BinaryStream, WriteErrorIsSticky) {
  const std::string path = tessatest::MakeTempFolder("stream") + "/file";
  tessatest::WriteFileBytes(path, "keep");
  BinaryStreamPtr reader = BinaryStream::Open(path, BinaryStream::Access::Read);
  ASSERT_TRUE(reader);
  // The call itself reports nothing here; the refusal is visible only through WriteError and
  // LastErrorCode.
  reader->Write("lost");
  EXPECT_TRUE(reader->WriteError());
  EXPECT_EQ(reader->LastErrorCode(), FileError::AccessDenied);
  reader->Close();
  EXPECT_EQ(tessatest::ReadFileBytes(path), "keep");

  BinaryStream memory;
  memory.Write("a");
  memory.Close();
  memory.Write("b");
  EXPECT_TRUE(memory.WriteError());
  // The bytes stay readable after Close, and the late write has added nothing to them.
  EXPECT_EQ(memory.Bytes(), "a");

  // A full disk, simulated by this process's file size limit: the failure appears when the buffer
  // reaches the file, and stays.
  BinaryStreamPtr writer = BinaryStream::Open(path, BinaryStream::Access::Create);
  ASSERT_TRUE(writer);
  bool failed = false;
  {
    tessatest::FileSizeLimit limit(4096);
    writer->Write(std::string(10000, 'x'));
    writer->Flush();
    // Taken before the good write below, so the test can tell that the error appeared at this
    // flush and not later.
    failed = writer->WriteError();
    // Two bytes at the start fit well within the 4096 limit, so this write can succeed, yet the
    // error and its code must survive it.
    writer->SetPosition(0);
    writer->Write("ok");
    writer->Flush();
  }
  writer->Close();
  EXPECT_TRUE(failed);
  EXPECT_TRUE(writer->WriteError());
  EXPECT_EQ(writer->LastErrorCode(), FileError::FileTooLarge);
}

// The length is a single byte, so 300 characters are cut to 255. Ending exactly at the end of the
// data shows that the other 45 were dropped, not left behind to be misread as a further string.
TEST(BinaryStream, PascalStringsKeepAtMost255Bytes) {
  BinaryStream s;
  s.WritePString("hello");
  s.WritePString(std::string(300, 'q'));
  s.SetPosition(0);
  EXPECT_EQ(s.ReadPString(), "hello");
  EXPECT_EQ(s.ReadPString(), std::string(255, 'q'));
  EXPECT_TRUE(s.EndOfFile());
}
