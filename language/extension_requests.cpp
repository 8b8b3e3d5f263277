/*
 * Answers plug-in and debugger interface requests by code from the extension host, and converts
 * texts crossing the C boundary as malloc'd UTF-8 copies.
 */
#include "language/extension_requests.h"

#include <cstdlib>
#include <cstring>

#include "language/engine_services.h"

namespace tavrin {

namespace {
QString linesOf(const QStringList& items)
{
    QString out;
    for (const QString& item : items)
        out += item + QLatin1String("\r\n");
    return out;
}
}  // namespace

char* newLibraryText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // The extra byte takes the terminating null that QByteArray keeps after its data, so the copy
    // is a C string; a failed allocation returns null.
    char* copy = static_cast<char*>(std::malloc(size_t(utf8.size()) + 1));
    if (copy)
        std::memcpy(copy, utf8.constData(), size_t(utf8.size()) + 1);
    return copy;
}

QString fromLibraryText(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

std::optional<QString> answerInterfaceRequest(EngineServices& services, int code, const QString& argument)
{
    ExtensionHost& host = *services.extensions;
    QString result;
    switch (code) {
    case interface_request::PageNames: result = linesOf(host.pageNames()); break;
    case interface_request::Labels: result = linesOf(host.subroutineLabels()); break;
    case interface_request::Version: result = runtimeVersionText(); break;
    case interface_request::ObjectHandle: result = QString::number(host.objectWindowHandle(argument)); break;
    case interface_request::ShowMessage: host.showExtensionMessage(argument); break;
    case interface_request::PageBitmap:
        if (const quint64 handle = host.renderPageImage(argument))
            result = QString::number(handle);
        break;
    default: break;
    }
    // ShowMessage, an unknown code, a zero bitmap handle or an empty list all leave the text empty
    // and give no answer, but an object handle of 0 still answers "0".
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

}  // namespace tavrin
