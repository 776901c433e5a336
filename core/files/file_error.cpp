/*
 * Turns error codes into names and errno values into codes, the latter through the platform layer.
 */
#include "core/files/file_error.h"

#include "platform/files.h"

namespace FileError {

// Platform statuses are stored as error codes without translation elsewhere, so the numbers must
// agree.
static_assert(u32(Plat::kFileInvalidArgument) == INVALID_ARGUMENT && u32(Plat::kFileNotFound) == FILE_NOT_FOUND &&
              u32(Plat::kFileExists) == FILE_EXISTS && u32(Plat::kFileEndOfFile) == END_OF_FILE);

// The code is the index, so the table must follow the enum's order: 4 gives "FILE_NOT_FOUND",
// while 16 is past the end.
const char* Name(u32 code) {
    static const char* const kNames[] = {
        "OK",
        "UNKNOWN_ERROR",
        "END_OF_FILE",
        "PATH_NOT_FOUND",
        "FILE_NOT_FOUND",
        "TOO_MANY_OPEN_FILES",
        "ACCESS_DENIED",
        "OUT_OF_MEMORY",
        "INVALID_DRIVE",
        "NO_MORE_FILES",
        "WRITE_PROTECTED",
        "DEVICE_FULL",
        "FILE_EXISTS",
        "SHARING_VIOLATION",
        "INVALID_ARGUMENT",
        "BAD_CHECKSUM",
    };
    if (code < sizeof(kNames) / sizeof(kNames[0])) return kNames[code];
    return "Eeek! Bogus error code!";
}

u32 FromErrno(int error) { return Plat::FileStatusFromErrno(error); }

}  // namespace FileError
