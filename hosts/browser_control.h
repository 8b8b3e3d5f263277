#pragma once
// What the browser actions ask of a web browser object: navigation, the
// browser's own commands, and the page operations (page scripts, the page
// source, form fields, an HTML text to show). The object carries them out
// with its web view; an object of a build without the web engine, or one
// whose view does not exist (its page is not shown), answers with the
// error text instead. QtCore only.
#include <QtCore/QString>

namespace tavrin {

// The outcome of a page operation: the text read, or the error text that
// goes into [LastError] (empty: it worked).
struct BrowserResult {
    QString value;
    QString error;
};

class BrowserControl {
public:
    virtual ~BrowserControl() = default;

    // Sets the address (the library's member names become "tavrin-ie:"
    // addresses) and goes there.
    virtual void goTo(const QString& address) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    // The object's own address (its FILENAME).
    virtual void home() = 0;
    virtual BrowserResult search() = 0;
    virtual void stop() = 0;
    // Opens the find bar over the page.
    virtual BrowserResult find() = 0;
    // "PrintPreview", "NoPrompt" or nothing.
    virtual BrowserResult print(const QString& options) = 0;
    // Shows `text` as the document ("|" becomes a line break).
    virtual void loadDocumentText(const QString& text) = 0;
    // Runs `script` in the page ("|" becomes a line break); only JavaScript
    // is offered by the web engine.
    virtual BrowserResult runPageScript(const QString& script, const QString& language) = 0;
    // The source of the current document.
    virtual BrowserResult exportDocument() = 0;
    // Reads (or with `set` sets) the form field "FRAME.ELEMENT" or "ELEMENT".
    virtual BrowserResult accessPageElement(const QString& identifier, const QString& value, bool set) = 0;
};

}  // namespace tavrin
