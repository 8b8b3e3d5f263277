/*
 * Builds the browser object's texts without a web engine. pageCallScript recognizes a page call by
 * the "TAVRIN:" prefix or the prefix titlePrefix makes from the title, then decodes the rest with
 * decodePageCall. elementScript and pageScript wrap their arguments with jsString before putting
 * them into JavaScript. bridgeScript puts the object's token into the bridge address that its
 * window.external calls.
 */
#include "browser/browser_texts.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QStringConverter>

#include "platform/code_page.h"

namespace tavrin::browser_texts {

bool isWebAddress(const QString& a)
{
    if (a.contains(QLatin1String("FILE://")))
        return false;
    for (const char* part : {"://", "HTTP:/", "HTTPS:/", "HTTP:\\", "HTTPS:\\"})
        if (a.contains(QLatin1String(part)))
            return true;
    return a.startsWith(QLatin1String("WWW."));
}

std::optional<QString> titlePrefix(const QString& title)
{
    // Spaces are removed before upper-casing. Example: "My Show" becomes "MYSHOW", and the prefix
    // is "MYSHOW:".
    QString t = title;
    t.remove(u' ');
    t = t.toUpper();
    // The schemes a page may navigate to on its own.
    static const char* const kSchemes[] = {"HTTP",  "HTTPS",      "FILE", "ABOUT",     "DATA",       "JAVASCRIPT",
                                           "BLOB",  "FTP",        "WS",   "WSS",       "MAILTO",     "CHROME",
                                           "QRC",   "VIEW-SOURCE", "TAVRIN-IE", "TAVRIN-DOC", "TAVRIN-BRIDGE"};
    // A title of spaces only is empty here and gives no prefix.
    if (t.isEmpty())
        return std::nullopt;
    // The whole title must equal a scheme name: "Http" gives none, but "Http Shop" gives
    // "HTTPSHOP:".
    for (const char* s : kSchemes)
        if (t == QLatin1String(s))
            return std::nullopt;
    return t + u':';
}

namespace {

int hexValue(QChar c)
{
    // Accepts both letter cases and returns -1 for anything that is not a hexadecimal digit.
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

}  // namespace

QString decodePageCall(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Decoding works on the UTF-8 bytes, so "%" escapes and characters written as they are can be
    // mixed.
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // An escape needs two more characters after the "%". Example: "a%20b" gives "a b", while
        // "%zz" or a "%" at the end is copied as it is.
        if (c == '%' && i + 2 < utf8.size()) {
            const int hi = hexValue(QChar::fromLatin1(utf8[i + 1])), lo = hexValue(QChar::fromLatin1(utf8[i + 2]));
            if (hi >= 0 && lo >= 0) {
                bytes.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.append(c);
    }
    // Stateless: the whole buffer is decoded in one call, and hasError then says whether any byte
    // failed.
    auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = toUtf16(bytes);
    if (toUtf16.hasError()) {
        // Not UTF-8: the bytes as Windows-1252 spells them (its paragraph
        // sign included).
        out = CodePage::windows1252().decode(bytes);
    }
    // Replaced after decoding, so a paragraph sign written literally and one that came from an
    // escape both become CR LF.
    out.replace(QChar(0xB6), QLatin1String("\r\n"));
    return out;
}

std::optional<QString> pageCallScript(const QString& address, const QString& title)
{
    // Only the test uses the upper-cased copy; the script is cut from the original address and
    // keeps its letter case.
    const QString upper = address.toUpper();
    qsizetype length = 0;
    // "TAVRIN:" is tried before the title prefix; 7 is its length.
    if (upper.startsWith(QLatin1String("TAVRIN:")))
        length = 7;
    else if (const auto prefix = titlePrefix(title); prefix && upper.startsWith(*prefix))
        length = prefix->size();
    else
        return std::nullopt;
    return decodePageCall(address.mid(length));
}

QString withoutLibraryScheme(const QString& address)
{
    QString out = address;
    // The match is case-sensitive and may be anywhere in the text; 10 is the length of
    // "tavrin-ie:".
    const qsizetype at = out.indexOf(QLatin1String("tavrin-ie:"));
    if (at >= 0)
        out.remove(at, 10);
    return out;
}

QString jsString(const QString& text)
{
    // A JSON array of one string, without its brackets; U+2028 and U+2029
    // are escaped as well, so the text is valid JavaScript everywhere.
    QString s = QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue(text)}).toJson(QJsonDocument::Compact));
    // Example: for the text a"b, the compact array is ["a\"b"]; removing its first and last
    // characters leaves "a\"b", quotes included.
    s = s.mid(1, s.size() - 2);
    // JSON leaves these two separators unescaped, but older JavaScript treats them as line ends
    // inside a string.
    s.replace(QChar(0x2028), QLatin1String("\\u2028"));
    s.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return s;
}

