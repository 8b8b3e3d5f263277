/*
 * Checks the file error table. fileErrorText turns a code into its message, with 0 giving an empty
 * text and any code outside the table giving Unknown Error # and the number, negatives included.
 * fileErrorFromErrno maps host errno values onto those codes.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/file_errors.h"

using namespace tavrin;

TEST(FileErrors, TextsOfTheTable)
{
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, ""},
        {1, "Invalid DOS function!"},
        {2, "File not found!"},
        {3, "Invalid filename or directory!"},
        {5, "Access denied!"},
        {16, "Cannot remove current directory."},
        {100, "Disk read error! File may be damaged."},
        {101, "The disk is full!"},
        {162, "Hardware failure!"},
        {10001, "Unable to create temporary file!"},
        {7, "Unknown Error #7"},
        {-4, "Unknown Error #-4"},
        {99999, "Unknown Error #99999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
}

TEST(FileErrors, HostErrorsMapOntoTheTable)
{
    struct Case {
        int err;
        int code;
    } cases[] = {
        {0, 0},        {ENOENT, 2},  {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5},  {EMFILE, 4}, {ENOMEM, 8},
        {ENOSPC, 101}, {EROFS, 150}, {EIO, 100},   {EBADF, 6},  {ECHILD, 1},  // nothing closer: still a failure
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileErrorFromErrno(c.err), c.code) << c.err;
    // The text helper chains both steps: ENOENT maps to code 2, whose text is File not found!.
    EXPECT_EQ(fileErrorTextFromErrno(ENOENT), QStringLiteral("File not found!"));
}
