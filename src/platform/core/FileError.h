#pragma once
// The error codes that file operations report through LastErrorCode, as the framework numbered them:
// 0 is success, 100 to 105 are the framework's own codes, and the few system conditions that callers
// may show to the user keep the negative numbers the classic file system gave them. Codes may be added;
// existing numbers never change because they appear in user messages.
#include <cstdint>

namespace platform {

namespace FileError {

constexpr int32_t NoError = 0;
constexpr int32_t DestDoesNotExist = 100;  // the folder that should receive the file is missing
constexpr int32_t FileNotFound = 101;
constexpr int32_t AccessDenied = 102;
constexpr int32_t NotEnoughMemory = 103;
constexpr int32_t FileInUse = 104;
constexpr int32_t InvalidName = 105;
constexpr int32_t DiskFull = -34;
constexpr int32_t IOError = -36;
constexpr int32_t DestinationExists = -48;  // a file of that name is already there
constexpr int32_t FileTooLarge = -1309;     // past the size the file system or process allows

// Maps a POSIX errno value to one of the codes above (IOError when nothing closer applies).
int32_t FromErrno(int err);

}  // namespace FileError

}  // namespace platform
