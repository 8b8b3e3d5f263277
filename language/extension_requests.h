#pragma once
// The interface requests that plug-in libraries and the debugger make of the
// running publication, by code, and the one place that answers them.
#include <QtCore/QString>

#include <optional>

namespace tavrin {

struct EngineServices;

namespace interface_request {
constexpr int PageNames = 3;     // pages 1..count-1, each followed by CR LF
constexpr int Labels = 5;        // the subroutine labels, each followed by CR LF
constexpr int Version = 6;       // the runtime version
constexpr int ObjectHandle = 7;  // argument: object name; its window handle, decimal
constexpr int ShowMessage = 9;   // argument: message; no result
constexpr int PageBitmap = 11;   // argument: page name; the page image's handle, decimal
}  // namespace interface_request

// The version libraries are told.
inline QString runtimeVersionText()
{
    return QStringLiteral("560.0");
}

// Texts across the C interfaces of plug-ins and debuggers: a new UTF-8 copy
// allocated with malloc() (the library releases it with free(); null only
// when memory ran out), and a library's text read (null reads as empty).
char* newLibraryText(const QString& text);
QString fromLibraryText(const char* text);

// The answer to request `code`; nothing when the request produces no
// (non-empty) result, as for unknown codes.
std::optional<QString> answerInterfaceRequest(EngineServices& services, int code, const QString& argument);

}  // namespace tavrin
