// The file and folder actions: existence, size, copy, erase, folders,
// extraction, listing, text lines and whole files, and the path parts.
#include "actions/action_data_access.h"
#include "actions/action_families.h"
#include "actions/file_operations.h"
#include "actions/string_functions.h"
#include "language/action_registry.h"

namespace tavrin {

namespace {

// These texts are what FileExists and FolderExists store in their result variable.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// Stores value in the variable whose name is given by parameter n.
void assign(ActionCall& call, int n, const QString& value)
{
    call.variables().assignVariable(call.parameter(n), value);
}

void fileExistsAction(ActionCall& call)
{
    assign(call, 2, fileExists(fileContext(call), call.parameter(1)) ? kTrue : kFalse);
}

void folderExistsAction(ActionCall& call)
{
    assign(call, 2, folderExists(fileContext(call), call.parameter(1)) ? kTrue : kFalse);
}

void fileSizeAction(ActionCall& call)
{
    const FileSizeResult r = fileSize(fileContext(call), call.parameter(1));
    // The size is assigned even on failure, when it is "", so the variable is emptied;
    // reportFileResult then sets or clears [LastError].
    assign(call, 2, r.size);
    reportFileResult(call, r.error);
}

void fileCopyAction(ActionCall& call)
{
    reportFileResult(call, copyFile(fileContext(call), call.parameter(1), call.parameter(2)));
}

void fileEraseAction(ActionCall& call)
{
    reportFileResult(call, eraseFile(fileContext(call), call.parameter(1)));
}
void createFolderAction(ActionCall& call)
{
    reportFileResult(call, createFolder(fileContext(call), call.parameter(1)));
}
void removeFolderAction(ActionCall& call)
{
    reportFileResult(call, removeFolder(fileContext(call), call.parameter(1)));
}

void extractFileAction(ActionCall& call)
{
    // Cleared first, so a success never leaves an older error standing.
    reportFileResult(call, extractFile(fileContext(call), call.parameter(1), call.parameter(2)));
}

void fileListAction(ActionCall& call)
{
    const FileListResult r = listFiles(fileContext(call), call.parameter(1), call.parameter(2));
    // On failure the variable is left unchanged and only the error is reported. On success the
    // last error is cleared here, because reportFileResult is not called on that path.
    if (!r.ok) {
        reportFileResult(call, r.error);
        return;
    }
    call.variables().clearLastErrorText();
    assign(call, 3, r.names);
}

// The line cache lives in the run-wide services, but the code page belongs to the calling script's
// variables. The context is therefore refreshed on every call, before any read or write uses it.
TextFileLines& lines(ActionCall& call)
{
    FileActionServices& s = fileActionServices(call);
    s.lines.setContext(s.context(call.variables().codePage()));
    return s.lines;
}

void fileReadAction(ActionCall& call)
{
    // readLineNumber turns "ALL" into -1 and non-numbers into 0; both are below 1, so the whole
    // file is read instead of one line.
    const LineReadResult r = lines(call).read(call.parameter(1), readLineNumber(call.parameter(2)));
    if (!r.ok) {
        reportFileResult(call, r.error);
        return;
    }
    assign(call, 3, r.text);
    call.variables().clearLastErrorText();
}

void fileWriteAction(ActionCall& call)
{
    // writeLineNumber maps "APPEND" to 0 and "ALL" to -1. isLiteral(3) decides whether the "|" and
    // CR LF conversions in TextFileLines::write are skipped.
    reportFileResult(call,
                     lines(call).write(call.parameter(1), LineWriteMode::Write, writeLineNumber(call.parameter(2)),
                                       call.parameter(3), call.isLiteral(3)));
}

void fileInsLineAction(ActionCall& call)
{
    // Insert and delete pass an empty text; integerOrZero turns a non-number line parameter into
    // 0.
    reportFileResult(
        call, lines(call).write(call.parameter(1), LineWriteMode::Insert, integerOrZero(call.parameter(2)), QString()));
}

void fileDelLineAction(ActionCall& call)
{
    reportFileResult(
        call, lines(call).write(call.parameter(1), LineWriteMode::Delete, integerOrZero(call.parameter(2)), QString()));
}

void fileLenAction(ActionCall& call)
{
    // lineCount returns 0 for a missing or unreadable file. No error is reported, so [LastError]
    // keeps whatever it held.
    assign(call, 2, QString::number(lines(call).lineCount(call.parameter(1))));
}

void fileToVarAction(ActionCall& call)
{
    // Embedded members and host files both go through fileToVar, which also refuses contents
    // longer than a variable can hold.
    const FileContentResult r = fileToVar(fileContext(call), call.parameter(1));
    if (!r.ok) {
        reportFileResult(call, r.error);
        return;
    }
    assign(call, 2, r.content);
    call.variables().clearLastErrorText();
}

// The path-part actions only split text; they never touch the file system or [LastError].
void extractFilePathAction(ActionCall& call)
{
    assign(call, 2, extractFilePath(call.parameter(1)));
}
void extractFileNameAction(ActionCall& call)
{
    assign(call, 2, extractFileName(call.parameter(1)));
}
void extractFileExtAction(ActionCall& call)
{
    assign(call, 2, extractFileExt(call.parameter(1)));
}
void extractFileDriveAction(ActionCall& call)
{
    assign(call, 2, extractFileDrive(call.parameter(1)));
}
void changeFileExtAction(ActionCall& call)
{
    assign(call, 3, changeFileExt(call.parameter(1), call.parameter(2)));
}

}  // namespace

// Each name is the action name scripts use; the handler receives the call with its parameters.
void registerFileActions(HandlerBinder& bind)
{
    bind("FileExists", fileExistsAction);
    bind("FolderExists", folderExistsAction);
    bind("FileSize", fileSizeAction);
    bind("FileCopy", fileCopyAction);
    bind("FileErase", fileEraseAction);
    bind("CreateFolder", createFolderAction);
    bind("RemoveFolder", removeFolderAction);
    bind("ExtractFile", extractFileAction);
    bind("FileList", fileListAction);
    bind("FileRead", fileReadAction);
    bind("FileWrite", fileWriteAction);
    bind("FileInsLine", fileInsLineAction);
    bind("FileDelLine", fileDelLineAction);
    bind("FileLen", fileLenAction);
    bind("FileToVar", fileToVarAction);
    bind("ExtractFilePath", extractFilePathAction);
    bind("ExtractFileName", extractFileNameAction);
    bind("ExtractFileExt", extractFileExtAction);
    bind("ExtractFileDrive", extractFileDriveAction);
    bind("ChangeFileExt", changeFileExtAction);
}

}  // namespace tavrin
