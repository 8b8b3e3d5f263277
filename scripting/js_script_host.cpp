#include "scripting/js_script_host.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>

#include "language/browser_bridge.h"

namespace tavrin {

namespace {

// The "Publication" object offered to the body: the same three calls a web
// page has.
class PublicationObject : public QObject {
    Q_OBJECT
public:
    explicit PublicationObject(BrowserToHost& host) : host_(host) {}
    Q_INVOKABLE void tvExecAction(const QString& action) { host_.tvExecAction(action); }
    Q_INVOKABLE QString tvGetVar(const QString& name) const { return host_.tvGetVar(name); }
    Q_INVOKABLE void tvSetVar(const QString& name, const QString& value) { host_.tvSetVar(name, value); }

private:
    BrowserToHost& host_;
};

}  // namespace

bool JsScriptHost::runs(const QString& language)
{
    const QString l = language.trimmed();
    for (const char* name : {"JScript", "JavaScript", "ECMAScript", "JS"})
        if (l.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString JsScriptHost::runScriptFunction(const QString& language, const QString& body, const QString& functionName,
                                        BrowserToHost& publication)
{
    if (!runs(language))
        return scriptLanguageUnavailableText(language);
    // The engine lives on the application's thread; without an application
    // there is none to run it on.
    if (!QCoreApplication::instance())
        return scriptLanguageUnavailableText(language);
    QJSEngine engine;
    engine.installExtensions(QJSEngine::ConsoleExtension);
    PublicationObject object(publication);
    QJSValue global = engine.globalObject();
    const QJSValue wrapped = engine.newQObject(&object);
    global.setProperty(QStringLiteral("Publication"), wrapped);
    // The object's members are global names too (functions of their own,
    // so a call never depends on what `this` is).
    const QJSValue members = engine.evaluate(QStringLiteral(
        "(function (p) {"
        "  return [function (a) { p.tvExecAction(String(a)); },"
        "          function (n) { return p.tvGetVar(String(n)); },"
        "          function (n, v) { p.tvSetVar(String(n), String(v)); }];"
        "})"));
    const QJSValue bound = members.call({wrapped});
    global.setProperty(QStringLiteral("tvExecAction"), bound.property(0));
    global.setProperty(QStringLiteral("tvGetVar"), bound.property(1));
    global.setProperty(QStringLiteral("tvSetVar"), bound.property(2));
    // The engine takes no ownership of an object it did not create.
    QJSEngine::setObjectOwnership(&object, QJSEngine::CppOwnership);
    const QJSValue result = engine.evaluate(body, functionName);
    if (!result.isError())
        return QString();
    const int line = result.property(QStringLiteral("lineNumber")).toInt();
    return QStringLiteral("%1, line %2: %3").arg(functionName).arg(line).arg(result.toString());
}

}  // namespace tavrin

#include "js_script_host.moc"
