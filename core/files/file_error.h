// The file system's error codes. Every failing file operation records one of
// these on its file object.
#pragma once

#include "core/types.h"

namespace FileError {

enum Code : u32 {
    OK = 0,
    UNKNOWN_ERROR = 1,
    END_OF_FILE = 2,
    PATH_NOT_FOUND = 3,
    FILE_NOT_FOUND = 4,
    TOO_MANY_OPEN_FILES = 5,
    ACCESS_DENIED = 6,
    OUT_OF_MEMORY = 7,
    INVALID_DRIVE = 8,
    NO_MORE_FILES = 9,
    WRITE_PROTECTED = 10,
    DEVICE_FULL = 11,
    FILE_EXISTS = 12,
    SHARING_VIOLATION = 13,
    INVALID_ARGUMENT = 14,
    BAD_CHECKSUM = 15,
};

// "OK", "END_OF_FILE", ...; any other value "Eeek! Bogus error code!".
const char* Name(u32 code);

// The standard library's errno value as a code (for the stdio driver).
u32 FromErrno(int error);

}  // namespace FileError
