#pragma once
// The texts of the web browser object that need no web engine: which
// addresses are web addresses, which are page calls and the script they
// carry, and the JavaScript that reads and sets form fields and runs page
// scripts. QtCore only, so that they are tested without a display.
#include <QtCore/QString>

#include <optional>

namespace tavrin::browser_texts {

// The address scheme of the publication's library members.
inline constexpr char kLibraryScheme[] = "tavrin-ie";
// Document texts shown by BrowserLoadFromStr, served by the same handler.
inline constexpr char kDocumentScheme[] = "tavrin-doc";
// The bridge's requests from a page (window.external).
inline constexpr char kBridgeScheme[] = "tavrin-bridge";

// A web address: holds "://", "HTTP:/", "HTTPS:/", "HTTP:\" or "HTTPS:\",
// or begins with "WWW.", and holds no "FILE://" (case-sensitive).
bool isWebAddress(const QString& address);

// The page-call prefix made from the publication's title: the title without
// spaces, upper-cased, followed by ":". None for an empty title or one that
// names an address scheme ("HTTP", "FILE", "ABOUT" ...), which must never
// turn ordinary navigation into script runs.
std::optional<QString> titlePrefix(const QString& title);

// The script of a page call: `address` begins (in any letter case) with
// "TAVRIN:" or with the title's prefix. The rest is %-decoded as UTF-8
// (bytes that are no UTF-8 are Windows-1252); a "%" not followed by two
// hexadecimal digits is kept as written; the paragraph sign becomes CR LF.
std::optional<QString> pageCallScript(const QString& address, const QString& title);

// %-decoding as above, for the text after the prefix.
QString decodePageCall(const QString& text);

// The address with its first "tavrin-ie:" removed (what the variables show).
QString withoutLibraryScheme(const QString& address);

// A JavaScript expression for a text: quoted and escaped as JSON.
QString jsString(const QString& text);

// The JavaScript that reads (or sets) the form field `identifier`
// ("FRAME.ELEMENT" or "ELEMENT"); it evaluates to the JSON text of an
// object {found: bool, value: text} (a text crosses from the page intact). `on` is the truth of the value for check boxes.
QString elementScript(const QString& identifier, const QString& value, bool set, bool on);

// The JavaScript that runs `script` in the page's global scope and
// evaluates to "" or, when it throws, "\u0001" followed by the message.
QString pageScript(const QString& script);

// The script put into every page of a browser object: window.external with
// tvExecAction, tvGetVar and tvSetVar, answered through the bridge address
// of `token`.
QString bridgeScript(const QString& token);

}  // namespace tavrin::browser_texts
