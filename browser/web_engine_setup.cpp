/*
 * Prepares the web engine before the QApplication exists. It registers the three browser schemes,
 * shares OpenGL contexts, and adds --disable-gpu to the Chromium flags when headless. When the
 * effective user id is 0 it turns the sandbox off, and it makes the object catalogue build
 * WebEngineBrowser for web browser objects. A static flag turns every call after the first into a
 * no-op.
 */
#include "browser/web_engine_setup.h"

#include <QtCore/QCoreApplication>
#include <QtWebEngineCore/QWebEngineUrlScheme>

#include <unistd.h>

#include "browser/browser_texts.h"
#include "browser/web_browser.h"
#include "objects/object_catalogue.h"

namespace tavrin {

namespace {

// The maker handed to the object catalogue for ObjectType::WebBrowser.
TTavrinObj* makeWebBrowser(QWidget* parent, ObjectContext* context, ObjectType type)
{
    return new WebEngineBrowser(parent, context, type);  // owned by its parent widget
}

}  // namespace

void prepareWebEngine(bool headless)
{
    // A second call returns at once, so the schemes are registered and the maker replaced only
    // once.
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    for (const char* name :
         {browser_texts::kLibraryScheme, browser_texts::kDocumentScheme, browser_texts::kBridgeScheme}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        // Secure, so that pages loaded over HTTPS may reach the bridge;
        // CORS-enabled, so that pages of any origin may call it.
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (headless) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // The flag is added only when absent, so it is never doubled; trimmed() drops the leading
        // space when the variable was empty.
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
    // A sandbox setting the user already made is left as it is, and then no note is given.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        WebEngineBrowser::noteSandboxOff();
    }
    replaceObjectMaker(ObjectType::WebBrowser, makeWebBrowser);
}

}  // namespace tavrin