QString elementScript(const QString& identifier, const QString& value, bool set, bool on)
{
    QString frame, element = identifier;
    // The text is split at the first dot: " main . q " gives frame "main" and element "q". Without
    // a dot the frame is empty, and the script then searches every frame.
    if (const qsizetype dot = identifier.indexOf(u'.'); dot >= 0) {
        frame = identifier.left(dot).trimmed();
        element = identifier.mid(dot + 1).trimmed();
    }
    // A document with frames is searched only through its frames, not through its own fields. For
    // a radio group, set checks the button whose value matches in any letter case; get reads the
    // checked one. A select takes several values separated by "|" or CR. The search stops at the
    // first element that matches.
    static const char kBody[] = R"JS(
(function (frameName, name, value, set, on) {
  name = name.toUpperCase(); frameName = frameName.toUpperCase();
  var result = {found: false, value: ""};
  function visit(doc) {
    var frames = [];
    try { frames = doc.defaultView ? doc.defaultView.frames : []; } catch (e) {}
    var count = 0; try { count = frames.length; } catch (e) {}
    if (count > 0) {
      for (var i = 0; i < count && !result.found; ++i) {
        var f = frames[i], fname = "", fdoc = null;
        try { fname = f.name || ""; fdoc = f.document; } catch (e) { continue; }
        if (frameName !== "" && fname.toUpperCase() !== frameName) continue;
        if (fdoc) visit(fdoc);
      }
      return;
    }
    var all = doc.querySelectorAll("input, textarea, select, button");
    for (var j = 0; j < all.length && !result.found; ++j) {
      var e = all[j];
      if ((e.getAttribute("name") || "").toUpperCase() !== name) continue;
      var tag = e.tagName.toUpperCase(), type = (e.type || "").toLowerCase();
      if (tag === "INPUT" && type === "radio") {
        if (set) {
          if (e.value.toUpperCase() !== value.toUpperCase()) continue;
          e.checked = true;
        } else {
          if (!e.checked) continue;
          result.value = e.value;
        }
      } else if (tag === "INPUT" && type === "checkbox") {
        if (set) e.checked = on; else result.value = e.checked ? "Checked" : "";
      } else if (tag === "INPUT" && type === "file") {
        if (set) { e.focus(); result.file = true; } else result.value = e.value;
      } else if (tag === "SELECT") {
        if (set) {
          var wanted = value.split("|").join("\r").toUpperCase().split("\r");
          for (var k = 0; k < e.options.length; ++k)
            e.options[k].selected = wanted.indexOf(e.options[k].value.toUpperCase()) >= 0;
        } else {
          var picked = [];
          for (var k = 0; k < e.options.length; ++k) if (e.options[k].selected) picked.push(e.options[k].value);
          result.value = picked.join("\r");
        }
      } else if (tag === "INPUT" || tag === "TEXTAREA" || tag === "BUTTON") {
        if (set) e.value = value; else result.value = e.value;
      } else {
        continue;
      }
      result.found = true;
    }
  }
  visit(document);
  if (set) result.value = "";
  return JSON.stringify(result);
}))JS";
    // The function expression in parentheses; the call's arguments follow.
    const QString body = QString::fromLatin1(kBody);
    // Each text argument goes through jsString, so quotes and line breaks in it stay inside the
    // string literal.
    return body + u'(' + jsString(frame) + u',' + jsString(element) + u',' + jsString(value) + u',' +
        QLatin1String(set ? "true" : "false") + u',' + QLatin1String(on ? "true" : "false") + u')';
}

QString pageScript(const QString& script)
{
    QString text = script;
    // "|" stands for a line break, as in document texts.
    text.replace(u'|', u'\r');
    // (0, eval) is an indirect eval, which runs the text in the global scope rather than inside
    // the wrapper function.
    return QStringLiteral("(function (src) { try { (0, eval)(src); return \"\"; } catch (e) { return \"\\u0001\" + "
                          "String(e && e.message !== undefined ? e.message : e); } })(") +
        jsString(text) + u')';
}

QString bridgeScript(const QString& token)
{
    // The token is put into the bridge address. Each call is a synchronous GET, and a status other
    // than 200 throws in the page. If defining window.external fails, it is assigned as a plain
    // property.
    return QStringLiteral(R"JS((function () {
  var base = "tavrin-bridge:%1/";
  function call(op, params) {
    var query = [];
    for (var k in params) query.push(k + "=" + encodeURIComponent(String(params[k])));
    var request = new XMLHttpRequest();
    request.open("GET", base + op + "?" + query.join("&"), false);
    request.send();
    if (request.status !== 200) throw new Error("The publication refused the call.");
    return request.responseText;
  }
  var external = {
    tvExecAction: function (action) { call("exec", {a: action}); },
    tvGetVar: function (name) { return call("get", {n: name}); },
    tvSetVar: function (name, value) { call("set", {n: name, v: value}); }
  };
  try { Object.defineProperty(window, "external", {value: external, configurable: true, writable: true}); }
  catch (e) { window.external = external; }
})();)JS")
        .arg(token);
}

}  // namespace tavrin::browser_texts
